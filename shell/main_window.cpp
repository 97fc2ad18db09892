// The main window's handler. Timer 1 is the program's main cycle, one pass
// per tick; timers 2 to 11 carry the delayed actions that other routines arm;
// the handler also serves the window's buttons and boxes, its close request
// and destruction, and collects the texts of the window-message channel.
#include <algorithm>
#include <climits>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "braineditor/braineditor.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/date_text.h"
#include "senses/senses.h"
#include "shell/shell.h"

namespace {

using aiwin::kClipboardTimer, aiwin::kDigitalInTimer, aiwin::kFastScriptTimer, aiwin::kMainTimer,
    aiwin::kSongTimer, aiwin::kTagAppendTimer, aiwin::kTalkFaceTimer, aiwin::kTimerEleven, aiwin::kTimerFive,
    aiwin::kTimerTen;

constexpr int32_t kPictureButtonCell = 26;
constexpr size_t kIncomingMax = 200;
// Window texts that wait for their polls at most, and how much of a dropped
// one its log line shows.
constexpr size_t kWaitingTextsMax = 16;
constexpr size_t kDroppedShown = 60;

void StopTimer(Mind& ai, int id) { ai.os.ui.KillTimer(ai.shell.AiWin, id); }

// What timer 5 does: activate the cell its text names, or queue the text as
// a sentence.
void TimerFiveAction(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.TimerFiveText.empty()) return;
  if (common::TextToNumber(sh.TimerFiveText) != 0) {
    const int32_t cell = TextToInt32(sh.TimerFiveText);
    sh.TimerFiveText.clear();
    NNActivateCell(ai, cell, "timer 5");
  } else {
    QueueInput(ai, sh.TimerFiveText);
    sh.TimerFiveText.clear();
  }
}

void PostDeferredEnter(Mind& ai) {
  ai.os.ui.Post(ai.shell.AiWin, plat::Event{.kind = plat::EventKind::Private, .msg = aiwin::kDeferredEnterMessage});
}

void MainPass(Mind& ai) {
  Shell& sh = ai.shell;
  StopTimer(ai, kMainTimer);
  sh.MainTimerMs = MainTimerFromText(sh.TimerText);
  if (!sh.TimerFiveText.empty()) {
    sh.TimerFiveCountdown = static_cast<int32_t>(
        std::max<long long>(INT32_MIN, static_cast<long long>(sh.TimerFiveCountdown) - sh.MainTimerMs));
    if (sh.TimerFiveCountdown < 0) {
      TimerFiveAction(ai);
      ai.log.LogText[4] = "TimerFiveCheck triggered...";
    }
  }
  if (sh.USBBoardOn == 1) {
    ReadDigitalInputs(ai);
    ReadAnalogInputs(ai);
  }
  if (sh.PutInInput == "autoinputoff") sh.AutoInputOff = 1;
  if (sh.PutInInput == "autoinputon") sh.AutoInputOff = 0;
  // With automatic input off the intake still runs: it leaves a typed line
  // in the box until its Enter, and takes what else waits (a line queued or
  // handed in from outside, an Enter that came while the last cycle ran) as
  // it comes. Skipping it, a window message that came beside another was
  // lost and a queued line stood in the box for good.
  Timer1Input(ai);
  ai.engine.AiInput.clear();
  // Something in the pass asked to stop: no more passes, the shutdown follows.
  if (sh.Run == 0) return;
  if (sh.AiWinHidden != 1 && sh.InputFocusOption == 1 && ControlReady(ai, sh.AiWin, aiwin::kInputBox))
    ai.os.ui.Focus(sh.AiWin, aiwin::kInputBox);
  sh.PreviousPassTime = sh.PassTime;
  sh.PassTime = TimeOfDay(ai);
  if (sh.HoldMainTimer != 1) {
    ai.os.ui.SetTimer(sh.AiWin, kMainTimer, NextPassMs(ai));
    if (ai.senses.WSBOpen == 4) OpenWSB(ai);
    sh.HoldMainTimer = 0;
  } else {
    // The cycle stopped the main timer: an Enter that came while it ran is
    // served on its own, without starting the timer again.
    if (ai.engine.EnterDeferred) PostDeferredEnter(ai);
    if (ai.senses.WSBOpen == 4) OpenWSB(ai);
  }
}

// An Enter put off during a pass that left the main timer stopped. While a
// cycle runs (this came through one of its message pumps) it waits for that
// cycle's end, which serves it or posts this again. An Enter put off during
// this one's cycle, or a second line Entered during the last, comes next.
void ServeDeferredEnter(Mind& ai) {
  if (!ai.engine.EnterDeferred || ai.engine.EngineBusy == 1) return;
  Timer1Input(ai);
  ai.engine.AiInput.clear();
  if (ai.engine.EnterDeferred && ai.shell.Run != 0) PostDeferredEnter(ai);
}

void TimerFive(Mind& ai) {
  Shell& sh = ai.shell;
  StopTimer(ai, kTimerFive);
  ai.log.LogText[4] = common::TextToNumber(sh.TimerFiveText) != 0
                      ? "TMR: NO: 5  at 0, activating cell: " + sh.TimerFiveText
                      : "TMR: NO: 5  at 0, to input: " + sh.TimerFiveText;
  Scrole(ai, ai.log.LogText[4]);
  TimerFiveAction(ai);
}

// Timers 10 and 11: activate the cell their text names, once.
void DelayedActivation(Mind& ai, int id, std::string& cellText, const char* caller, const char* line) {
  Shell& sh = ai.shell;
  StopTimer(ai, id);
  ai.log.LogText[4] = line + cellText;
  Scrole(ai, ai.log.LogText[4]);
  if (common::TextToNumber(cellText) <= 1) return;
  const int32_t cell = TextToInt32(cellText);
  cellText.clear();
  if (id == kTimerTen) sh.TimerTenCountdown = 0;
  NNActivateCell(ai, cell, caller);
}

// Timer 3: the Brain editor's append to its tag program or field 11 box.
void TagAppend(Mind& ai) {
  StopTimer(ai, kTagAppendTimer);
  const int box = ai.editor.TagAppendMode == 1 ? kEditorTagProgramBox : ai.editor.TagAppendMode == 2 ? kEditorField11Box : 0;
  if (box != 0) {
    if (ControlReady(ai, ai.editor.NNEDialog, box)) {
      ai.editor.TagAppendText += ai.os.ui.Text(ai.editor.NNEDialog, box);
      ai.os.ui.SetText(ai.editor.NNEDialog, box, ai.editor.TagAppendText);
    }
    StatusText(ai, ai.editor.TagAppendText);
    ai.editor.TagAppendMode = 0;
  }
  Trace(ai, "stop timer 3...");
}

void OnTimer(Mind& ai, int id) {
  Shell& sh = ai.shell;
  switch (id) {
    case kMainTimer: MainPass(ai); break;
    case kSongTimer: SongFinished(ai); break;
    case kTagAppendTimer: TagAppend(ai); break;
    case kFastScriptTimer:
      StopTimer(ai, kFastScriptTimer);
      Trace(ai, "stop timer 4...");
      FastScript(ai);
      break;
    case kTimerFive: TimerFive(ai); break;
    case kClipboardTimer: break;
    case kDigitalInTimer: ai.senses.DigitalInHold = 0; break;
    case kTalkFaceTimer:
      StopTimer(ai, kTalkFaceTimer);
      TalkFaceStep(ai);
      break;
    case kTimerTen:
      DelayedActivation(ai, kTimerTen, sh.TimerTenCell, "timer 10", "TMR: NO: 10 at 0, activating cell: ");
      break;
    case kTimerEleven:
      DelayedActivation(ai, kTimerEleven, sh.TimerElevenCell, "timer 11", "TMR: NO: 11 at 0, activating cell: ");
      break;
    default: break;
  }
}

// The main window's close paths: into the tray when "Send to tray" is on,
// otherwise the end of the run.
void CloseOrTray(Mind& ai, bool fromCloseBox) {
  Shell& sh = ai.shell;
  if (sh.SendToTray == 1) {
    sh.TrayRequest = 1;
    ToTray(ai);
    if (fromCloseBox) Trace(ai, "EXIT_01...AiWin...@IDCloseWindow...ToTray... ");
    return;
  }
  ai.senses.WSBClose = 1;
  sh.Run = 0;
  if (fromCloseBox) Trace(ai, "EXIT_01...AiWin...@IDCloseWindow...Run = 0... ");
}

void OnControl(Mind& ai, int id, plat::Notify code) {
  Shell& sh = ai.shell;
  const bool clicked = code == plat::Notify::Clicked;
  switch (id) {
    case aiwin::kOutputBox:
      StopTimer(ai, kMainTimer);
      StatusText(ai, "Timer stopped to enable edit, press OK or ENTER to restart...");
      sh.OutputEdited = 1;
      if (code == plat::Notify::Enter) {
        EnterInput(ai);
        sh.OutputEdited = 0;
      }
      break;
    case aiwin::kInputBox:
      if (code == plat::Notify::Enter) EnterInput(ai);
      if (code == plat::Notify::Changed && !ai.engine.BoxPutIn.empty())
        ai.os.ui.Post(sh.AiWin, plat::Event{.kind = plat::EventKind::Private, .msg = aiwin::kBoxEditedMessage});
      break;
    case aiwin::kButtonB:
      if (clicked) ToggleBrainEditor(ai);
      break;
    case aiwin::kButtonS:
      if (clicked) OpenSettings(ai);
      break;
    case aiwin::kButtonOK:
      // The button first ends a running 6P search; with none running it
      // takes the input like Enter.
      if (!clicked) break;
      if (ai.gen.NNE6PDone == 0) {
        ai.gen.NNE6PDone = 1;
      } else {
        EnterInput(ai);
      }
      break;
    case aiwin::kButtonX: CloseOrTray(ai, false); break;
    case aiwin::kButtonMinimise: ai.os.ui.Show(sh.AiWin, plat::ShowMode::Minimise); break;
    case aiwin::kPictureButton: QueueInput(ai, ReadCellCopy(ai, kPictureButtonCell).Translation8); break;
    default: break;
  }
}

// A character of the window-message channel: lParam 256 starts a new text
// (the one collected so far waits in the queue for its poll), any other value
// adds the character with its low 8 bits.
void CollectChannelCharacter(Mind& ai, std::intptr_t value) {
  if (ai.shell.LearnSwitch[7] != 1) return;
  Messaging& m = ai.msg;
  if (value == plat::kBurstStart) {
    if (!m.incoming_message.empty()) m.PendingWindowMessages.push_back(m.incoming_message);
    m.incoming_message.clear();
    // Each poll takes one text: a flood would hold back every newer one.
    if (m.PendingWindowMessages.size() > kWaitingTextsMax) {
      Scrole(ai, "WIN: RX:    too many texts waiting, dropped: " +
                     common::Left(m.PendingWindowMessages.front(), kDroppedShown));
      m.PendingWindowMessages.pop_front();
    }
    return;
  }
  const char c = static_cast<char>(value & 255);
  if (c != 0 && m.incoming_message.size() < kIncomingMax) m.incoming_message += c;
}

}  // namespace

std::string TimeOfDay(Mind& ai) {
  return plat::TimeText(ai.os.clock.Now());
}

void ReadAiWinRect(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.AiWin == 0 || !ai.os.ui.WindowExists(sh.AiWin)) return;
  const plat::WindowPlace place = ai.os.ui.Placement(sh.AiWin);
  sh.RectLeft = place.x;
  sh.RectTop = place.y;
  sh.WinWidth = place.width;
  sh.WinHeight = place.height;
}

CellRecord ReadCellCopy(Mind& ai, int32_t n) {
  plat::Hold hold(ai.BDHold);
  if (!ReadCell(ai, n)) return CellRecord{};
  return ai.bd.NNExpandedFields;
}

std::intptr_t AiWinHandler(Mind& ai, plat::WindowId w, const plat::Event& e) {
  Shell& sh = ai.shell;
  if (e.kind == plat::EventKind::Destroy) {
    Trace(ai, "EXIT_05...main window...CLOSED...");
    // A rebuild of the window is no end of the program.
    if (sh.AiWinRebuilding != 1) sh.Run = 0;
    CheckRun(ai);
    return 0;
  }
  // Events of a main window that has been replaced.
  if (w != sh.AiWin) return 0;
  switch (e.kind) {
    case plat::EventKind::Timer: OnTimer(ai, e.id); break;
    case plat::EventKind::Command: OnControl(ai, e.id, e.code); break;
    case plat::EventKind::Menu: TrayMenuCommand(ai, e.id); break;
    case plat::EventKind::Tray: TrayIconEvent(ai, e.code); break;
    case plat::EventKind::MouseMove:
      if (sh.SmallDisplay == 1) TooltipStep(ai, e.x, e.y, false);
      break;
    case plat::EventKind::MouseDown:
      // A left press on a free spot drags the window, as its caption would.
      if (e.button == 1) ai.os.ui.DragWindow(w);
      if (e.button == 2) {
        NNEVisionScan(ai);
        TooltipStep(ai, e.x, e.y, true);
        // Without a tray the tray menu's commands are reached from here.
        if (!ai.os.ui.HasTray()) TrayMenu(ai);
      }
      break;
    case plat::EventKind::Size:
      if (sh.SmallDisplay != 1) LayoutAiWin(ai);
      break;
    case plat::EventKind::Close:
      Trace(ai, "EXIT_01...AiWin...@IDCloseWindow... ");
      CloseOrTray(ai, true);
      break;
    case plat::EventKind::Private:
      if (e.msg == plat::kCharMessage) CollectChannelCharacter(ai, e.lParam);
      if (e.msg == aiwin::kLampMessage)
        DrawLamp(ai, static_cast<int>(e.wParam), static_cast<plat::Rgb>(e.lParam), static_cast<plat::Rgb>(e.x));
      if (e.msg == aiwin::kStatsMessage) ShowStats(ai);
      if (e.msg == aiwin::kScroleMessage) ScrolePostedLines(ai);
      if (e.msg == aiwin::kBoxEditedMessage) InputBoxChanged(ai);
      if (e.msg == aiwin::kDeferredEnterMessage) ServeDeferredEnter(ai);
      break;
    default: break;
  }
  CheckRun(ai);
  return 0;
}

void Mp3PauseResume(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.SongPaused != 1) {
    MCISendString(ai, "pause mymp3");
    sh.SongPaused = 1;
    StopTimer(ai, kSongTimer);
    return;
  }
  const std::string position = common::Cut(MCISendString(ai, "status mymp3 position"), common::kCellTextMax);
  MCISendString(ai, "play mymp3 from " + position);
  sh.SongPaused = 0;
  ai.senses.SongLengthMs =
      TextToInt32(common::Cut(MCISendString(ai, "status mymp3 length"), common::kCellTextMax));
  const long long interval = static_cast<long long>(ai.senses.SongLengthMs) + 3000;
  ai.os.ui.SetTimer(sh.AiWin, kSongTimer, static_cast<int>(std::clamp<long long>(interval, 0, INT32_MAX)));
}

void RebuildAiWin(Mind& ai) {
  Shell& sh = ai.shell;
  sh.AiWinRebuilding = 1;
  WorkerLinesGoTo(ai, 0);
  if (sh.AiWin != 0 && ai.os.ui.WindowExists(sh.AiWin)) ai.os.ui.DestroyWindow(sh.AiWin);
  sh.AiWin = 0;
  sh.AiWinRebuilding = 0;
  OpenAiWin(ai);
  SetFontsColours(ai);
  if (sh.SmallDisplay != 1) LayoutAiWin(ai);
  ai.os.ui.SetTimer(sh.AiWin, kMainTimer, sh.MainTimerMs);
}
