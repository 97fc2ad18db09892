// The output filter: its gate, the quote and blank clean-up, the flags,
// threshold and blocked words of cell 1605, the QNV sentence, the filter kind
// that selects a grammar rebuild, and one whole filtered cycle.
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kNounType = 2, kVerbType = 4;
constexpr const char* kDefaultFlags = "111111010";

class Filter : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ai.shell.LearnSwitch[4] = 1;
    std::int32_t n = 2001;
    for (const char* w : {"dog", "man", "dogs", "cats", "mice"}) PutWord(n++, w, kNounType);
    for (const char* w : {"bites", "bark"}) PutWord(n++, w, kVerbType);
    PutWord(n++, "and", 0);
  }

  // Cell 1605: the flags, the threshold (field 2) and the blocked words.
  void FilterCell(const std::string& flags, std::int32_t threshold = 0, const std::string& blocked = "") {
    EditCell(1605, [&](CellRecord& c) {
      c.InputCode = flags;
      c.Translation2 = threshold;
      c.Translation11 = blocked;
    });
  }

  // Runs the filter on a fresh candidate table; returns the reply it leaves.
  std::string Run(const std::string& reply, const std::string& caller = "PI") {
    for (auto& slot : en.OutPutFiltre) slot.clear();
    en.OutPutRQ.fill(0);
    return Again(reply, caller);
  }
  // The same on the candidate table as the test left it.
  std::string Again(const std::string& reply, const std::string& caller = "PI") {
    ClearTraces();
    en.ToPrint = reply;
    OutputFiltre(ai, caller);
    return en.ToPrint;
  }

  // The filter kind that the last pass chose.
  std::string Kind() {
    const auto traces = TracesOf("OutputFiltreOne...OFMiscInt05:");
    return traces.empty() ? "none" : traces.back();
  }

  Engine& en = ai.engine;
};

TEST_F(Filter, RunsOnlyWithItsSettingWithoutRepeatsOrForTheTags) {
  const std::string reply = "He said \"hi\"";
  ai.shell.LearnSwitch[4] = 0;
  EXPECT_EQ(Run(reply), reply);
  // The tag interpreter's call needs no setting. Quotes become blanks and the
  // runs of blanks collapse.
  en.AiInput = "what (now)";
  EXPECT_EQ(Run(reply, "NNETags"), "He said hi");
  EXPECT_TRUE(WasLogged("OF:  FN: 2  FN:4 accuracy: 0%, output: He said hi"));
  EXPECT_EQ(en.AiInput, "what  now)");

  ai.shell.LearnSwitch[4] = 1;
  en.AllowRepeat = 1;
  EXPECT_EQ(Run(reply), reply);
  en.AllowRepeat = 0;
  EXPECT_EQ(Run(reply), "He said hi");
}

TEST_F(Filter, CellWithoutFlagsGetsTheDefaults) {
  EXPECT_EQ(Run("hello"), "Hello");
  EXPECT_EQ(Cell(1605).InputCode, kDefaultFlags);
  // Slots are trimmed and lower-cased in place, all but the last.
  en.OutPutFiltre[3] = "  Some Reply ";
  en.OutPutFiltre[31] = " Kept ";
  Again("hello");
  EXPECT_EQ(en.OutPutFiltre[3], "some reply");
  EXPECT_EQ(en.OutPutFiltre[31], " Kept ");
}

// A slot holding the reply (in lower case) picks the filter kind when the
// flag of its row is on; the emotion slot needs no flag; a later row wins.
TEST_F(Filter, FilterKindComesFromTheSlotHoldingTheReply) {
  struct Case {
    std::string flags;
    std::vector<int> slots;
    std::string reply, kind;
  };
  const std::vector<Case> cases = {
      {kDefaultFlags, {17}, "the cat sat", " 4"},
      {kDefaultFlags, {15}, "the cat sat", " 5"},
      {"111011010", {15}, "the cat sat", " 0"},
      {kDefaultFlags, {17}, "The cat sat", " 0"},
      {kDefaultFlags, {16}, "the cat sat", " 0"},
      {"111111110", {16}, "the cat sat", " 8"},
      {kDefaultFlags, {10, 20}, "the cat sat", " 6"},
      {"000000000", {13, 10}, "the cat sat", " 9"},
  };
  for (const Case& c : cases) {
    FilterCell(c.flags);
    for (auto& slot : en.OutPutFiltre) slot.clear();
    for (const int slot : c.slots) en.OutPutFiltre[slot] = "The cat sat ";
    Again(c.reply);
    EXPECT_EQ(Kind(), c.kind) << c.flags << " " << c.reply << " in " << c.slots.front();
    EXPECT_EQ(WasLogged("OF:  GRAM:  input: " + c.reply), c.kind != " 0") << c.flags;
  }
}

// Of the two rebuilds the learned code is taken when its fit reaches the
// threshold of field 2 (0 meaning 50, above 100 meaning 100); else the rule.
TEST_F(Filter, ThresholdChoosesBetweenTheTwoRebuilds) {
  struct Case {
    std::string code;
    std::int32_t threshold;
    std::string out, log;
  };
  const std::vector<Case> cases = {
      {"%'", 0, "Dog bites man", "OF:  FN: 2  FN:4 accuracy: 33%, output: Dog bites man"},
      {"%'", 30, "Dog bites", "OF:  FN: 4  accuracy: 33%, cell: 2050, output: Dog bites"},
      {"%'", -5, "Dog bites", "OF:  FN: 4  accuracy: 33%, cell: 2050, output: Dog bites"},
      {"%%'", 0, "Dog man bites", "OF:  FN: 4  accuracy: 99%, cell: 2050, output: Dog man bites"},
      {"%%'", 250, "Dog bites man", "OF:  FN: 2  FN:4 accuracy: 99%, output: Dog bites man"},
      // No character matched anywhere: no accuracy either.
      {"&&&", -5, "Dog bites man", "OF:  FN: 2  FN:4 accuracy: 0%, output: Dog bites man"},
  };
  for (const Case& c : cases) {
    PutWord(2050, c.code, 32);
    FilterCell(kDefaultFlags, c.threshold);
    for (auto& slot : en.OutPutFiltre) slot.clear();
    en.OutPutFiltre[17] = "dog bites man";
    EXPECT_EQ(Again("dog bites man"), c.out) << c.code << " " << c.threshold;
    EXPECT_TRUE(WasLogged(c.log)) << c.code << " " << c.threshold;
  }
}

TEST_F(Filter, BlockedWordsAndNumberWordsAreDropped) {
  struct Case {
    std::string flags, blocked, reply, out;
  };
  const std::string numbers = "111111011";
  const std::vector<Case> cases = {
      {kDefaultFlags, "the a", "the cat saw a dog", "Cat saw dog"},
      // The last word is tested like the others.
      {kDefaultFlags, "the an", "an owl saw an", "Owl saw"},
      {kDefaultFlags, "the", "The cat saw THE", "Cat saw"},
      {kDefaultFlags, "cat", "cat", ""},
      // Only whole words are blocked.
      {kDefaultFlags, "cat", "cats and a catalogue", "Cats and a catalogue"},
      {kDefaultFlags, "", "  cat   saw  dog ", "Cat saw dog"},
      {numbers, "", "i have 3 cats", "I have cats"},
      {numbers, "", "cats number 3", "Cats number"},
      {numbers, "", "0 cats and 2.5 dogs", "0 cats and dogs"},
      {kDefaultFlags, "", "i have 3 cats", "I have 3 cats"},
      // A reply with nothing in it stays empty.
      {kDefaultFlags, "the", "", ""},
      {kDefaultFlags, "the", " \" \" ", ""},
  };
  for (const Case& c : cases) {
    FilterCell(c.flags, 0, c.blocked);
    EXPECT_EQ(Run(c.reply), c.out) << c.reply << " without " << c.blocked;
  }
}

// The reply goes through the word analysis for its rebuild, but it is the
// system's own text: a preset word in it does not stop the program.
TEST_F(Filter, APresetWordInAReplyIsOnlyAWord) {
  ai.shell.Run = 1;
  ai.shell.Firewall = 0;
  FilterCell(kDefaultFlags);
  for (const int slot : {17, 18}) {
    for (auto& s : en.OutPutFiltre) s.clear();
    en.OutPutFiltre[slot] = "exitai";
    Again("exitai");
    EXPECT_EQ(ai.shell.Run, 1) << slot;
  }
  EXPECT_EQ(en.PresetWordsOff, 0);
}

// A reply of the QNV kind (slot 18 at the QNV slider's RQ or one below)
// becomes a sentence with the connectives of cell 909.
TEST_F(Filter, QNVReplyIsJoinedWithTheConnectivesOfCell909) {
  EditCell(909, [](CellRecord& c) {
    c.Translation8 = "about";
    c.Translation9 = "and";
    c.Translation10 = "also";
  });
  ai.shell.RQSlider[15] = 6;
  struct Case {
    std::string flags, reply;
    std::int32_t rq;
    std::string out;
  };
  const std::vector<Case> cases = {
      // "and" is already in the sentence and is not added again.
      {kDefaultFlags, "dogs cats and mice", 6, "About dogs and cats also mice"},
      {kDefaultFlags, "dogs cats and mice", 5, "About dogs and cats also mice"},
      {kDefaultFlags, "dogs bark", 6, "About dogs bark"},
      {kDefaultFlags, "dogs cats and mice", 4, "Dogs cats and mice"},
      {"111111000", "dogs cats and mice", 6, "Dogs cats and mice"},
  };
  for (const Case& c : cases) {
    FilterCell(c.flags);
    for (auto& slot : en.OutPutFiltre) slot.clear();
    en.OutPutFiltre[18] = c.reply;
    en.OutPutRQ[18] = c.rq;
    EXPECT_EQ(Again(c.reply), c.out) << c.reply << " RQ " << c.rq << " flags " << c.flags;
    EXPECT_EQ(WasLogged("OF:  QNV:   " + c.reply), c.out != "Dogs cats and mice") << c.rq << " " << c.flags;
  }
}

// The search word is the first word of the last dissected text that the
// current one does not already hold.
TEST_F(Filter, SearchWordFollowsTheDissectedWords) {
  en.ToPrint = "find manual";
  DisectInput(ai);
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"", "find"}, {"find", "manual"}, {"find manual", "find manual"}};
  for (const auto& [before, after] : steps) {
    en.SearchWords = before;
    SetSearchWords(ai);
    EXPECT_EQ(en.SearchWords, after) << before;
  }
}

// One whole cycle with the filter on: the chosen reply is filtered before it
// is said, and cell 1605 holds its default flags afterwards.
TEST_F(Filter, OneFilteredCycle) {
  EditCell(1605, [](CellRecord& c) { c.Translation11 = "the"; });
  en.OutPutFiltre[1] = "the \"left\" over";
  en.OutPutRQ[1] = 5;
  Type("hello");
  Tick();
  Tick();
  EXPECT_TRUE(WasLogged("OF:  FN: 2  FN:4 accuracy: 0%, output: Left over"));
  EXPECT_EQ(Box(aiwin::kOutputBox), "Left over.");
  EXPECT_EQ(Cell(1605).InputCode, kDefaultFlags);
}

}  // namespace
