/*
 * Checks how the short-term memory stores inputs, learns codes, hands on follow-ups, sets the mood
 * lamp and picks a word to talk about. Most tests write the engine's fields directly, call one
 * routine and compare fields, process counters and log lines; the first one sends typed lines
 * through the engine instead. The scan tests use a second fixture with fixed stored lines and
 * remark cells. Steps within a test share one engine, so their order matters wherever a step
 * relies on what the one before left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "braindb/braindb.h"
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "log/log.h"
#include "mind/mind.h"

class ShortTermMemoryTest : public EngineTest {
 protected:
  Engine& en = ai.engine;

  // Sets the fields that PutInDataStore copies and calls it directly. A new entry starts with a
  // repeat count of 0 and nothing here raises it, so a test that needs a repeated code sets
  // STMRepeats by hand after storing.
  void Store(const std::string& code, const std::string& line, std::int32_t rq = 0) {
    en.InputSentenceCode = code;
    en.PreviousBoxText = line;
    en.ReplyQuality = rq;
    PutInDataStore(ai);
  }

  // Goes through the engine's own input handling, which builds the sentence code and counts its
  // repeats; Store does neither.
  void Input(const std::string& line) {
    Type(line);
    Tick();
    Tick();
  }

  // The scan's input words.
  void Words(const std::vector<std::string>& words) {
    en.InputWordCount = static_cast<std::int32_t>(words.size());
    // FindTopWord counts words from 1, so slot 0 is left alone. Slots beyond the new count keep
    // their old words.
    for (size_t k = 0; k < words.size(); ++k) en.InputWordsCopy[k + 1] = words[k];
  }
};

TEST_F(ShortTermMemoryTest, RepeatedSentenceCodeBecomesACellWhenTheWindowIsFull) {
  PutWord(2050, "cat", 2);
  PutWord(2051, "runs", 4);
  ai.shell.SCLearning = 1;
  // The window is entry 2 alone, so the learnt code and line must come from there.
  en.STMSize = 2;
  // Inputs 1 to STMSize + 1 fill the window and the entry beyond it.
  for (int i = 0; i < 3; ++i) Input("cat runs");
  EXPECT_EQ(en.STMIndex, 3);
  EXPECT_EQ(LookInTFFor(ai, "%'", "test"), 0);

  // This store finds index 3 above STMSize 2 and learns before it writes. Consolidate sets the
  // index back to 2 and the store moves it on, so it reads 3 both before and after.
  Input("cat runs");
  ASSERT_EQ(LookInTFFor(ai, "%'", "test"), 1);
  const CellRecord& learnt = Cell(ai.bd.TFFoundCell);
  EXPECT_EQ(ai.bd.TFFoundCell, kLastCell + 1);
  EXPECT_EQ(learnt.Translation4, 32);
  EXPECT_EQ(learnt.Translation11.Str(), "%'  is the sentence code for, cat runs");
  EXPECT_EQ(learnt.Translation12.Str(), "cat runs");
  EXPECT_TRUE(WasLogged("STM: AT: 3  Data file loop putting into BD: %'"));
  EXPECT_EQ(en.STMIndex, 3);
}

TEST_F(ShortTermMemoryTest, WithoutScLearningTheCodeIsOnlyReported) {
  en.STMSize = 3;
  for (const char* line : {"one", "two", "three", "four"}) Store("%'", line);
  // Entry 2 passes first with 2 repeats and is reported. Entry 3 then raises STMTopRepeats to 5
  // before its code is turned down for the "B", so the logged text is still entry 2's.
  en.STMRepeats[2] = 2;
  en.STMCodes[3] = "%B";  // most repeated, but holds a word without a cell
  en.STMRepeats[3] = 5;
  Store("%%", "five");
  EXPECT_EQ(LookInTFFor(ai, "%'", "test"), 0);
  EXPECT_TRUE(WasLogged("STM: AT: 4  Data file loop not added to BD: %' SC learning OFF"));
  EXPECT_EQ(ai.shell.LogText[4], "STM: AT: 4  Data file loop");
  EXPECT_EQ(en.STMTopRepeats, 5);
}

// With STMSize 2 the index climbs 1, 2, 3. From then on each store is sent back to 2 and writes
// entry 3 again, which is why entries 1 and 2 survive.
TEST_F(ShortTermMemoryTest, WindowMovesAndKeepsTheFirstEntries) {
  en.STMSize = 2;
  const struct {
    const char* line;
    std::int32_t rq;
    std::int32_t index;
    std::uint8_t stored;
  } steps[] = {{"one", 5, 1, 5}, {"two", 300, 2, 255}, {"three", -4, 3, 0}, {"four", 7, 3, 7}, {"five", 1, 3, 1}};
  for (const auto& s : steps) {
    Store("#", s.line, s.rq);
    EXPECT_EQ(en.STMIndex, s.index) << s.line;
    EXPECT_EQ(en.STMInputs[en.STMIndex], s.line);
    // 300 is stored as 255 and -4 as 0; a bare cast to a byte would give 44 and 252.
    EXPECT_EQ(en.STMRQ[en.STMIndex], s.stored) << s.line;
  }
  EXPECT_EQ(en.STMInputs[1], "one");
  EXPECT_EQ(en.STMInputs[2], "two");
}

TEST_F(ShortTermMemoryTest, KnownCodeHandsItsTextOnceThroughTheMood) {
  PutWord(2050, "%'", 32);
  EditCell(2050, [](CellRecord& c) { c.Translation8 = "we spoke of cats"; });
  en.STMSize = 3;
  for (const char* line : {"a", "b", "c", "d"}) Store("%'", line);
  // Only entry 3 has a count, so the next store, which finds index 4 above 3, looks up just that
  // code and writes its text into entry 3.
  en.STMRepeats[3] = 2;
  Store("%'", "e");
  // Lands on entry 4 without consolidating. It gets the text too, because PendingFollowUp keeps it
  // until a mood pass hands it on.
  Store("#", "f");
  EXPECT_EQ(en.STMFollowUps[3], "we spoke of cats");
  EXPECT_EQ(en.STMFollowUps[4], "we spoke of cats");
  EXPECT_EQ(en.STMRepeats[3], 0);

  // The pass stops at entry 3, the first with a follow-up; entry 4 lies outside the window 2..3.
  // Clearing PendingFollowUp keeps the text out of later stores.
  MoodIndicator(ai);
  EXPECT_EQ(en.ToPrint, "we spoke of cats");
  EXPECT_EQ(en.STMFollowUps[3], "");
  EXPECT_EQ(en.PendingFollowUp, "");
  EXPECT_EQ(ai.shell.ProcessCounters[83], 1);
  Store("#", "g");
  EXPECT_EQ(en.STMFollowUps[en.STMIndex], "");
}

TEST_F(ShortTermMemoryTest, MoodLampAndLevel) {
  // Row order matters: -20 sets no lamp text, so that row shows the "Timer !" left by the -15 row
  // before it.
  const struct {
    std::int32_t weight;
    const char* lamp;
    std::int32_t level;
    std::int32_t colour;
  } cases[] = {
      {25, "Timer +", 125, 255 * 256},     {-25, "Timer ?", 3, 100 + 100 * 65536},
      {0, "Timer ^", 7, 255},              {5, "Timer -", 105, 255 + 100 * 256},
      {-15, "Timer !", 5, 128},            {-20, "Timer !", 4, 128},  // exactly -20 keeps the lamp
      {-40, "Timer ?", 1, 100 + 100 * 65536}, {450, "Timer +", 450, 255 * 256},
      {600, "Timer +", 480, 255 * 256},
  };
  // The weight starts at -STMSize, so 40 lets the table reach down to -40 with all RQs at zero.
  en.STMSize = 40;
  for (const auto& c : cases) {
    en.STMRQ.fill(0);
    // Undoes the -STMSize start and spreads the sum over bytes: weight 600 needs 640, stored as
    // 255, 255 and 130 in entries 2 to 4.
    std::int32_t rest = c.weight + en.STMSize;
    for (int i = 2; rest > 0; ++i, rest -= 255) en.STMRQ[i] = static_cast<std::uint8_t>(std::min(rest, 255));
    MoodIndicator(ai);
    EXPECT_EQ(en.RQWeight, c.weight);
    EXPECT_EQ(en.MoodLampText, c.lamp) << c.weight;
    EXPECT_EQ(ai.shell.ProcessCounters[84], c.level) << c.weight;
    EXPECT_EQ(en.MoodLampColour, c.colour) << c.weight;
  }

  // The small display shows the lamp as a block of lines at the top left.
  ai.shell.SmallDisplay = 1;
  // DrawMoodLamp draws on an existing image that has a width. 100 by 20 leaves room for columns 19
  // to 83 and rows 3 to 8.
  plat::Image blank;
  blank.Resize(100, 20);
  ui().SetImage(ai.shell.AiWin, aiwin::kCanvas, blank);
  MoodIndicator(ai);
  const plat::Image canvas = ui().GetImage(ai.shell.AiWin, aiwin::kCanvas);
  EXPECT_EQ(canvas.At(19, 3), ColourRgb(en.MoodLampColour));
  EXPECT_EQ(canvas.At(83, 7), ColourRgb(en.MoodLampColour));
  // The first and last rows, 3 and 8, stop at column 82, one short of the rows between them.
  EXPECT_NE(canvas.At(83, 8), ColourRgb(en.MoodLampColour));
}

TEST_F(ShortTermMemoryTest, CodesThatBecameCellsGetTheirTextAsFollowUp) {
  PutWord(2050, "%'", 32);
  EditCell(2050, [](CellRecord& c) { c.Translation8 = "a learnt pattern"; });
  en.STMSize = 4;
  en.STMCodes[2] = "%'";
  en.STMCodes[3] = "%'";
  en.STMCodes[4] = "%%";
  for (int i = 2; i <= 4; ++i) en.STMRepeats[i] = 1;
  en.STMRQ[2] = 6;
  en.InputSentenceCode = "#";
  // A code equal to MiscVar is not looked up. A leftover "%'" would make entry 2 reuse the initial
  // "not found" result.
  en.MiscVar.clear();
  PTTISTMOTPTOM(ai);
  EXPECT_EQ(en.STMCodes[2], "#");
  EXPECT_EQ(en.STMFollowUps[2], "a learnt pattern");
  EXPECT_EQ(en.STMRQ[2], 0);
  // The next entry with the same code reuses the result, which was reset.
  EXPECT_EQ(en.STMCodes[3], "%'");
  EXPECT_EQ(en.STMCodes[4], "%%");
  EXPECT_EQ(en.PendingFollowUp, "a learnt pattern");
  EXPECT_EQ(ai.shell.ProcessCounters[87], 1);
}

// Both lines of the window 2..3 hold "dog" and only one holds "cat", so "dog" wins by 2 to 1. Cell
// 839 turns down "the" and "a", and cells 837 and 838 supply the texts for known and unknown
// words.
class ScanDataStoreTest : public ShortTermMemoryTest {
 protected:
  void SetUp() override {
    ShortTermMemoryTest::SetUp();
    en.STMSize = 3;
    en.STMInputs[2] = "the dog ran off";
    en.STMInputs[3] = "a dog and the cat";
    EditCell(839, [](CellRecord& c) { c.Translation10 = " the a "; });
    EditCell(837, [](CellRecord& c) {
      c.Translation8 = "You said";
      c.Translation9 = "again";
    });
    EditCell(838, [](CellRecord& c) {
      c.Translation8 = "What is";
      c.Translation9 = "?";
      c.Translation10 = "Tell me.";
    });
    // 8 keeps the outcomes apart: 8 - 2 = 6 once a top word is found, 8 / 2 = 4 for a plain known
    // word, and 8 for a question about the word or a typed remark.
    ai.shell.RQSlider[26] = 8;
  }
};

TEST_F(ScanDataStoreTest, AsksAboutTheMostRepeatedUnknownWord) {
  // "the" is never the word: the word after it takes its place.
  Words({"the", "dog", "cat"});
  ScanDataStore(ai);
  EXPECT_EQ(en.ToPrint, "What is 'dog' ?");
  EXPECT_EQ(en.ReplyQuality, 6);
  EXPECT_EQ(ai.gen.LearningQuestion, "");
  EXPECT_TRUE(WasLogged("STM1:RQ: 6  dog"));
  EXPECT_TRUE(WasLogged("SJ:   ?     dog"));
  EXPECT_EQ(en.SDSFixTriggered, 0);

  ai.shell.LearnSwitch[11] = 1;
  // UnknownWord leaves the word in STMTopWord, while KnownWord clears it.
  en.STMTopWord.clear();
  ScanDataStore(ai);
  EXPECT_EQ(en.ToPrint, "What is 'dog' ? Tell me.");
  EXPECT_EQ(ai.gen.LearningQuestion, "dog");
  EXPECT_EQ(en.ReplyQuality, 8);
}

TEST_F(ScanDataStoreTest, KnownWordRemarkAndItsField11) {
  PutWord(2050, "dog", 0);
  const struct {
    const char* field11;
    const char* reply;
    std::uint8_t fix;
  } cases[] = {
      {"", "You said 'dog' again", 1},
      // "dog" rose twice, so the word it displaced last is itself.
      {"NoSTM", "Are we taliking about,  'dog' ", 0},
      {"Dogs again!", "Dogs again!", 0},
      {"SKIP", "earlier reply", 0},
  };
  for (const auto& c : cases) {
    EditCell(2050, [&](CellRecord& r) { r.Translation11 = c.field11; });
    en.STMTopWord = "cat";
    // SKIP leaves ToPrint untouched, which shows only if a text is already there.
    en.ToPrint = "earlier reply";
    Words({"dog"});
    ScanDataStore(ai);
    EXPECT_EQ(en.ToPrint, c.reply) << c.field11;
    EXPECT_EQ(en.ReplyQuality, 4) << c.field11;
    EXPECT_EQ(en.SDSFixTriggered, c.fix) << c.field11;
    EXPECT_EQ(ai.gen.FocusWord, "dog");
    EXPECT_EQ(en.STMTopWord, "");
  }
}

TEST_F(ScanDataStoreTest, ShortWordsAndARejectedLastWordGiveNothing) {
  // A rejected last word gives way to nothing, not to a word left over from
  // a longer input.
  en.InputWordsCopy[3] = "dog";
  // "an" occurs in both lines, once inside "and", but words of two letters or fewer are not
  // counted. "the" is turned down, and slot 3 lies beyond the count of 2.
  Words({"an", "the"});
  en.STMInputs[2] = "an apple";
  ScanDataStore(ai);
  EXPECT_EQ(en.ToPrint, "");
  EXPECT_EQ(en.STMTopWord, "");
  // Without a top word there is neither a reply nor a reference text, so the two compare equal and
  // the flag is set.
  EXPECT_EQ(en.SDSFixTriggered, 1);
}

// A known noun (type 2) or verb (type 4) gets the remark of its own cell,
// or, in learning mode and without a node 7 link, the question about it.
TEST_F(ScanDataStoreTest, KnownNounOrVerbGetsItsCellsRemarkOrQuestion) {
  ai.shell.RQSlider[12] = 9;
  const struct {
    std::int32_t type;
    std::int32_t learning;
    std::int32_t node7;
    const char* field12;
    const char* reply;
    std::int32_t rq;
    const char* question;
  } cases[] = {
      {2, 0, 0, "a pet", "Dogs dog are loyal", 8, ""},
      {2, 1, 0, "a pet", "Dogs dog bark?", 9, "LMAdd_n7q"},
      {4, 1, 0, "a pet", "Dogs 'dog' bark?", 9, "LMAdd_n7q"},
      {2, 1, 2055, "a pet", "Dogs dog are loyal", 8, ""},
      // No detail yet: the question about the word wins and the node 7
      // question's RQ is taken off again.
      {2, 1, 0, "", "What is 'dog' ? Tell me.", 0, "dog"},
  };
  for (const auto& c : cases) {
    PutWord(2050, "dog", c.type);
    // TypedRemark takes its texts from this record and not from cell 835 or 836, because the cell
    // number is above 10.
    EditCell(2050, [&](CellRecord& r) {
      r.Translation8 = "Dogs";
      r.Translation9 = "bark?";
      r.Translation10 = "are loyal";
      r.Translation12 = c.field12;
      r.Node07ToCell = c.node7;
    });
    ai.shell.LearnSwitch[11] = c.learning;
    // KnownWord stores its state only in an empty question. A leftover one would also take 8 off
    // the RQ, turning the third row's 9 into 1.
    ai.gen.LearningQuestion.clear();
    const std::int32_t counter = c.type == 2 ? 134 : 135;
    const std::int32_t before = ai.shell.ProcessCounters[counter];
    Words({"dog"});
    ScanDataStore(ai);
    EXPECT_EQ(en.ToPrint, c.reply) << c.type << c.learning << c.node7 << c.field12;
    // In the last row the RQ is 9 for the node 7 question, becomes 8 for the word question and
    // then loses 8, which leaves 0.
    EXPECT_EQ(en.ReplyQuality, c.rq) << c.type << c.learning << c.node7 << c.field12;
    EXPECT_EQ(ai.gen.LearningQuestion, c.question) << c.type << c.learning << c.node7 << c.field12;
    EXPECT_EQ(ai.shell.ProcessCounters[counter], before + 1);
  }
}
