// The keyword interpreter: which runs end at their word and which go on to
// the common end, the option steps of field 11 at their places in the chain,
// the keyword stage with its RQ and log line, and the keyword tags.
#include "keywords/test_keywords.h"
#include "keywords/keywords.h"
#include "cells/cells.h"

namespace {

using Interpreter = KeywordsTest;

TEST_F(Interpreter, ReturningWordsKeepTheirArgumentsOthersClearThem) {
  struct Case {
    const char* field5;
    const char* createAReply;  // what the run leaves
    std::int32_t keywordCell;
    bool runs;
  };
  const Case cases[] = {
      {"reverse", "reverse", kCell, true},    // returning, a word still to be built
      {"Sum", "sum", kCell, true},            // field 5 is lower-cased on the way in
      {"imagestep", "imagestep", kCell, true},
      {"showversion", "", 0, true},           // falls through to the end
      {"nosuchword", "", 0, true},            // unknown: only the common end
      {"NA", "na", kCell, false},             // no keyword at all
      {"", "", kCell, false},
  };
  for (const Case& c : cases) {
    ClearTraces();
    Run(c.field5);
    EXPECT_EQ(ai.kw.CreateAReply, c.createAReply) << c.field5;
    EXPECT_EQ(ai.kw.KeywordCell, c.keywordCell) << c.field5;
    const auto runs = TracesOf("keywords...CreateAReply: ");
    EXPECT_EQ(runs.size(), c.runs ? 1u : 0u) << c.field5;
    if (c.runs && !runs.empty()) {
      EXPECT_EQ(runs[0], common::Lower(c.field5) + ", cell: 2050");
    }
  }
}

// A web visitor's conversation runs no word that changes a setting or the
// debug mode or runs a cell by number; it runs the others, and the user's
// input runs them all.
TEST_F(Interpreter, AWebVisitorsConversationRunsNoCommandWord) {
  ASSERT_EQ(ai.log.DebugMode, 1);  // the traces this test reads
  ai.engine.InputTalkOnly = 1;
  Run("debugoff");
  EXPECT_EQ(ai.log.DebugMode, 1);
  EXPECT_TRUE(WasLogged("KEY:        command from a web visitor refused: debugoff"));
  Run("srfon");
  EXPECT_EQ(ai.shell.RQSlider[10], 0);
  Run("showversion");
  EXPECT_EQ(ai.engine.ToPrint, "ReV021or");
  ai.engine.InputTalkOnly = 0;
  Run("debugoff");
  EXPECT_EQ(ai.log.DebugMode, 0);
}

TEST_F(Interpreter, Field11OptionsRunWhereTheyStandInTheChain) {
  struct Case {
    const char* word;
    const char* field11;
    bool acts;
  };
  const Case cases[] = {
      {"nosuchword", "put8ininput", true},
      {"showversion", "put8ininput", true},
      {"reverse", "put8ininput", false},  // returns before the step
      {"sum", "put8ininput", true},       // returns, but after the step
      {"nosuchword", "put7ininput", true},
  };
  for (const Case& c : cases) {
    ai.shell.PutInInput.clear();
    Run(c.word, [&](CellRecord& r) {
      r.Translation7 = "seven";
      r.Translation8 = "eight";
      r.Translation11 = c.field11;
    });
    const std::string queued = std::string(c.field11) == "put8ininput" ? "eight" : "seven";
    EXPECT_EQ(ai.shell.PutInInput, c.acts ? queued : "") << c.word << " " << c.field11;
    EXPECT_EQ(ai.kw.KeywordF11, c.acts ? "" : c.field11) << c.word << " " << c.field11;
  }
}

TEST_F(Interpreter, ClearPutInInputAsWordAndAsField11) {
  for (const auto& [word, field11] : {std::pair{"clearputininput", ""}, std::pair{"showversion", "clearputininput"}}) {
    ai.shell.PutInInput = "one";
    ai.shell.PutInInputTwo = "two";
    ai.kw.ClearPutInInput = 0;
    ClearTraces();
    Run(word, [field11 = field11](CellRecord& r) { r.Translation11 = field11; });
    EXPECT_EQ(ai.shell.PutInInput, "") << word;
    EXPECT_EQ(ai.shell.PutInInputTwo, "") << word;
    EXPECT_EQ(ai.kw.ClearPutInInput, 1) << word;
    EXPECT_EQ(TracesOf("keword F11: clearputininput").size(), 1u) << word;
  }
}

TEST_F(Interpreter, Field11WithTagsGoesThroughTheTagExpansion) {
  struct Case {
    const char* word;
    const char* field11;
    const char* toPrint;
  };
  const Case cases[] = {
      {"nosuchword", "good <nothing>day", "good day"},
      {"nosuchword", "no tags here", ""},
      {"nosuchword", "half <open", ""},
      {"reverse", "good <nothing>day", ""},  // returns before the step
  };
  for (const Case& c : cases) {
    ToPrint().clear();
    Run(c.word, [&](CellRecord& r) { r.Translation11 = c.field11; });
    EXPECT_EQ(ToPrint(), c.toPrint) << c.word << " " << c.field11;
  }
}

// The keyword stage within ProcessInput: the translation pass finds the word
// cell of the input and stages its keyword.
class KeywordStage : public KeywordsTest {
 protected:
  void SetUp() override {
    KeywordsTest::SetUp();
    PutWord(kCell, "version");
    EditCell(kCell, [](CellRecord& c) { c.Translation5 = "showversion"; });
    ai.shell.RQSlider[14] = 1;
  }

  void Input(const std::string& text) {
    ai.engine.AiInput = text;
    ai.engine.ToPrint = text;
    ProcessInput(ai, "Timer1Input");
  }
};

TEST_F(KeywordStage, TheKeywordSliderGivesTheRQAndTheWordMayRaiseIt) {
  for (const auto& [slider, rq] : {std::pair{9, 27}, std::pair{0, 0}}) {
    ai.engine.OutPutFiltre[4].clear();
    ai.shell.RQSlider[17] = static_cast<std::uint8_t>(slider);
    ai.shell.ProcessCounters[150] = 0;
    Input("version");
    EXPECT_EQ(ai.engine.OutPutFiltre[4], "ReV021or") << slider;
    EXPECT_EQ(ai.engine.OutPutRQ[4], rq) << slider;
    EXPECT_TRUE(WasLogged("K:   RQ:" + common::NumText(slider) + "  keyword: showversion, output: ReV021or")) << slider;
    EXPECT_EQ(ai.shell.ProcessCounters[150], 1) << slider;
    // The stage clears what it filled.
    EXPECT_EQ(ai.kw.CreateAReply, "");
    EXPECT_EQ(ai.kw.KeywordCell, 0);
  }
}

TEST_F(KeywordStage, AnEarlierInputsKeywordDoesNotRunWithTheTranslationPassOff) {
  ai.shell.RQSlider[17] = 9;
  ai.engine.KeywordSourceCell = kCell;
  ai.shell.RQSlider[14] = 0;
  ClearTraces();
  Input("version");
  EXPECT_EQ(ai.shell.ProcessCounters[150], 0);
  EXPECT_EQ(ai.engine.KeywordSourceCell, 0);
  for (const auto& line : Logged()) EXPECT_NE(line.rfind("K:", 0), 0u) << line;
}

TEST_F(KeywordStage, VibeValueOfTheKeywordCell) {
  struct Case {
    const char* marks;
    std::int32_t total, count;
  };
  const Case cases[] = {{"<v:7", 7, 1}, {"<v:x", 0, 0}, {"<v:0", 0, 0}, {"<v:", 0, 0}, {"<v:42", 4, 1}};
  for (const Case& c : cases) {
    EditCell(kCell, [&](CellRecord& r) {
      r.WeightsMiscVar02 = c.marks;
      r.Translation8 = "eight";
      r.Translation9 = "nine";
    });
    ai.engine.VibeValues = {};
    ai.engine.KeywordSourceCell = kCell;
    DoTFCellKeyword(ai);
    EXPECT_EQ(ai.engine.VibeValues[1], c.total) << c.marks;
    EXPECT_EQ(ai.engine.VibeValues[2], c.count) << c.marks;
    EXPECT_EQ(ai.kw.KeywordF8, "") << c.marks;
    EXPECT_EQ(ai.kw.SendToCreateAReply02, "") << c.marks;
  }
}

TEST_F(KeywordStage, AKeywordsOwnLogLineTakesTheComposedLinesPlace) {
  EditCell(kCell, [](CellRecord& c) { c.Translation5 = "f7activatef10millisec"; });
  ai.engine.KeywordSourceCell = kCell;
  ClearTraces();
  DoTFCellKeyword(ai);
  const std::string error = "TIMER:      error... value needs to be higher than 1 in field 10 cell: 2050";
  EXPECT_EQ(Logged(), std::vector<std::string>{error});
}

TEST_F(Interpreter, KeywordTagsKeepTheActivationsEarlierText) {
  Keyword("showversion", [](CellRecord& c) { c.WeightsMiscVar04 = "<words-ifa:hi><keyword-ifa>"; });
  ai.shell.RQSlider[17] = 1;
  NNActivateCell(ai, kCell, "test");
  EXPECT_EQ(ToPrint(), "ReV021orhi");
  EXPECT_EQ(ai.shell.ProcessCounters[17], 1);
  EXPECT_EQ(ai.kw.CreateAReply, "");
  EXPECT_EQ(ai.kw.KeywordCell, 0);
}

}  // namespace
