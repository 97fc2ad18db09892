// The grammar rebuilders: the order of the best-fitting learned sentence code,
// and the subject, verb, modifiers, article, object rule.
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kNoun = 2, kAdjective = 3, kVerb = 4, kArticle = 7;
constexpr std::int32_t kLearnedCode = 32, kPattern = 60;

class Grammar : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::int32_t n = 2001;
    for (const char* w : {"the", "a"}) PutWord(n++, w, kArticle);
    for (const char* w : {"big", "red"}) PutWord(n++, w, kAdjective);
    for (const char* w : {"dog", "cat", "ball", "man", "fish"}) PutWord(n++, w, kNoun);
    for (const char* w : {"chased", "bites", "eats"}) PutWord(n++, w, kVerb);
  }

  // A learned sentence code: noun "%", adjective "&", verb "'", article "*".
  void Code(std::int32_t n, const std::string& code, std::int32_t type = kLearnedCode) { PutWord(n, code, type); }

  Engine& en = ai.engine;
};

TEST_F(Grammar, RuleRebuildWritesSubjectVerbModifiersObject) {
  struct Case {
    std::string text;
    std::int32_t kind;
    std::string out;
  };
  // Thirty words of no cell, each a modifier: about 400 characters.
  const std::string longText = [] {
    std::string s;
    for (int i = 10; i < 40; ++i) s += "unknownword" + std::to_string(i) + " ";
    return s;
  }();
  const std::vector<Case> cases = {
      // The clause is written when "cat" completes it; the last article left
      // over goes at the end, the object being used up.
      {"the big dog chased a red cat", 0, " dog chased big red cat a"},
      // No verb and no object: modifiers before the subject, no leading blank.
      {"red ball", 0, "red ball"},
      {"dog bites man cat eats fish", 2, " dog bites man"},
      {"dog bites man cat eats fish", 7, " dog bites man"},
      {"dog bites man cat eats fish", 0, " dog bites man cat eats fish"},
      // Nouns without a verb pile up into the subject.
      {"dog cat ball", 0, " dog cat ball"},
      // Over 250 characters the rebuild is refused.
      {longText, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputFiltreTwo(ai, c.text, "OutputFiltre", c.kind), c.out) << c.text << " kind " << c.kind;
  }
}

// With another caller the words of the last dissection are used as they are.
TEST_F(Grammar, RuleRebuildDissectsOnlyForItsOwnCallers) {
  en.ToPrint = "dog bites man";
  DisectInput(ai);
  EXPECT_EQ(OutputFiltreTwo(ai, "red ball", "SomeoneElse", 0), " dog bites man");
  EXPECT_EQ(en.ToPrint, "red ball");
  EXPECT_EQ(OutputFiltreTwo(ai, "red ball", "NNETags", 0), "red ball");
}

TEST_F(Grammar, LearnedCodeFitIsScoredByMatchesAndLengthDifference) {
  struct Case {
    std::string code;
    std::string words;
    std::int32_t percent;
    std::int32_t cell;
  };
  const std::vector<Case> cases = {
      {"%'%", "dog bites man ", 99, 2050},
      // The code's order, not the reply's.
      {"%%'", "dog man bites ", 99, 2050},
      // Two matches, one character short: 66 - 33.
      {"%'", "dog bites ", 33, 2050},
      // Two matches, three characters too many: 66 - 99 is held to 0, and
      // the later cells that score 0 as well take first place with nothing,
      // carrying the cell of the last match.
      {"%'&&&&", "", 0, 2050},
  };
  for (const Case& c : cases) {
    Code(2050, c.code);
    EXPECT_EQ(OutputFiltreFour(ai, "Dog bites man", "OutputFiltre", 4), c.words) << c.code;
    EXPECT_EQ(en.MiscInt, c.percent) << c.code;
    EXPECT_EQ(en.MiscInt6, c.cell) << c.code;
  }
  // The reply's words and code are those of the text, lower-cased.
  EXPECT_EQ(en.SentenceCode, "%'%");
  EXPECT_EQ(en.InputWords[1], "dog");
}

TEST_F(Grammar, BestOfSeveralCodesWinsAndPatternsCountToo) {
  Code(2040, "%'");
  Code(2041, "%'%", kPattern);
  Code(2042, "'%");
  EXPECT_EQ(OutputFiltreFour(ai, "dog bites man", "OutputFiltre", 4), "dog bites man ");
  EXPECT_EQ(en.MiscInt, 99);
  EXPECT_EQ(en.MiscInt6, 2041);
}

TEST_F(Grammar, NothingToFitLeavesTheFitAsItIsOrEmpty) {
  Code(2050, "%'%");
  // An empty text scans nothing: nothing fits.
  en.MiscInt = 77;
  en.MiscInt6 = 2050;
  EXPECT_EQ(OutputFiltreFour(ai, "", "OutputFiltre", 4), "");
  EXPECT_EQ(en.MiscInt, 0);
  EXPECT_EQ(en.MiscInt6, 0);
  // A text without words has no sentence code: the user is told and the
  // last fit stays.
  en.MiscInt = 77;
  en.MiscInt6 = 2050;
  EXPECT_EQ(OutputFiltreFour(ai, "   ", "OutputFiltre", 4), "");
  EXPECT_EQ(en.MiscInt, 77);
  EXPECT_EQ(en.MiscInt6, 2050);
  EXPECT_TRUE(WasLogged("MSG:        stop, stop no output"));
}

// Record 1 gives the end of the pattern zone and the end of the typed zones:
// the cells between them hold no codes and are passed over.
TEST_F(Grammar, ScanJumpsOverTheTypedZonesOnce) {
  Code(2060, "%'%");  // between the zone ends: never read
  Code(2080, "%'");
  const auto header = [&](std::int32_t zoneEnd, std::int32_t typedEnd) {
    EditCell(1, [&](CellRecord& c) {
      c.Node08ToCell = zoneEnd;
      c.Node02ToCell = typedEnd;
    });
  };
  header(2050, 2070);
  EXPECT_EQ(OutputFiltreFour(ai, "dog bites man", "OutputFiltre", 4), "dog bites ");
  EXPECT_EQ(en.MiscInt6, 2080);
  EXPECT_EQ(ai.bd.ScanLastCell, kLastCell);

  // A damaged header whose typed end lies below the zone end would send the
  // scan back over the same cells for ever; it goes straight on instead.
  header(2070, 2030);
  EXPECT_EQ(OutputFiltreFour(ai, "dog bites man", "OutputFiltre", 4), "dog bites man ");
  EXPECT_EQ(en.MiscInt6, 2060);
}

}  // namespace
