// The reply state: ResetVars, the processing mode of cell 832 and the "<rq:"
// tag.
#include "engine/engine.h"
#include "engine/test_engine.h"
#include "mind/mind.h"

namespace {

class ReplyState : public EngineTest {
 protected:
  Engine& en = ai.engine;
};

TEST_F(ReplyState, ResetVarsClearsThePerInputStateAndKeepsTheRest) {
  // The cell holds 5 and ProcessMode is set to 7 below, so the 5 expected later shows a reload
  // from the cell, neither a kept value nor a zero.
  EditCell(832, [](CellRecord& c) { c.Translation1 = 5; });
  for (int i = 0; i < kSlotCount; ++i) {
    en.OutPutFiltre[i] = "x";
    en.OutPutRQ[i] = 3;
  }
  for (auto& trace : en.ToPrintTrace) trace = "t";
  en.NoOutputList = "ST ";
  en.ProcessMode = 7;
  en.HtmlTemplateCell = -1;
  en.PreviousBoxText = "typed";
  en.MatchInput = "typed";
  en.InputNumbers[8] = 4;
  en.InputWordsCopy[30] = "w30";
  // One past the last entry that is cleared (30), to pin the upper end of that loop; trace 1 does
  // the same for the lower end of the trace loop.
  en.InputWordsCopy[31] = "w31";
  en.PreviousAnswers[1] = "kept";
  en.LastOutput = "Kept.";
  en.SRFilterHold = 2;
  en.EngineBusy = 1;
  ai.shell.TimerLoopText = "12";
  ai.kw.RASHold = 1;
  ai.senses.WSBState = 1;
  ai.senses.WSBText = "sensor";
  const std::int32_t pass = ai.shell.Pass;

  ResetVars(ai);

  for (int i = 0; i < kSlotCount; ++i) {
    EXPECT_EQ(en.OutPutFiltre[i], "") << i;
    EXPECT_EQ(en.OutPutRQ[i], 0) << i;
  }
  EXPECT_EQ(en.ToPrintTrace[1], "t");
  for (int i = 2; i <= 21; ++i) EXPECT_EQ(en.ToPrintTrace[i], "") << i;
  EXPECT_EQ(en.NoOutputList, "");
  EXPECT_EQ(en.ProcessMode, 5);
  EXPECT_EQ(en.HtmlTemplateCell, 831);
  EXPECT_EQ(en.PreviousBoxText, "");
  EXPECT_EQ(en.MatchInput, "");
  EXPECT_EQ(en.InputNumbers[8], 0);
  EXPECT_EQ(en.InputWordsCopy[30], "");
  EXPECT_EQ(en.InputWordsCopy[31], "w31");
  EXPECT_EQ(en.PreviousAnswers[1], "kept");
  EXPECT_EQ(en.LastOutput, "Kept.");
  EXPECT_EQ(en.SRFilterHold, 2);
  EXPECT_EQ(en.EngineBusy, 0);
  EXPECT_EQ(en.TimerLoopMinusOne, 11);
  EXPECT_EQ(ai.kw.RASHold, 0);
  EXPECT_EQ(ai.senses.WSBText, "sensor");  // the loop runs: its word stays
  // Eleven passes: one early in ClearInputState, nine from its loop over InputNumbers 0 to 8, and
  // one at the end of ResetVars. Moving a PassCount call changes this number.
  EXPECT_EQ(ai.shell.Pass, pass + 11);
  EXPECT_EQ(Statuses().back(), "Finished");
}

// Value 2 clears channels 5 to 7 in rising order, value 1 channels 1 to 4.
TEST_F(ReplyState, DigitalOutputsLeftToTheEndAreClearedOnce) {
  ai.senses.DigitalClearLater = 2;
  ResetVars(ai);
  EXPECT_EQ(t.mem.board.Calls(), (std::vector<std::string>{"ClearDigitalChannel(5)", "ClearDigitalChannel(6)",
                                                          "ClearDigitalChannel(7)"}));
  EXPECT_EQ(ai.senses.DigitalClearLater, 0);
  t.mem.board.ClearCalls();
  ai.senses.DigitalClearLater = 1;
  ResetVars(ai);
  // The second reset finds the request already at 0, so the board sees four calls and not eight.
  ResetVars(ai);
  EXPECT_EQ(t.mem.board.Calls().size(), 4u);
}

TEST_F(ReplyState, ReadRQTagTakesTheDigitOnceAndEmptiesTheTags) {
  const std::pair<std::string, std::int32_t> cases[] = {
      {"<rq:7>", 7}, {"text <rq:0><rq:9>", 0}, {"<rq:x>", 0}, {"<rq:", 0}};
  for (const auto& [tags, rq] : cases) {
    ai.bd.TFFoundFields.WeightsMiscVar04 = tags;
    EXPECT_EQ(ReadRQTag(ai, 5), rq) << tags;
    EXPECT_EQ(ai.bd.TFFoundFields.WeightsMiscVar04, "") << tags;
  }
}

}  // namespace
