// The main window's handler: the main pass, the window timers, the buttons
// and boxes, the close paths and the window-message channel.
#include <deque>
#include <string>

#include "common/common.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/aiwin_test.h"
#include "shell/shell.h"

namespace {

// Drives the main window's handler on a simulated desktop whose clock moves only when a test
// advances it. A test sets fields of the shell state, makes one event happen (a timer running out,
// a click, a notification, a close or a text on the channel) and then reads the outcome from the
// shared state, the scroll line, the control texts and the set of armed timers. Because the
// handler re-arms or stops its own timers, whether a timer is still armed afterwards is often the
// result being tested. Settings that shape the window are set before it is reopened.
class MainWindow : public AiWinTest {
 protected:
  // Arms the timer and lets it fire once.
  void Fire(int timer, int ms = 1000) {
    // The clock moves by exactly the timer's interval, so the timer runs out once; a timer the
    // handler re-arms then starts counting from that moment.
    ui.SetTimer(win, timer, ms);
    ui.AdvanceTime(ms);
  }

  std::string LastScrollLine() const { return ai.log.PreviousScroleLine; }
  // The channel finds its window by this text, so it has to match the window's title exactly.
  std::string Caption() const { return sh.AiName + " - " + sh.VersionLabel; }
};

// The leading number of the text counts, rounded half to even: 499.5 and 500.5 both give 500. Text
// without a number, or a value out of range, falls back to 3000; 60000 is the largest accepted
// value.
TEST_F(MainWindow, MainPassTakesItsIntervalFromTheTimerText) {
  const std::pair<const char*, int32_t> cases[] = {
      {"2500", 2500}, {"100", 3000}, {"-2500", 3000}, {"words", 3000},
      {"", 3000},     {"499.5", 500}, {"500.5", 500}, {" 800ms", 800},
      {"60000", 60000}, {"60001", 3000}, {"86400000", 3000}, {"99999999999", 3000},
  };
  for (auto [text, interval] : cases) {
    sh.TimerText = text;
    Fire(1);
    EXPECT_EQ(sh.MainTimerMs, interval) << text;
    EXPECT_TRUE(ui.TimerArmed(win, 1)) << text;
    // Stops the timer that the pass has just re-armed, so each row starts without one.
    ui.KillTimer(win, 1);
  }
}

TEST_F(MainWindow, MainPassRearmsTimerOneWithTheNewInterval) {
  sh.TimerText = "2500";
  Fire(1);
  // A new text does not touch the interval already running: the 2500 ms are waited out first, and
  // only the pass at their end reads 4000.
  sh.TimerText = "4000";
  ui.AdvanceTime(2499);
  EXPECT_EQ(sh.MainTimerMs, 2500);
  ui.AdvanceTime(1);
  EXPECT_EQ(sh.MainTimerMs, 4000);
}

TEST_F(MainWindow, MainPassLeavesTimerOneStoppedWhileHeldOrWhenRunHasDropped) {
  sh.HoldMainTimer = 1;
  Fire(1);
  EXPECT_FALSE(ui.TimerArmed(win, 1));
  // The pass obeys the hold but does not clear it; whoever set it has to release it.
  EXPECT_EQ(sh.HoldMainTimer, 1);

  sh.HoldMainTimer = 0;
  sh.Run = 0;
  // With Run at 0 the pass must leave before it stamps its time, so an unchanged PassTime shows
  // that it did not go through to the end.
  const std::string before = sh.PassTime;
  Fire(1);
  EXPECT_FALSE(ui.TimerArmed(win, 1));
  EXPECT_EQ(sh.PassTime, before);
}

TEST_F(MainWindow, MainPassSwitchesAutomaticInputWithTheQueuedWords) {
  sh.PutInInput = "autoinputoff";
  Fire(1);
  EXPECT_EQ(sh.AutoInputOff, 1);
  sh.PutInInput = "AutoInputOn";  // case counts
  Fire(1);
  EXPECT_EQ(sh.AutoInputOff, 1);
  // Empties the input box, so that the last pass does not start with text left in it.
  ui.SetText(win, aiwin::kInputBox, "");
  sh.PutInInput = "autoinputon";
  Fire(1);
  EXPECT_EQ(sh.AutoInputOff, 0);
}

TEST_F(MainWindow, MainPassEndsWithTheTimeOfDayAndTheInputBoxFocused) {
  sh.InputFocusOption = 1;
  ui.Focus(win, aiwin::kOutputBox);
  sh.PassTime = "01:02:03";
  // Fire adds its one second to this clock, hence 07:08:10 below and not 07:08:09.
  t.mem.clock.SetNow({2024, 5, 6, 7, 8, 9});
  Fire(1);
  EXPECT_EQ(sh.PreviousPassTime, "01:02:03");
  EXPECT_EQ(sh.PassTime, "07:08:10");
  EXPECT_EQ(ui.FocusedControl(win), aiwin::kInputBox);
}

// One text for timer 5, the line it must log, and what must then stand in the input queue.
struct TimerFiveCase {
  std::string text;
  std::string line;
  std::string queued;
};

// The leading number decides: 812abc counts as cell 812, while a text whose number is 0 or missing
// is queued as input. The text is used up either way.
TEST_F(MainWindow, TimerFiveActivatesACellOrQueuesASentence) {
  const TimerFiveCase cases[] = {
      {"812", "TMR: NO: 5  at 0, activating cell: 812", ""},
      {"812abc", "TMR: NO: 5  at 0, activating cell: 812abc", ""},
      {"hello there", "TMR: NO: 5  at 0, to input: hello there", "hello there"},
      {"0", "TMR: NO: 5  at 0, to input: 0", "0"},
      {"", "TMR: NO: 5  at 0, to input: ", ""},
  };
  for (const TimerFiveCase& c : cases) {
    // Cleared for each row, since otherwise the last row, which queues nothing, would still find
    // the "0" of the row before.
    sh.PutInInput.clear();
    ai.log.PreviousScroleLine.clear();
    sh.TimerFiveText = c.text;
    Fire(5);
    EXPECT_EQ(LastScrollLine(), c.line) << c.text;
    EXPECT_EQ(ai.log.LogText[4], c.line) << c.text;
    EXPECT_EQ(sh.PutInInput, c.queued) << c.text;
    EXPECT_EQ(sh.TimerFiveText, "") << c.text;
    EXPECT_FALSE(ui.TimerArmed(win, 5)) << c.text;
  }
}

TEST_F(MainWindow, TimerFiveCountdownRunsOutOnTheMainPasses) {
  // Idle passes, so that no intake writes the log texts.
  sh.AutoInputOff = 1;
  sh.TimerText = "3000";
  sh.TimerFiveText = "812";
  sh.TimerFiveCountdown = 5000;
  Fire(1, 3000);
  // A pass takes its 3000 ms off the countdown: 5000 leaves 2000, and the next pass brings it
  // below zero, which triggers the text.
  EXPECT_EQ(sh.TimerFiveCountdown, 2000);
  EXPECT_EQ(sh.TimerFiveText, "812");
  ui.AdvanceTime(3000);
  EXPECT_EQ(sh.TimerFiveText, "");
  EXPECT_EQ(ai.log.LogText[4], "TimerFiveCheck triggered...");
}

// countdownAfter is what remains of the timer 10 countdown, which is checked for timer 11 too.
struct DelayedCase {
  int timer;
  std::string text;
  std::string line;
  std::string textAfter;
  int32_t countdownAfter;
};

// The line is logged before it is known whether the cell is usable. Texts such as 1, -20 and abc
// are refused and stay in their field; an accepted cell is cleared, so that it can't run twice.
TEST_F(MainWindow, TimersTenAndElevenActivateTheirCellOnce) {
  const DelayedCase cases[] = {
      {10, "905", "TMR: NO: 10 at 0, activating cell: 905", "", 0},
      {10, "1", "TMR: NO: 10 at 0, activating cell: 1", "1", 7},
      {10, "-20", "TMR: NO: 10 at 0, activating cell: -20", "-20", 7},
      {11, "1200", "TMR: NO: 11 at 0, activating cell: 1200", "", 7},
      {11, "abc", "TMR: NO: 11 at 0, activating cell: abc", "abc", 7},
  };
  for (const DelayedCase& c : cases) {
    std::string& text = c.timer == 10 ? sh.TimerTenCell : sh.TimerElevenCell;
    text = c.text;
    // A value other than 0 makes a reset visible: timer 10 clears it with an accepted cell, timer
    // 11 leaves it alone.
    sh.TimerTenCountdown = 7;
    ai.log.PreviousScroleLine.clear();
    Fire(c.timer);
    EXPECT_EQ(LastScrollLine(), c.line);
    EXPECT_EQ(text, c.textAfter) << c.line;
    EXPECT_EQ(sh.TimerTenCountdown, c.countdownAfter) << c.line;
    EXPECT_FALSE(ui.TimerArmed(win, c.timer)) << c.line;
  }
}

TEST_F(MainWindow, OtherTimers) {
  ai.senses.DigitalInHold = 1;
  Fire(7);
  EXPECT_EQ(ai.senses.DigitalInHold, 0);
  EXPECT_TRUE(ui.TimerArmed(win, 7));  // it keeps firing
  for (int timer : {3, 4, 8}) {
    Fire(timer);
    EXPECT_FALSE(ui.TimerArmed(win, timer)) << timer;
  }
  // Timer 3 does more when an append is waiting: it moves the text to the status bar and ends the
  // mode.
  ai.editor.TagAppendMode = 1;
  ai.editor.TagAppendText = "<tag>";
  Fire(3);
  EXPECT_EQ(ai.editor.TagAppendMode, 0);
  EXPECT_EQ(ui.Text(win, aiwin::kStatusBar), "<tag>");
}

TEST_F(MainWindow, ChannelCollectsTextsWhileReceivingIsOn) {
  // The send succeeds although receiving is off; the text is simply not collected.
  EXPECT_TRUE(t.mem.channel.SendText(Caption(), "ignored"));
  EXPECT_EQ(ai.msg.incoming_message, "");

  sh.LearnSwitch[7] = 1;
  t.mem.channel.SendText(Caption(), "first");
  EXPECT_EQ(ai.msg.incoming_message, "first");
  t.mem.channel.SendText(Caption(), "second");
  // The start of a new text pushes the one collected before into the waiting list, so the newest
  // is never in that list.
  EXPECT_EQ(ai.msg.PendingWindowMessages, std::deque<std::string>({"first"}));
  EXPECT_EQ(ai.msg.incoming_message, "second");
  t.mem.channel.SendText(Caption(), "third");
  EXPECT_EQ(ai.msg.PendingWindowMessages, std::deque<std::string>({"first", "second"}));
  EXPECT_EQ(ai.msg.incoming_message, "third");

  // Only the low 8 bits count, and a character 0 adds nothing.
  ui.SendPrivate(win, plat::kCharMessage, 1, 0x141);
  ui.SendPrivate(win, plat::kCharMessage, 1, 0x200);
  // 0x141 keeps 0x41, the letter A, and 0x200 keeps 0. Lone characters go on the end of the
  // current text and do not start a new one.
  EXPECT_EQ(ai.msg.incoming_message, "thirdA");
}

TEST_F(MainWindow, ChannelKeepsTheFirst200Characters) {
  sh.LearnSwitch[7] = 1;
  std::string text;
  for (int i = 0; i < 250; ++i) text += static_cast<char>('a' + i % 26);
  t.mem.channel.SendText(Caption(), text);
  EXPECT_EQ(ai.msg.incoming_message, text.substr(0, 200));
  // An empty text does not push the collected one out.
  t.mem.channel.SendText(Caption(), "");
  t.mem.channel.SendText(Caption(), "next");
  EXPECT_EQ(ai.msg.PendingWindowMessages, std::deque<std::string>({text.substr(0, 200)}));
  EXPECT_EQ(ai.msg.incoming_message, "next");
}

TEST_F(MainWindow, AFloodOfTextsDropsTheOldestWithALogLine) {
  sh.LearnSwitch[7] = 1;
  t.ai.log.DebugMode = 1;
  for (int i = 1; i <= 300; ++i) t.mem.channel.SendText(Caption(), "text " + std::to_string(i));
  // Sixteen wait for their polls, besides the newest being collected.
  ASSERT_EQ(ai.msg.PendingWindowMessages.size(), 16u);
  // Of 300 texts, number 300 is being collected and 284 to 299 wait, which leaves 1 to 283
  // dropped, oldest first.
  EXPECT_EQ(ai.msg.PendingWindowMessages.front(), "text 284");
  EXPECT_EQ(ai.msg.incoming_message, "text 300");
  EXPECT_EQ(t.TracesOf("Scrole...WIN: RX:    too many texts waiting, dropped: ").size(), 283u);
  EXPECT_EQ(t.TracesOf("Scrole...WIN: RX:    too many texts waiting, dropped: ").front(), "text 1");
}

// The line it scrolls comes before the window is placed: the window still
// opens where it was kept.
TEST_F(MainWindow, AChannelThatCanNotOpenIsLoggedAndTheWindowKeepsItsPlace) {
  t.ai.log.DebugMode = 1;
  t.mem.channel.listenProblems[Caption()] = "the folder /tmp/x belongs to user 65534, not to this user (0)";
  sh.WinX = 1124;
  sh.WinY = 40;
  sh.WinWidth = 630;
  // The window reads its place and opens its channel while it is created, so the problem and the
  // place must be set before this.
  Reopen();
  EXPECT_EQ(t.TracesOf("Scrole...WIN:        window messages can't reach this Ai: "),
            std::vector<std::string>{"the folder /tmp/x belongs to user 65534, not to this user (0)"});
  const plat::WindowPlace place = ui.Placement(win);
  EXPECT_EQ(place.x, 1124);
  EXPECT_EQ(place.y, 40);
  EXPECT_EQ(place.width, 630);
}

TEST_F(MainWindow, CloseBoxEndsTheRunOrGoesToTheTray) {
  ui.RequestClose(win);
  EXPECT_EQ(sh.Run, 0);
  EXPECT_EQ(ai.senses.WSBClose, 1);
  EXPECT_TRUE(ui.WindowExists(win));  // the shutdown closes it

  // Undoes the first close, so that the second half shows what the tray option alone changes.
  sh.Run = 1;
  ai.senses.WSBClose = 0;
  sh.SendToTray = 1;
  sh.TrayIconFile = t.Path("image/VeskAiIcon.ico");
  ui.RequestClose(win);
  EXPECT_EQ(sh.Run, 1);
  EXPECT_EQ(ai.senses.WSBClose, 0);
  EXPECT_EQ(sh.TrayRequest, 1);
  EXPECT_EQ(sh.AiWinHidden, 1);
  EXPECT_FALSE(ui.IsVisible(win));
  EXPECT_TRUE(ui.tray.shown);
}

// A left press on a free spot of either display lets the user drag the
// window; the right button does not.
TEST_F(MainWindow, LeftPressOnAFreeSpotDragsTheWindow) {
  for (int32_t small : {0, 1}) {
    sh.SmallDisplay = small;
    Reopen();
    ui.drags.clear();
    // The last argument is the button: 2 is the right one, 1 the left.
    ui.Mouse(win, plat::EventKind::MouseDown, 60, 8, 2);
    EXPECT_TRUE(ui.drags.empty()) << small;
    ui.Mouse(win, plat::EventKind::MouseDown, 60, 8, 1);
    EXPECT_EQ(ui.drags, std::vector<plat::WindowId>{win}) << small;
  }
}

TEST_F(MainWindow, SmallDisplayButtons) {
  sh.SmallDisplay = 1;
  Reopen();
  EXPECT_EQ(ui.Placement(win).width, 280);
  EXPECT_EQ(ui.Placement(win).height, 140);

  ui.Click(win, aiwin::kButtonMinimise);
  EXPECT_TRUE(ui.IsMinimised(win));

  sh.SendToTray = 1;
  ui.Click(win, aiwin::kButtonX);
  EXPECT_EQ(sh.Run, 1);
  EXPECT_EQ(sh.AiWinHidden, 1);

  sh.SendToTray = 0;
  // The click before hid the window in the tray, so it is shown again before the button is used
  // with the tray option off.
  ui.Show(win, plat::ShowMode::Normal);
  ui.SendNotify(win, aiwin::kButtonX, plat::Notify::FocusGained);  // any notification
  EXPECT_EQ(sh.Run, 0);
  EXPECT_EQ(ai.senses.WSBClose, 1);
}

TEST_F(MainWindow, DestroyingTheWindowEndsTheRunButARebuildDoesNot) {
  ui.SetTimer(win, 1, 3000);
  // The rebuild destroys the old window and stores a new one in sh.AiWin, so win is stale from
  // here on. Timer 1 has to be carried over, or the main pass would stop for good.
  RebuildAiWin(ai);
  EXPECT_EQ(sh.Run, 1);
  EXPECT_FALSE(ui.WindowExists(win));
  ASSERT_TRUE(ui.WindowExists(sh.AiWin));
  EXPECT_TRUE(ui.TimerArmed(sh.AiWin, 1));

  ui.DestroyWindow(sh.AiWin);
  EXPECT_EQ(sh.Run, 0);
}

TEST_F(MainWindow, EditingTheOutputBoxStopsTheMainCycleUntilEnter) {
  ui.SetTimer(win, 1, 3000);
  ui.SendNotify(win, aiwin::kOutputBox, plat::Notify::FocusGained);
  EXPECT_FALSE(ui.TimerArmed(win, 1));
  EXPECT_EQ(sh.OutputEdited, 1);
  EXPECT_EQ(ui.Text(win, aiwin::kStatusBar), "Timer stopped to enable edit, press OK or ENTER to restart...");
  ui.SendNotify(win, aiwin::kInputBox, plat::Notify::FocusGained);
  // Moving the focus away does not end the edit; the flag holds until Enter.
  EXPECT_EQ(sh.OutputEdited, 1);
  ui.PressEnter(win, aiwin::kOutputBox);
  EXPECT_EQ(sh.OutputEdited, 0);
}

TEST_F(MainWindow, ButtonsOfTheFullDisplay) {
  // "OK" first ends a running 6P search.
  ai.gen.NNE6PDone = 0;
  ui.Click(win, aiwin::kButtonOK);
  EXPECT_EQ(ai.gen.NNE6PDone, 1);
  // "B" shows and hides the Brain editor.
  ai.editor.EditorShown = 1;
  ui.Click(win, aiwin::kButtonB);
  EXPECT_EQ(ai.editor.EditorShown, 0);
  ui.Click(win, aiwin::kButtonB);
  EXPECT_EQ(ai.editor.EditorShown, 1);
}

TEST_F(MainWindow, PauseAndResumeTheSong) {
  // Stands for a song that is playing: pausing must stop timer 2, and resuming must arm it again.
  // The same call does both, going by SongPaused.
  ui.SetTimer(win, 2, 60000);
  Mp3PauseResume(ai);
  EXPECT_EQ(sh.SongPaused, 1);
  EXPECT_FALSE(ui.TimerArmed(win, 2));
  Mp3PauseResume(ai);
  EXPECT_EQ(sh.SongPaused, 0);
  EXPECT_TRUE(ui.TimerArmed(win, 2));
}

}  // namespace
