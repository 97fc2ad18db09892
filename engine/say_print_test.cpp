// SayPrint and FullStop: what a delivered reply leaves in the output box, the
// daily log, cell 1042, SendOutput and LastOutput, and the switches that
// change it.
#include <algorithm>

#include "engine/engine.h"
#include "engine/test_engine.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

// Fixture whose tests call SayPrint directly, without running a whole input through the engine,
// and then look at what it left behind.
class Delivery : public EngineTest {
 protected:
  // Sets ToPrint and passes that same member, so the reply and the engine's pending text agree. A
  // test that needs them to differ calls SayPrint itself.
  void Say(const std::string& reply) {
    en.ToPrint = reply;
    SayPrint(ai, en.ToPrint, "test");
  }
  std::vector<std::string> DailyLog() {
    std::vector<std::string> lines;
    common::ReadLines(DailyLogPath(ai), lines);
    return lines;
  }
  Engine& en = ai.engine;
};

TEST_F(Delivery, OneWordReply) {
  Say("hello");
  EXPECT_EQ(Box(aiwin::kOutputBox), "Hello.");
  EXPECT_EQ(en.LastOutput, "Hello.");
  EXPECT_EQ(en.LastNonEmptyOutput, "Hello.");
  // SendOutput and field 8 of cell 1042 keep the reply as it was before FullStop, small letter and
  // all, with a space at the end; the box and LastOutput get the finished sentence.
  EXPECT_EQ(en.SendOutput, "hello ");
  EXPECT_EQ(en.ToPrint, "");
  EXPECT_EQ(Cell(1042).Translation8, "hello ");
  EXPECT_EQ(Cell(1042).Translation7, "0");
  EXPECT_EQ(ai.shell.ProcessCounters[42], 1);
  EXPECT_EQ(ai.shell.ProcessCounters[44], 1);

  Say("hello world");
  EXPECT_EQ(Cell(1042).Translation7, "1");
}

TEST_F(Delivery, ReplyAndInputGoIntoTheDailyLog) {
  ai.shell.LogActivity = 1;
  en.AiInput = "hi there";
  Say("hello");
  const auto log = DailyLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "input: hi there"), log.end());
  // The logged output is the text after FullStop, and whole lines are compared, so the prefix
  // counts too.
  EXPECT_NE(std::find(log.begin(), log.end(), "output: Hello."), log.end());
}

TEST_F(Delivery, AutoAiSkipsTheFullStopAndQueuesTheReply) {
  ai.shell.AutoAi = 1;
  Say("hello");
  EXPECT_EQ(Box(aiwin::kOutputBox), "hello");
  // PutInInput receives the same unfinished text as the box, so the reply can serve as the next
  // input.
  EXPECT_EQ(ai.shell.PutInInput, "hello");
}

TEST_F(Delivery, NoOutputLeavesTheBoxAndTheClipboardAlone) {
  ai.shell.OutputToClipboardOn = 1;
  ui().SetText(ai.shell.AiWin, aiwin::kOutputBox, "earlier");
  ai.shell.NoOutput = 1;
  Say("hello");
  EXPECT_EQ(Box(aiwin::kOutputBox), "earlier");
  EXPECT_EQ(ui().Clipboard(), "");
  // NoOutput holds back the display only: the reply is still finished and remembered as the last
  // output.
  EXPECT_EQ(en.LastOutput, "Hello.");

  ai.shell.NoOutput = 0;
  Say("again");
  EXPECT_EQ(ui().Clipboard(), "Again.");
}

// The length counted includes the full stop: 99 letters make 100, and (100 x 9500) div 1000 = 950,
// div 10 = 95. A divisor of 0 in cell 1623 means 40.
TEST_F(Delivery, FilterHoldGrowsWithTheReply) {
  struct Case {
    std::string reply;
    std::int32_t intervalMs;
    std::int32_t divisor;
    std::int32_t hold;
  };
  const Case cases[] = {
      {std::string(39, 'a'), 3000, 0, 3},   // (40 x 9500) div 3000 = 126, div 40
      {"a", 1000, 0, 2},                    // at least 1, and 2 below 3000 ms
      {"a", 3000, 0, 1},
      {std::string(99, 'a'), 1000, 10, 95},  // the divisor of cell 1623
      {"a", 0, 0, 1},                       // no interval: taken as 3000 ms
  };
  ai.shell.RQSlider[10] = 1;
  for (const Case& c : cases) {
    ai.shell.MainTimerMs = c.intervalMs;
    EditCell(1623, [&](CellRecord& cell) { cell.Translation3 = c.divisor; });
    Say(c.reply);
    EXPECT_EQ(en.SRFilterHold, c.hold) << c.reply.size() << " at " << c.intervalMs;
  }
}

TEST_F(Delivery, EmptyReplyActivatesNothingVisibleAndLogsWhenAnswersAreOff) {
  // Text put in beforehand tells a box left alone from one that was cleared.
  ui().SetText(ai.shell.AiWin, aiwin::kOutputBox, "earlier");
  en.AlwaysAnswer = 0;
  Say("");
  EXPECT_EQ(Box(aiwin::kOutputBox), "earlier");
  EXPECT_TRUE(WasLogged("OUT: RQ: 0  No output: AlwaysAnswer = 0, ToPrint EMPTY"));
  EXPECT_EQ(en.LastOutput, "");
  EXPECT_EQ(en.LastNonEmptyOutput, "");
}

TEST_F(Delivery, EmptyReplyDoesNotWaitForALearningReply) {
  ai.shell.RQSlider[12] = 5;
  Say("");
  EXPECT_EQ(en.WaitForLMReply, 0);

  // A reply that is the word being asked about does.
  ai.shell.AutoAi = 1;
  // The match ignores case. AutoAi is on because FullStop would otherwise make the reply "Word.",
  // which is not the word asked about.
  en.UDPBadWord = "WORD";
  en.ToPrint = "word";
  SayPrint(ai, "", "test");
  EXPECT_EQ(en.WaitForLMReply, 1);
  EXPECT_TRUE(WasLogged("OUT: SP:    waiting for LM reply before sending to window"));
}

// The input takes the place of the reply and still passes through FullStop.
TEST_F(Delivery, ModeSevenEchoesTheInput) {
  en.ProcessMode = 7;
  en.AiInput = "echo me";
  Say("something");
  EXPECT_EQ(Box(aiwin::kOutputBox), "Echo me.");
  EXPECT_EQ(ai.shell.ProcessCounters[43], 1);
}

// No page comes of a template cell of -1, nor of CreateHTML being off; both ways end at 831.
TEST_F(Delivery, PageTemplateCellReturnsTo831WhenNoPageIsBuilt) {
  ai.shell.CreateHTML = 1;
  en.HtmlTemplateCell = -1;
  Say("hello");
  EXPECT_EQ(en.HtmlTemplateCell, 831);
  ai.shell.CreateHTML = 0;
  en.HtmlTemplateCell = 900;
  Say("hello");
  EXPECT_EQ(en.HtmlTemplateCell, 831);
}

TEST_F(Delivery, InputAfterOutputIsQueued) {
  en.InputAfterOutput = "next question";
  Say("hello");
  EXPECT_EQ(ai.shell.PutInInput, "next question");
  // Emptied once queued, so a later reply does not queue the same question again.
  EXPECT_EQ(en.InputAfterOutput, "");
}

// A question mark does not count as an ending, so "why?" gains a stop. Leading blanks are dropped,
// but the word after them keeps its small letter. 250 characters are still finished; 251 come back
// unchanged, with a log line.
TEST_F(Delivery, FullStopRule) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "."},
      {"hello", "Hello."},
      {"3.5 apples", "3.5 apples"},
      {"Done.", "Done."},
      {"why?", "Why?."},
      {" hello ", "hello."},
      {"\tbig", "big."},
      {std::string(250, 'a'), "A" + std::string(249, 'a') + "."},
      {std::string(251, 'a'), std::string(251, 'a')},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FullStop(ai, in), out) << in;
  EXPECT_TRUE(WasLogged("MSG:        FullStop, SentenceIn > 250"));
}

// FullStop turns an empty text into ".", so a lone stop has to count as no reply, or LastOutput
// would hold it.
TEST_F(Delivery, AReplyOfAFullStopAloneIsEmpty) {
  Say(".");
  EXPECT_EQ(en.LastOutput, "");
  Say("");
  EXPECT_EQ(en.LastOutput, "");
}

// The tag calls SayPrint while the outer call is still at work. The inner call is refused with a
// log line, and the outer one delivers the reply once.
TEST_F(Delivery, AHookCellThatSaysTheReplyAgainHandsItOverOnce) {
  struct Case {
    std::int32_t cell;
    std::string reply;  // what SayPrint is given
    std::string tags;   // the hook cell's program
    std::string shown;
  };
  const Case cases[] = {
      {1178, "hello", "<sayprint>", "Hello."},        // after it is shown
      {1629, "hello", "<sayprint>", "Hello."},        // before the reply is shown
      {1744, "", "<words-ifa:hi><sayprint>", "Hi."},  // the empty-reply hook
  };
  ai.shell.RQSlider[1] = 1;
  for (const Case& c : cases) {
    // All three hooks are rewritten for each case, so only the one under test holds a program.
    for (std::int32_t hook : {1744, 1629, 1178})
      EditCell(hook, [&](CellRecord& cell) { cell.WeightsMiscVar04 = hook == c.cell ? c.tags : ""; });
    // The counter adds up over deliveries; from zero, exactly 1 proves a single one.
    ai.shell.ProcessCounters[42] = 0;
    // A scroll line like the last one is not scrolled again: another line
    // stands between the cases.
    Scrole(ai, "case " + common::BareNum(c.cell));
    ClearTraces();
    Say(c.reply);
    EXPECT_EQ(ai.shell.ProcessCounters[42], 1) << c.cell;
    EXPECT_EQ(Box(aiwin::kOutputBox), c.shown) << c.cell;
    EXPECT_TRUE(WasLogged("CON:        SayPrint asked again while it says a reply, from: NNActivateCell"))
        << c.cell;
    EXPECT_EQ(ai.cells.ActivationDepth, 0);
  }
}

}  // namespace
