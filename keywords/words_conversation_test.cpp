// The keyword words of the conversation and the program: input and reply,
// message boxes, the main timer, delayed inputs and activations, fast
// scripts, the window and the settings held in memory.
#include <functional>
#include <vector>

#include "keywords/test_keywords.h"
#include "log/main_window_ids.h"
#include "keywords/keywords.h"

namespace {

using Words = KeywordsTest;
using Fill = std::function<void(CellRecord&)>;

// The cases run in order on the same mind, so each off word after its on word starts from 1. A
// check can rely on only those values that the loop sets again and on what its own word does.
TEST_F(Words, EachWordChangesWhatItNames) {
  struct Case {
    const char* word;
    Fill fill;
    std::function<bool(Mind&)> done;
  };
  // The reply qualities in the table are multiples of this slider: 3 x 3 = 9 for the version and
  // the bad words, 2 x 3 = 6 for hiding and showing the window, and 3 for a queued input.
  ai.shell.RQSlider[17] = 3;
  // The input box gets some text so that the clearinputs case has something to empty.
  Type("typed");
  const Case cases[] = {
      {"srfon", {}, [](Mind& m) { return m.shell.RQSlider[10] == 1; }},
      {"srfoff", {}, [](Mind& m) { return m.shell.RQSlider[10] == 0; }},
      {"allowrepeat", {}, [](Mind& m) { return m.engine.AllowRepeat == 1; }},
      {"debugmini", {}, [](Mind& m) { return m.shell.DebugMode == 2; }},
      {"debugon", {}, [](Mind& m) { return m.shell.DebugMode == 1; }},
      {"outputtoclipboardon", {}, [](Mind& m) { return m.shell.OutputToClipboardOn == 1; }},
      {"passreset", {}, [](Mind& m) { return m.shell.Pass == 0; }},
      {"alwaysansweroff", {}, [](Mind& m) { return m.engine.AlwaysAnswer == 0 && m.kw.RASHold == 1; }},
      {"showversion", {}, [](Mind& m) { return m.engine.ToPrint == "ReV021or" && m.engine.ReplyQuality == 9; }},
      {"showbadwords", {}, [](Mind& m) { return m.engine.ToPrint == "zork " && m.engine.ReplyQuality == 9; }},
      {"aiwindowhide", {}, [](Mind& m) { return m.shell.AiWinHidden == 1 && m.engine.ReplyQuality == 6; }},
      {"aiwindowshow", {}, [](Mind& m) { return m.shell.AiWinHidden == 0 && m.engine.ReplyQuality == 6; }},
      {"cleartoprint", {}, [](Mind& m) { return m.engine.ToPrint.empty() && m.shell.ProcessCounters[70] == 1; }},
      {"putininput", [](CellRecord& c) { c.Translation8 = "eight"; },
       [](Mind& m) {
         // Both input slots are filled before the run, with "one" and "two". The queued text is
         // expected in the second, where it replaces "two". The counter can be compared with 1
         // because no other case in the table uses it.
         return m.shell.PutInInputTwo == "eight" && m.engine.ReplyQuality == 3 && m.shell.ProcessCounters[64] == 1;
       }},
      {"put9ininput", [](CellRecord& c) { c.Translation9 = "nine"; },
       [](Mind& m) { return m.shell.PutInInputTwo == "nine" && m.shell.ProcessCounters[65] == 1; }},
      {"clearinputs", {}, [this](Mind& m) {
         // The word has three places to empty: the two waiting slots and the visible box.
         return m.shell.PutInInput.empty() && m.shell.PutInInputTwo.empty() && Box(aiwin::kInputBox).empty();
       }},
      {"showstatson", {}, [](Mind& m) { return m.shell.StatsOn == 1 && m.shell.ImageWindowOn == 0; }},
      {"showstatsoff", {}, [](Mind& m) { return m.shell.StatsOn == 0 && m.shell.ImageWindowOn == 1; }},
      {"expectedininput", [](CellRecord& c) { c.Translation7 = "Tea or coffee?"; },
       [](Mind& m) {
         // The two spaces before 2050 are right: one ends the fixed text, the other comes from
         // NumText, which puts a space before the number. BlockLogText keeps the line in log entry
         // 4.
         return m.engine.EIActive == 1 && m.engine.ReplacedEIVar == 2050 && m.engine.ExpectedQuestion == "Tea or coffee?" &&
                m.shell.ProcessCounters[82] == 1 &&
                m.shell.LogText[4] == "EI:         word expected in input, activated by TF entry:  2050";
       }},
      {"scroll", {}, [](Mind& m) { return m.shell.ScroleLine == "KEY:        some reply"; }},
  };
  // The values that several words change are set anew before each run, so a result left by the
  // case before can't pass for the word's own. A reply quality of 0 shows for certain that the
  // word set it.
  for (const Case& c : cases) {
    ai.engine.ToPrint = "some reply";
    ai.engine.ReplyQuality = 0;
    ai.engine.BadWordList = "zork ";
    ai.shell.Pass = 5;
    ai.shell.PutInInput = "one";
    ai.shell.PutInInputTwo = "two";
    Run(c.word, c.fill);
    EXPECT_TRUE(c.done(ai)) << c.word;
  }
}

// The word is in the table with an empty block, so it is recognised but has no effect. The traces
// are cleared just before the run, so even one logged line would fail the test.
TEST_F(Words, ScroloutputChangesNothing) {
  ai.engine.ToPrint = "reply";
  ai.shell.PutInInput = "one";
  ClearTraces();
  Run("scroloutput");
  EXPECT_EQ(ToPrint(), "reply");
  EXPECT_EQ(ai.shell.PutInInput, "one");
  EXPECT_TRUE(Logged().empty());
}

// Field 10 is the delay in milliseconds and is refused when it is empty or 1. The countdown is the
// number of whole main timer intervals in the delay: 10000 / 3000 gives 3, and 2000 / 3000 gives
// 0.
TEST_F(Words, DelayedActivationNeedsMoreThanOneMillisecond) {
  struct Case {
    const char* field10;
    bool armed;
    std::int32_t passes;
  };
  const Case cases[] = {{"1", false, 0}, {"", false, 0}, {"10000", true, 3}, {"2000", true, 0}};
  ai.shell.MainTimerMs = 3000;
  for (const Case& c : cases) {
    // An armed timer or a stored cell would outlast its case, so both are removed first. Otherwise
    // a refused case that follows an armed one would fail.
    ui().KillTimer(ai.shell.AiWin, aiwin::kTimerTen);
    ai.shell.TimerTenCell.clear();
    // The countdown starts at 7, a value no case expects, so the 0 for a delay of 2000 must have
    // been written by the word.
    ai.shell.TimerTenCountdown = 7;
    // The first two cases expect the same error line. The remembered last line is emptied along
    // with the traces, so each case starts with no line before it.
    ai.shell.PreviousScroleLine.clear();
    ClearTraces();
    Run("f7activatef10millisec", [&](CellRecord& r) {
      r.Translation7 = "2060";
      r.Translation10 = c.field10;
    });
    EXPECT_EQ(TimerArmed(aiwin::kTimerTen), c.armed) << c.field10;
    if (c.armed) {
      EXPECT_EQ(ai.shell.TimerTenCell, "2060");
      EXPECT_EQ(ai.shell.TimerTenCountdown, c.passes) << c.field10;
      EXPECT_TRUE(WasLogged(std::string("TMR: NO: 10 activate cell: 2060, in millisec: ") + c.field10));
    } else {
      EXPECT_EQ(ai.shell.TimerTenCell, "") << c.field10;
      // The refusal names the keyword cell and is kept in log entry 3 as well as written to the
      // log.
      const std::string error = "TIMER:      error... value needs to be higher than 1 in field 10 cell: 2050";
      EXPECT_TRUE(WasLogged(error)) << c.field10;
      EXPECT_EQ(ai.shell.LogText[3], error);
    }
  }
}

// The two words read field 8 differently: for timer 5 it is the text to put into the input, for
// timer 11 the number of the cell to activate.
TEST_F(Words, DelayedInputAndActivationOfField8) {
  Run("f8toinputf10millisec", [](CellRecord& r) {
    r.Translation8 = "hello there";
    r.Translation10 = "2000";
  });
  EXPECT_TRUE(TimerArmed(aiwin::kTimerFive));
  EXPECT_EQ(ai.shell.TimerFiveText, "hello there");
  // Timer 5 keeps the delay itself, 2000, and not a number of main timer passes as timer 10 does.
  EXPECT_EQ(ai.shell.TimerFiveCountdown, 2000);
  EXPECT_TRUE(WasLogged("TMR: NO: 5  to input: hello there, in millisec: 2000"));

  Run("f8activatef10millisec", [](CellRecord& r) {
    r.Translation8 = "2070";
    r.Translation10 = "500";
  });
  EXPECT_TRUE(TimerArmed(aiwin::kTimerEleven));
  EXPECT_EQ(ai.shell.TimerElevenCell, "2070");
  EXPECT_TRUE(WasLogged("TMR: NO: 11 activate cell: 2070, in millisec: 500"));

  // Both timers are still armed from the runs above and have to be stopped, or the check that a
  // missing delay arms nothing would fail.
  ui().KillTimer(ai.shell.AiWin, aiwin::kTimerFive);
  ui().KillTimer(ai.shell.AiWin, aiwin::kTimerEleven);
  for (const char* word : {"f8toinputf10millisec", "f8activatef10millisec"}) Run(word);
  EXPECT_FALSE(TimerArmed(aiwin::kTimerFive));
  EXPECT_FALSE(TimerArmed(aiwin::kTimerEleven));
  // The two refusals differ: only the activation word adds its cell number, so each line belongs
  // to one of the words.
  EXPECT_TRUE(WasLogged("TIMER:      error... no value in field 10"));
  EXPECT_TRUE(WasLogged("TIMER:      error... no value in field 10 cell: 2050"));
}

// The word opens two boxes in turn: the question, with field 8 as its text and field 11 as its
// title, and then a warning that shows the number of the button pressed. The space before the
// number comes from NumText.
TEST_F(Words, MessageBoxYesNoShowsTheButtonsNumber) {
  struct Case {
    plat::Answer answer;
    const char* number;
  };
  for (const Case& c : {Case{plat::Answer::No, " 7"}, Case{plat::Answer::Yes, " 6"}, Case{plat::Answer::Cancel, " 2"}}) {
    ui().messageBoxes.clear();
    // One answer is enough for the two boxes, since the word doesn't use what the second returns.
    ui().messageBoxAnswers = {c.answer};
    Run("messageboxyesno", [](CellRecord& r) {
      r.Translation8 = "Go on?";
      r.Translation11 = "Question";
    });
    // This has to be an ASSERT, because the lines below index both boxes and would read past the
    // end if one were missing.
    ASSERT_EQ(ui().messageBoxes.size(), 2u);
    const auto& ask = ui().messageBoxes[0];
    EXPECT_EQ(ask.text, "Go on?");
    EXPECT_EQ(ask.title, "Question");
    EXPECT_EQ(ask.buttons, plat::Buttons::YesNoCancel);
    const auto& told = ui().messageBoxes[1];
    EXPECT_EQ(told.text, c.number);
    EXPECT_EQ(told.title, "Stop...");
    EXPECT_EQ(told.icon, plat::BoxIcon::Warning);
  }
}

// Cell 840 is used only while CurrentSubject is empty. Once that is set, the same word answers
// with it and the text of the cell no longer matters.
TEST_F(Words, ShowSubjectFallsBackToCell840) {
  EditCell(840, [](CellRecord& c) { c.Translation8 = "We have no subject yet."; });
  // The quality of this reply comes from slider 25, where most of the conversation words that set
  // one use slider 17.
  ai.shell.RQSlider[25] = 4;
  Run("showsubject");
  EXPECT_EQ(ToPrint(), "We have no subject yet.");
  EXPECT_EQ(ai.engine.ReplyQuality, 4);
  ai.engine.CurrentSubject = "Cats are the subject.";
  Run("showsubject");
  EXPECT_EQ(ToPrint(), "Cats are the subject.");
}

TEST_F(Words, RQToField11WritesTheSlidersIntoTheCell) {
  // Each slider gets the last digit of its own number, so slider 11 gives 1, slider 20 gives 0 and
  // slider 38 gives 8. A digit that is missing or shifted by one place would show in the expected
  // string.
  for (int s = 11; s <= 38; ++s) ai.shell.RQSlider[s] = static_cast<std::uint8_t>(s % 10);
  Run("rqtof11");
  EXPECT_EQ(Cell(kCell).Translation11.Str(), "rq:1234567890123456789012345678");
}

TEST_F(Words, StopAndStartTheMainTimer) {
  ASSERT_TRUE(TimerArmed(aiwin::kMainTimer));
  // This plays the part of a cycle under way. The word must leave the flag alone, because only the
  // cycle itself may clear it at its end.
  ai.engine.EngineBusy = 1;
  Run("stoptimer");
  EXPECT_FALSE(TimerArmed(aiwin::kMainTimer));
  EXPECT_EQ(ai.shell.HoldMainTimer, 1);
  EXPECT_EQ(ai.engine.EngineBusy, 1);
  // Starting the timer also releases an activation that is still marked as busy, so the flag is
  // set first to see it cleared.
  ai.cells.ActivationBusy = 1;
  Run("starttimer");
  EXPECT_TRUE(TimerArmed(aiwin::kMainTimer));
  EXPECT_EQ(ai.shell.HoldMainTimer, 0);
  EXPECT_EQ(ai.cells.ActivationBusy, 0);
}

// "stoptimer" typed as input: an Enter that a message pump later in the same
// cycle hands over must not start a second cycle on the same input.
TEST_F(Words, StopTimerInACycleKeepsTheCycleBusyToItsEnd) {
  PutWord(kCell, "halt");
  EditCell(kCell, [](CellRecord& c) { c.Translation5 = "stoptimer"; });
  ai.shell.RQSlider[14] = 1;
  // The Parameters stage, bypassed with the RAS slider at 0, lets the
  // waiting messages run: a probe window then presses Enter once the
  // keyword has held the main timer.
  ai.shell.RQSlider[29] = 1;
  // The -1 means that the probe hasn't pressed Enter yet. If it were still there at the end, the
  // cycle would have run no message after the keyword, and the check for 1 would fail.
  int busyAtProbe = -1;
  plat::WindowDesc desc;
  desc.caption = "probe";
  plat::WindowId probe = 0;
  // The handler needs the number of its own window to post to itself. It captures the variable by
  // reference, since the number is assigned only when CreateWindow returns.
  probe = ui().CreateWindow(desc, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind != plat::EventKind::Private || busyAtProbe != -1) return 0;
    // A pump before the keyword stage: wait for the next one.
    if (ai.shell.HoldMainTimer != 1) {
      // The message is used up by each pump, so the probe posts itself a new one until the keyword
      // has set HoldMainTimer.
      ui().PostPrivate(probe, 1, 0, 0);
      return 0;
    }
    // The flag is recorded before Enter is pressed. If that Enter lets more messages run, the
    // handler sees that the value is no longer -1 and returns without pressing again.
    busyAtProbe = ai.engine.EngineBusy;
    ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox);
    return 0;
  });
  Type("halt");
  // The message is posted before the outer Enter, so that it is already waiting when the cycle
  // first lets messages run.
  ui().PostPrivate(probe, 1, 0, 0);
  ClearTraces();
  ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox);
  EXPECT_EQ(busyAtProbe, 1);
  EXPECT_EQ(ai.engine.EngineBusy, 0);
  int inputs = 0;
  // Each comparison adds 1 or 0. A second cycle would log the same input again and make the sum 2.
  for (const auto& line : Logged()) inputs += line == "IN:         halt";
  EXPECT_EQ(inputs, 1);
}

// Fast scripts: the keyword loads the script and holds the main timer; each
// tick of timer 4 runs a line.
class FastScripts : public KeywordsTest {
 protected:
  // Field 8 gets the bare file name, and the word looks for it in the scripts folder.
  void Script(const std::vector<std::string>& lines) {
    ASSERT_TRUE(common::WriteLines(t.Path("scripts/lamp.txt"), lines));
    Run("fastscript", [](CellRecord& c) { c.Translation8 = "lamp.txt"; });
  }

  // A tick of timer 4 as the main window's handler runs it.
  void Tick4() {
    // The timer is stopped before the line runs, so finding it armed after a tick means that
    // FastScript itself armed it for another one.
    ui().KillTimer(ai.shell.AiWin, aiwin::kFastScriptTimer);
    FastScript(ai);
  }
};

// The lines are counted from 1, so Lines[98] is the last one filled and Lines[99] stays empty for
// a script of 150 lines. Index is still 0, because loading runs no line: the first one waits for
// the first tick.
TEST_F(FastScripts, TheFirst98LinesOfTheScriptAreLoaded) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 150; ++n) lines.push_back("line " + std::to_string(n));
  Script(lines);
  const FastScriptQueue& queue = ai.kw.FastScriptLines;
  EXPECT_EQ(queue.Lines[1], "line 1");
  EXPECT_EQ(queue.Lines[98], "line 98");
  EXPECT_EQ(queue.Lines[99], "");
  EXPECT_EQ(queue.Index, 0);
  EXPECT_EQ(ai.kw.SendToCreateAReply02, ai.StartFolder + "scripts\\lamp.txt");
  EXPECT_FALSE(TimerArmed(aiwin::kMainTimer));
  EXPECT_TRUE(TimerArmed(aiwin::kFastScriptTimer));
  EXPECT_EQ(ai.shell.HoldMainTimer, 1);
}

// Field 9 takes a path, unlike the file name in field 8. The script timer starts even though the
// file can't be opened, and it is the tick on the empty queue that lets the main timer run again.
// Without that tick the main timer would stay held.
TEST_F(FastScripts, AMissingScriptIsToldAndTheQueueRunsOut) {
  Run("fastscript", [](CellRecord& c) { c.Translation9 = "scripts/none.txt"; });
  EXPECT_TRUE(WasLogged("FS:         problem opening Fast Script file: scripts/none.txt"));
  EXPECT_TRUE(TimerArmed(aiwin::kFastScriptTimer));
  Tick4();
  EXPECT_EQ(ai.shell.HoldMainTimer, 0);
  EXPECT_TRUE(TimerArmed(aiwin::kMainTimer));
}

// Field 2 with 11 switches board output 1 on and with 21 switches it off. The script takes one
// tick for each line, then one for the input queued meanwhile, and a last one that finds nothing
// left, starts the main timer and empties the queue.
TEST_F(FastScripts, LinesSwitchBoardOutputsAtTheirTickThenTheMainTimerRuns) {
  PutWord(2060, "lamp on");
  EditCell(2060, [](CellRecord& c) { c.Translation2 = 11; });
  PutWord(2061, "lamp off");
  EditCell(2061, [](CellRecord& c) { c.Translation2 = 21; });
  Script({"timer:250", "lamp on", "lamp off"});
  Tick4();
  EXPECT_EQ(ai.kw.FastScriptInterval, 250);
  // The timing line goes through the same lookup as the others. No cell holds that text, so the
  // log says it wasn't found although the interval was set.
  EXPECT_TRUE(WasLogged("FS:         line: 1, text: timer:250, NOT found in TF, "));
  Tick4();
  EXPECT_TRUE(t.mem.board.DigitalOutput(1));
  // An input queued meanwhile runs as the next line and stays queued.
  ai.shell.PutInInput = "lamp on";
  // This tick still runs the script's own "lamp off". The queued "lamp on" moves to the second
  // slot and gets its turn at the next tick.
  Tick4();
  EXPECT_FALSE(t.mem.board.DigitalOutput(1));
  EXPECT_EQ(ai.shell.PutInInputTwo, "lamp on");
  EXPECT_EQ(ai.shell.PutInInput, "");
  Tick4();
  EXPECT_TRUE(t.mem.board.DigitalOutput(1));
  EXPECT_TRUE(TimerArmed(aiwin::kFastScriptTimer));
  Tick4();
  EXPECT_FALSE(TimerArmed(aiwin::kFastScriptTimer));
  EXPECT_TRUE(TimerArmed(aiwin::kMainTimer));
  EXPECT_EQ(ai.shell.HoldMainTimer, 0);
  EXPECT_EQ(ai.kw.FastScriptLines.Lines[1], "");
}

TEST_F(FastScripts, ATimingLineWithoutANumberGives500) {
  for (const char* line : {"timer:0", "timer:abc"}) {
    // Starting from 7 shows that 500 is written for both lines. A zero and a text that isn't a
    // number are treated alike.
    ai.kw.FastScriptInterval = 7;
    Script({line, "more"});
    Tick4();
    EXPECT_EQ(ai.kw.FastScriptInterval, 500) << line;
  }
}

}  // namespace
