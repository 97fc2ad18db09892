// The idle housekeeping of a main-timer pass: quick steps on every pass (the
// board's counters and test ramp, the song clock, the file feed, alarms, the
// mood, messaging, the NNE timer cells) and, every few idle passes as the
// "Timer loop" setting says, a longer periodic block.
#include <algorithm>
#include <climits>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "messaging/messaging.h"
#include "mind/mind.h"
#include "platform/board.h"
#include "senses/senses.h"
#include "shell/settings_window_ids.h"
#include "shell/shell.h"

namespace {

const plat::Rgb kLampLit = plat::MakeRgb(0, 255, 0);
const plat::Rgb kRed = plat::MakeRgb(255, 0, 0);

// The "Timer loop" setting, read as a number each time it is used.
double TimerLoop(Mind& ai) { return common::TextToNumber(ai.shell.TimerLoopText); }

// The song clock: the time left and played, and the end of the song.
void SongClock(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  se.MCIReturnText = MCISendString(ai, "status mymp3 position");
  sh.SongRemaining = common::RoundToInt32(se.SongLengthMs - common::TextToNumber(se.MCIReturnText));
  if (se.StopSongAtNext == 1) sh.PlaylistKick = 0;
  // A position past the length ends the song too: the player's clock may
  // step over the exact end.
  if (sh.SongRemaining <= 0) {
    sh.PlaylistKick = 1;
    sh.IdleCounter = 0;
    se.SongOn = 0;
  }
  sh.SongTimeText = MsToMinSec(ai, common::NumText(static_cast<long long>(sh.SongRemaining)));
  ai.engine.MiscVar = sh.SongTimeText + " : " + MsToMinSec(ai, se.MCIReturnText);
  sh.ProcessCounters[24] = common::RoundToInt32(common::TextToNumber(sh.SongTimeText));
  sh.SongTimeText = MsToMinSec(ai, se.MCIReturnText);
  sh.ProcessCounters[25] = common::RoundToInt32(common::TextToNumber(sh.SongTimeText));
  if (sh.SettingsOpen == 1 && ControlReady(ai, sh.SettingsWin, setwin::kPositionBar)) {
    const std::string position = MCISendString(ai, "status mymp3 position");
    ai.os.ui.SetValue(sh.SettingsWin, setwin::kPositionBar, common::RoundToInt32(common::TextToNumber(position)));
  }
  StatusText(ai, ai.engine.MiscVar);
  if (sh.SmallDisplay == 1) PrintOnAiWin(ai, 9, 14, sh.SongTimeText + " ", sh.TextColour);
}

void DownloadNotice(Mind& ai) {
  Shell& sh = ai.shell;
  if (ai.kw.DownloadState == 0 || sh.SmallDisplay == 1) return;
  if (ai.engine.TimerLoopMinusOne == 0) {
    StatusText(ai, "Downloading file...");
    return;
  }
  StatusText(ai, "Downloading file...countdown to file check:" + common::NumText(TimerLoop(ai) - sh.IdleCounter));
}

// One board counter: its count into the process counters and, while the
// counters activate cells, into its cell.
void BoardCounter(Mind& ai, int counter, const std::string& caller) {
  Shell& sh = ai.shell;
  const int32_t count = ai.os.board.ReadCounter(counter);
  if (count != 0 || sh.IdleCounter > TimerLoop(ai)) sh.ProcessCounters[153 + counter] = count;
  if (ai.senses.DigitalInActivate != 1 || count == 0) return;
  ai.os.board.ResetCounter(counter);
  CountersToCells(ai);
  NNActivateCell(ai, 1153 + counter, caller);
}

void Board(Mind& ai) {
  Shell& sh = ai.shell;
  BoardCounter(ai, 1, "StuffOnTimer");
  BoardCounter(ai, 2, "StuffOnTimer...DInActivate");
  // The test ramp: 20, 40 ... 240, 0, 20 ... while no cells drive the outputs.
  if (sh.AnalogRamp > 230) sh.AnalogRamp = -20;
  sh.AnalogRamp += 20;
  if (ai.senses.AnalogueOutSwitch != 0) return;
  ai.os.board.OutputAnalogChannel(1, sh.AnalogRamp);
  ai.os.board.OutputAnalogChannel(2, sh.AnalogRamp);
}

void PeriodicPictures(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  if (sh.ImageWindowShown == 1) {
    if (sh.SmallDisplay != 1 && sh.ImageWindowOn == 1) {
      RedrawImageWindow(ai);
      if (se.FaceOn == 1) DrawAiFace(ai, "", 110, 110);
    } else {
      DrawPictureStretched(ai, sh.AiWin, aiwin::kCanvas, se.ImageWinPicture, 5, 32, 95, 67);
    }
  }
  if (sh.StatsShown != 0) ShowStats(ai);
}

void PeriodicBlock(Mind& ai) {
  Shell& sh = ai.shell;
  Engine& en = ai.engine;
  SaveBrain(ai);
  // The UDP peer did not answer a question in time: the fallback reply goes.
  if (en.WaitForLMReply == 1) {
    en.WaitForLMReply = 0;
    en.ToPrint = ReadCellCopy(ai, 828).Translation8;
    en.SendOutput = en.ToPrint;
    DoUDP(ai);
  }
  // While a song plays the status line belongs to its clock: the notice waits.
  if (ai.senses.SongOn != 1) {
    if (!ai.log.PendingNotice.empty()) StatusText(ai, ai.log.PendingNotice);
    ai.log.PendingNotice.clear();
  }
  sh.IdleCounter = 0;
  if (sh.SetInputFocus == 1) FocusInputBox(ai);
  if (sh.TooltipShown != 0) {
    if (sh.TooltipsWin != 0 && ai.os.ui.WindowExists(sh.TooltipsWin))
      ai.os.ui.Show(sh.TooltipsWin, plat::ShowMode::Hide);
    sh.TooltipShown = 0;
  }
  if (sh.PlaylistKick == 1) {
    Trace(ai, "Play list Kickstart activated...");
    ai.senses.SongOn = 1;
    SongFinished(ai);
  }
  // The first four blocks after an input redraw the picture under the stats.
  ++sh.ProcessCounters[147];
  if (sh.ProcessCounters[147] < 5) PeriodicPictures(ai);
  if (ai.gen.SixPLearnOn == 1) {
    if (sh.SmallDisplay == 1) {
      DrawLamp(ai, 230, kLampLit, kRed);
    } else {
      sh.PassX = sh.RQSlider[9] == 1 ? 27 : 5;
      PrintOnAiWin(ai, sh.PassX, 0, "6PL... ", sh.TextColour);
    }
    NNETFWordsFind(ai);
  }
  DateTimeVars(ai);
  if (sh.SCLearning == 1) PTTISTMOTPTOM(ai);
  if (ai.kw.NNEOnTimerLoop == 1) NNActivateCell(ai, 1507, "StuffOnTimer...NNEOnTimerLoop");
  BrainCellErrors(ai);
}

// The mood step: a remark of the mood that differs from the last one.
void MoodStep(Mind& ai) {
  Shell& sh = ai.shell;
  Engine& en = ai.engine;
  if (en.MoodCount <= TimerLoop(ai) / 2) {
    ++en.MoodCount;
    return;
  }
  MoodIndicator(ai);
  if (en.ToPrint == sh.LastIdleRemark) MoodIndicator(ai);
  if (en.ToPrint == sh.LastIdleRemark) en.ToPrint.clear();
  sh.LastIdleRemark = en.ToPrint;
  en.MoodCount = 0;
}

// A text produced while idle is recorded but never said.
void DropIdleReply(Mind& ai) {
  Engine& en = ai.engine;
  if (en.ToPrint.empty()) return;
  en.ToPrintTrace[2] = en.ToPrint;
  en.SayPrintFrom = "Message DS...DISABLE IN RiV012i";
  Trace(ai, "SayPrintFrom: " + en.SayPrintFrom);
  en.ToPrint.clear();
}

void MessagingStep(Mind& ai) {
  Shell& sh = ai.shell;
  ai.engine.SendWindowDone = 1;
  if (sh.EnableUDP == 1) {
    DoUDP(ai);
  } else if (sh.LearnSwitch[7] == 1) {
    RecvIt(ai);
  }
  ai.engine.SendWindowDone = 0;
}

// The stand-by for a missed timer 10: its cell is activated when the pass
// countdown has run out.
void F7TimerCheck(Mind& ai) {
  Shell& sh = ai.shell;
  const double cell = common::TextToNumber(sh.TimerTenCell);
  if (cell <= 1) return;
  const int32_t before = sh.TimerTenCountdown;
  sh.TimerTenCountdown = before == INT32_MIN ? INT32_MIN : before - 1;
  if (before >= 0) return;
  sh.TimerTenCountdown = 0;
  Scrole(ai, "TMR: NO: 10 F7TimerCheck activating cell: " + sh.TimerTenCell);
  sh.TimerTenCell.clear();
  NNActivateCell(ai, common::RoundToInt32(cell), "StuffOnTimer...NNEOnTimer");
}

}  // namespace

void StuffOnTimer(Mind& ai) {
  Shell& sh = ai.shell;
  Engine& en = ai.engine;
  if (ai.log.OverloadCount > 3) Scrole(ai, "THE AI HAS BECOME UNSTABLE AND MAY CRASH PLEASE RESTART THE AI");
  CountersToCells(ai);
  NNEEventActivate(ai);
  ai.senses.WSBState = 2;
  if (ai.senses.SongOn == 1) SongClock(ai);
  DownloadNotice(ai);
  if (sh.AiWinHidden != 1 && sh.InputFocusOption == 1) FocusInputBox(ai);
  if (ai.cells.NNRetrain == 1) NNTrain(ai);
  if (sh.USBBoardOn == 1) Board(ai);
  // A pass that handles input neither feeds the file nor counts towards the
  // periodic block.
  if (en.AiInput.empty()) {
    FileToInputTick(ai);
    if (sh.IdleCounter > TimerLoop(ai)) {
      PeriodicBlock(ai);
    } else {
      ++sh.IdleCounter;
    }
  }
  if (common::RoundHalfEven(static_cast<double>(sh.MainTimerMs) * TimerLoop(ai)) > 50) AlarmTick(ai);
  MoodStep(ai);
  DropIdleReply(ai);
  MessagingStep(ai);
  if (ai.senses.DigitalOutSwitch == 1) DigitalOutFromCell(ai);
  if (ai.senses.AnalogueOutSwitch == 1) AnalogueOutFromCells(ai);
  if (ai.kw.NNEOnTimer == 1) NNActivateCell(ai, 1505, "StuffOnTimer...NNEOnTimer");
  DownloadStatusAfterWorker(ai);
  F7TimerCheck(ai);
  RetryTrainingMoves(ai);
}
