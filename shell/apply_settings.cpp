// Opening the Settings window, and its save: every control that shows a
// setting is written into its record of the settings file, the settings
// globals are set straight from the controls, and the running program is
// brought in line with them in a fixed order.
#include <algorithm>

#include "braindb/settings_file.h"
#include "braineditor/braineditor.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "messaging/messaging.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/settings_window_ids.h"
#include "shell/shell.h"

namespace {

constexpr int kMainTimer = 1;
// The Brain editor's label of the generation limit.
constexpr int kEditorMaxGenerations = 227;
constexpr int32_t kAnalogBarMax = 92;

bool WindowReady(Mind& ai, plat::WindowId w) { return w != 0 && ai.os.ui.WindowExists(w); }

void ShowWindow(Mind& ai, plat::WindowId w, plat::ShowMode mode) {
  if (WindowReady(ai, w)) ai.os.ui.Show(w, mode);
}

void CloseWindow(Mind& ai, plat::WindowId& w) {
  if (WindowReady(ai, w)) ai.os.ui.DestroyWindow(w);
  w = 0;
}

// The kind of the Settings window's control n, as its description made it.
const plat::ControlDesc* DialogControl(Mind& ai, int id) {
  if (!ControlReady(ai, ai.shell.SettingsWin, id)) return nullptr;
  for (const plat::ControlDesc& c : ai.shell.SettingsDialog.controls)
    if (c.id == id) return &c;
  return nullptr;
}

bool IsCheckBox(Mind& ai, int id) {
  const plat::ControlDesc* c = DialogControl(ai, id);
  return c && c->kind == plat::ControlKind::CheckBox;
}

bool IsEdit(Mind& ai, int id) {
  const plat::ControlDesc* c = DialogControl(ai, id);
  return c && (c->kind == plat::ControlKind::Edit || c->kind == plat::ControlKind::EditMasked);
}

// The check state of control n: 0 or 1; -1 when n is no check box (a group
// box, which has no state, gives 0).
int32_t State(Mind& ai, int id) {
  if (IsCheckBox(ai, id)) return ai.os.ui.Value(ai.shell.SettingsWin, id) != 0 ? 1 : 0;
  return DialogControl(ai, id) ? 0 : -1;
}

uint8_t ByteState(Mind& ai, int id) { return static_cast<uint8_t>(State(ai, id) & 255); }

// The text of edit n, cut to 255 characters; empty when there is none.
std::string Text(Mind& ai, int id) {
  if (!IsEdit(ai, id)) return "";
  return common::Cut(ai.os.ui.Text(ai.shell.SettingsWin, id), common::kTextMax);
}

// Steps 2 to 5 of the save: the records, and the switch arrays that only the
// records' loops set. A record whose id has no check box or edit keeps what
// the file holds (the window's place among them), rather than -1 or nothing.
void SaveRecords(Mind& ai) {
  Shell& sh = ai.shell;
  DaRevidazoRecord& r = ai.bd.DaRevidazoRecord;
  const bool open = SettingsFileOpen(ai, true);
  if (!open) {
    ShowMessage(ai, "The settings were not saved: can't open " + ai.bd.SettingsPath, "Error...ApplySettings");
  }
  // Every record written is checked, and the close that replaces the file
  // with them whole: a failure is said once the save is done, the file
  // keeping the settings of before.
  bool failed = false;
  auto put = [&](int n) { failed = !SettingsPut(ai, n) || failed; };
  auto putValue = [&](int n, int32_t value) {
    if (!open) return;
    r.value = value;
    r.text.clear();
    put(n);
  };
  auto saveCheck = [&](int n) {
    if (IsCheckBox(ai, n)) putValue(n, State(ai, n));
  };
  for (int n = 1; n <= 29; ++n) saveCheck(n);
  saveCheck(rec::kMessageBoxOn);
  for (int n = rec::kRQSliderBase + 1; n <= rec::kRQSliderBase + 10; ++n) {
    if (!IsCheckBox(ai, n)) continue;
    sh.RQSlider[n - rec::kRQSliderBase] = ByteState(ai, n);
    putValue(n, State(ai, n));
  }
  for (int n = setwin::kFirstSlider; n <= setwin::kLastSlider; ++n) putValue(n, sh.RQSlider[n - rec::kRQSliderBase]);
  for (int n = 30; n <= 47; ++n) {
    if (!open || !IsEdit(ai, n)) continue;
    r.value = 0;
    r.text = Text(ai, n);
    put(n);
  }
  for (int n = rec::kLearnSwitchBase + 1; n <= rec::kLearnSwitchBase + rec::kLearnSwitchCount; ++n) {
    if (!IsCheckBox(ai, n)) continue;
    sh.LearnSwitch[n - rec::kLearnSwitchBase] = ByteState(ai, n);
    putValue(n, State(ai, n));
  }
  if (!open) return;
  const bool closed = SettingsFileClose(ai);
  if (failed || !closed) {
    ShowMessage(ai, "The settings were not saved: " + ai.bd.SettingsPath + " could not be written (is the disk full?)",
                "Error...ApplySettings");
  }
}

void ApplyUserWindow(Mind& ai) {
  Senses& se = ai.senses;
  const bool on = ai.shell.LearnSwitch[5] == 1;
  ShowWindow(ai, se.UserWin, on ? plat::ShowMode::Restore : plat::ShowMode::Hide);
  se.UserWinShown = on ? 1 : 0;
}

// Steps 12 to 16: a changed receiving side or sending side asks the UDP
// driver to start UDP afresh; switched off, UDP is closed once.
void ApplyUDP(Mind& ai) {
  Shell& sh = ai.shell;
  Messaging& m = ai.msg;
  if (State(ai, rec::kEnableUDP) != sh.EnableUDP || Text(ai, rec::kReceiveFromIp) != sh.ReceiveFromIp) {
    m.UDPStep = -1;
    sh.EnableUDP = ByteState(ai, rec::kEnableUDP);
    sh.ReceiveFromIp = Text(ai, rec::kReceiveFromIp);
  }
  if (Text(ai, rec::kSendToIp) != sh.SendToIp || Text(ai, rec::kUDPPort) != sh.UDPPort) {
    sh.SendToIp = Text(ai, rec::kSendToIp);
    sh.UDPPort = Text(ai, rec::kUDPPort);
    Scrole(ai, "UDP: CLOSE: reset, restart UDP...");
    m.UDPStep = -1;
    m.ReceivedTextFlag = 0;
  }
  if (sh.EnableUDP == 0 && m.UDPErrorSkip == 0) {
    UDPCloseDown(ai);
    m.UDPErrorSkip = 1;
  }
  if (sh.LearnSwitch[13] == 1) UDPHostInfo(ai);
  sh.SendToIp = Text(ai, rec::kSendToIp);
  sh.UDPPort = Text(ai, rec::kUDPPort);
  sh.ReceiveFromIp = Text(ai, rec::kReceiveFromIp);
}

void ApplyEditors(Mind& ai) {
  Shell& sh = ai.shell;
  BrainDb& bd = ai.bd;
  // The box shows or hides the editor when it was changed: an editor opened
  // or closed with "B" or the tray menu stays as it is, with its cell.
  if (State(ai, rec::kBrainEditorOn) != sh.BrainEditorOn) {
    if (State(ai, rec::kBrainEditorOn) == 1) {
      ShowWindow(ai, ai.editor.NNEDialog, plat::ShowMode::Restore);
      bd.BrainEditorCell = 2;
      ShowCell(ai);
    } else {
      ShowWindow(ai, ai.editor.NNEDialog, plat::ShowMode::Hide);
    }
  }
  sh.BrainEditorOn = ByteState(ai, rec::kBrainEditorOn);
  if (sh.BrainEditorOn == 1) {
    ai.cells.NNTrainStop = 1;
  } else {
    ShowWindow(ai, ai.cells.NNWin, plat::ShowMode::Hide);
  }
}

constexpr const char* kRestartNotice = "Restart the Ai for settings to take effect...";

// The boards are opened only at start-up: a change waits for a restart.
bool ApplyBoard(Mind& ai, int id, uint8_t& setting) {
  const bool changed = State(ai, id) != setting;
  if (changed) ai.log.PendingNotice = kRestartNotice;
  setting = ByteState(ai, id);
  return changed;
}

// Step 23: the texts, and the numbers taken from them.
void ApplyTexts(Mind& ai) {
  Shell& sh = ai.shell;
  sh.TimerLoopText = Text(ai, rec::kTimerLoopText);
  sh.OwnPass = Text(ai, rec::kOwnPass);
  sh.TimerText = Text(ai, rec::kTimerText);
  // No lower bound here: the next main pass applies its own. The upper one
  // holds already, as the timer is armed with it at the end of the save.
  sh.MainTimerMs = MainTimerFromText(sh.TimerText, false);
  sh.STMSizeText = Text(ai, rec::kSTMSizeText);
  sh.AiName = Text(ai, rec::kAiName);
  // The window's place has no control: it stays as it is.
  if (IsEdit(ai, rec::kWinXText)) sh.WinXText = Text(ai, rec::kWinXText);
  if (IsEdit(ai, rec::kWinYText)) sh.WinYText = Text(ai, rec::kWinYText);
  sh.PeerPass = Text(ai, rec::kPeerPass);
  sh.SendToIp = Text(ai, rec::kSendToIp);
  sh.UDPPort = Text(ai, rec::kUDPPort);
  sh.ReceiveFromIp = Text(ai, rec::kReceiveFromIp);
  sh.WinX = TextToInt32(sh.WinXText);
  sh.WinY = TextToInt32(sh.WinYText);
  sh.TrackText = Text(ai, rec::kTrackText);
  ai.senses.PlayListTrack = TextToInt32(sh.TrackText);
  sh.MaxGenerationsText = Text(ai, rec::kMaxGenerationsText);
  if (ControlReady(ai, ai.editor.NNEDialog, kEditorMaxGenerations))
    ai.os.ui.SetText(ai.editor.NNEDialog, kEditorMaxGenerations, "Max: " + sh.MaxGenerationsText + "     ");
  ai.engine.STMSize = std::clamp<int32_t>(TextToInt32(sh.STMSizeText), 2, 99);
}

// Step 27: the main window in its other size.
void RebuildForDisplay(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  if (sh.SmallDisplay == 0) {
    sh.WinWidth = 630;
    sh.WinHeight = 240;
  }
  if (WindowReady(ai, sh.AiWin)) ai.os.ui.KillTimer(sh.AiWin, kMainTimer);
  RebuildAiWin(ai);
  if (sh.SmallDisplay != 1) {
    ReadClientArea(ai, se.ImageWin);
    RedrawImageWindow(ai);
  } else {
    ShowWindow(ai, se.ImageWin, plat::ShowMode::Hide);
    DrawOnAiWin(ai, sh.SkinPicture, 0, 0);
    LampsGrey(ai);
  }
  if (sh.HoldMainTimer != 1) FocusInputBox(ai);
}

// Step 32: the DX window is made afresh, or closed.
void ApplyDXWindow(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  se.DXWindowUp = 0;
  ReleaseDXScreen(ai);
  CloseWindow(ai, se.DXWin);
  if (sh.RQSlider[5] != 1) return;
  OpenDXWindow(ai);
  ReadClientArea(ai, se.DXWin);
}

}  // namespace

void OpenSettings(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.SettingsOpen != 0) return;
  sh.AiWinHidden = 1;
  sh.SettingsWin = ai.os.ui.CreateWindow(
      sh.SettingsDialog, [&ai](plat::WindowId w, const plat::Event& e) { return SettingsHandler(ai, w, e); });
  ai.os.ui.SendPrivate(sh.SettingsWin, setwin::kOpenMessage, 0, 0);
  ShowWindow(ai, sh.SettingsWin, plat::ShowMode::Normal);
}

void ApplySettings(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  plat::Ui& ui = ai.os.ui;
  se.AnalogBar1 = std::min(se.AnalogBar1, kAnalogBarMax);
  se.AnalogBar2 = std::min(se.AnalogBar2, kAnalogBarMax);
  ai.kw.FilesSearched = 0;
  SaveRecords(ai);
  ApplyUserWindow(ai);

  const uint8_t oldDisplay = sh.SmallDisplay;
  sh.InputFocusOption = 0;
  sh.SmallDisplay = ByteState(ai, rec::kSmallDisplay);
  sh.SendToTray = ByteState(ai, rec::kSendToTray);
  sh.TrayRequest = sh.SendToTray == 1 ? 1 : 0;
  ToTray(ai);
  sh.NoOutput = ByteState(ai, rec::kNoOutput);
  sh.Firewall = ByteState(ai, rec::kFirewall);
  sh.AutoInputOff = ByteState(ai, rec::kAutoInputOff);
  if (sh.SmallDisplay == 1)
    DrawLamp(ai, 100, sh.AutoInputOff == 1 ? plat::MakeRgb(41, 57, 41) : plat::MakeRgb(0, 255, 0));
  sh.SetInputFocus = ByteState(ai, rec::kSetInputFocus);
  sh.CreateHTML = ByteState(ai, rec::kCreateHTML);
  sh.AutoAi = ByteState(ai, rec::kAutoAi);
  ApplyUDP(ai);
  sh.UDPTXOn = ByteState(ai, rec::kUDPTXOn);
  sh.UDPRXOn = ByteState(ai, rec::kUDPRXOn);
  sh.SCLearning = ByteState(ai, rec::kSCLearning);
  sh.LogActivity = ByteState(ai, rec::kLogActivity);
  sh.LogScroll = ByteState(ai, rec::kLogScroll);
  sh.StatsOn = ByteState(ai, rec::kStatsOn);
  sh.ImageWindowOn = ByteState(ai, rec::kImageWindowOn);
  sh.ImageWindowShown = sh.ImageWindowOn;
  ApplyEditors(ai);
  sh.OutputToClipboardOn = ByteState(ai, rec::kOutputToClipboardOn);
  const bool usbChanged = ApplyBoard(ai, rec::kUSBBoardOn, sh.USBBoardOn);
  const bool boardChanged = ApplyBoard(ai, rec::kDMXBoardOn, sh.DMXBoardOn) || usbChanged;
  sh.MessageBoxOn = ByteState(ai, rec::kMessageBoxOn);
  ApplyTexts(ai);
  PlaceImageWindow(ai);
  if (sh.SmallDisplay != oldDisplay) RebuildForDisplay(ai);

  sh.StatsShown = sh.StatsOn == 1 ? 1 : 0;
  if (sh.StatsOn == 1 && sh.SmallDisplay == 0) ShowStats(ai);
  sh.ImageWindowShown = sh.ImageWindowOn == 1 ? 1 : 0;
  ui.PumpMessages();
  if (sh.SmallDisplay != 1) {
    LayoutAiWin(ai);
    PrintOnAiWin(ai, 0, 0, std::string(8, ' '), sh.TextColour);
  }
  // Laying out the main window empties the pending notice: the restart
  // notice of this save must outlast it to be seen.
  if (boardChanged) ai.log.PendingNotice = kRestartNotice;
  ApplyDXWindow(ai);
  // Timer 1 runs again whatever held it.
  if (WindowReady(ai, sh.AiWin)) ui.SetTimer(sh.AiWin, kMainTimer, sh.MainTimerMs);
  FocusInputBox(ai);
}
