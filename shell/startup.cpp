// The start-up of the Ai: one straight sequence that shows the start window,
// sets the first values, reads the command line and the settings, opens the
// devices and the Brain Database, builds the windows, runs the start-up cell
// 814 ("AutoExec") and arms the main timer. Then the message loop, and after
// it the shutdown.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "braineditor/braineditor.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/board.h"
#include "platform/dmx.h"
#include "platform/window_builder.h"
#include "senses/senses.h"
#include "shell/shell.h"
#include "toolbelt/toolbelt.h"

namespace {

// The start window: a borderless panel with a picture, a progress bar and a
// status bar, in the User Window's slot until the User Window replaces it.
constexpr int kStartProgress = 1;
constexpr int kStartStatus = 2;
constexpr int kStartPicture = 3;
constexpr int kStartWidth = 415;
constexpr int kStartHeight = 450;
constexpr int32_t kAutoExecCell = 814;

bool StartWindowUp(Mind& ai) { return ControlReady(ai, ai.senses.UserWin, kStartProgress); }

void Progress(Mind& ai, int n) {
  if (StartWindowUp(ai)) ai.os.ui.SetValue(ai.senses.UserWin, kStartProgress, n);
}

void StartStatus(Mind& ai, const std::string& text) {
  if (ControlReady(ai, ai.senses.UserWin, kStartStatus)) ai.os.ui.SetText(ai.senses.UserWin, kStartStatus, text);
}

void HandleWaitingMessages(Mind& ai) { ai.os.ui.PumpMessages(); }

// A numbered start-up step: to the daily log with the command-line word
// "log", to the debug output while tracing.
void StartTrace(Mind& ai, const std::string& text) {
  if (ai.shell.FullLog == 1) {
    ai.log.LogText[4] = text;
    LogToFile(ai);
  }
  Trace(ai, text);
}

// Loads a picture of the start folder; a missing one stays empty.
plat::Image LoadPicture(Mind& ai, const std::string& name) {
  plat::Image picture;
  if (!ai.os.ui.LoadImageFile(common::StartPath(ai.StartFolder, name), picture)) picture = plat::Image{};
  return picture;
}

void OpenStartWindow(Mind& ai) {
  plat::WindowDesc desc;
  desc.width = kStartWidth;
  desc.height = kStartHeight;
  desc.x = 0;
  desc.y = 0;
  desc.style = plat::kStyleBorderless | plat::kStyleNoResize;
  plat::ControlDesc picture;
  picture.kind = plat::ControlKind::Picture;
  picture.id = kStartPicture;
  picture.width = kStartWidth;
  picture.height = kStartHeight;
  plat::ControlDesc bar;
  bar.kind = plat::ControlKind::Progress;
  bar.id = kStartProgress;
  bar.x = 87;
  bar.y = 400;
  bar.width = 240;
  bar.height = 20;
  bar.style = plat::kStyleBorder;
  plat::ControlDesc status;
  status.kind = plat::ControlKind::StatusBar;
  status.id = kStartStatus;
  status.text = "Status...";
  status.y = kStartHeight - 20;
  status.width = kStartWidth;
  status.height = 20;
  desc.controls = {picture, bar, status};
  plat::Ui& ui = ai.os.ui;
  const plat::WindowId w =
      ui.CreateWindow(desc, [&ai](plat::WindowId win, const plat::Event& e) { return UserWindowHandler(ai, win, e); });
  ai.senses.UserWin = w;
  plat::CentreWindow(ui, w);
  ui.SetImage(w, kStartPicture, LoadPicture(ai, "image\\StartImage.jpg"));
  ui.SetRange(w, kStartProgress, 0, 300);
  Progress(ai, 10);
  StartStatus(ai, "Starting Ai");
}

// The values the program starts from; everything else starts at 0, empty or off.
void FirstValues(Mind& ai) {
  Shell& sh = ai.shell;
  ai.engine.HtmlTemplateCell = 831;
  ai.engine.MoodLampText = "Timer *";
  sh.MainTimerMs = 3000;
  sh.ProcessCounters.fill(0);
  sh.AiWinMaxWidth = 630;
  sh.BoardOpenResult = -1;
  ai.editor.EditorShown = 1;
  ai.cells.ActivationBusy = 0;
  ai.cells.VisionScanRows = 1;
  ai.cells.NNWindowOpen = 1;
  sh.InternetLinkOn = 1;
}

void SecondValues(Mind& ai) {
  ai.senses.DXStep = 1;
  ai.senses.WSBCodeMode = 2;
  ai.senses.AnalogBar1 = 10;
  ai.senses.AnalogBar2 = 10;
  ai.shell.TimerText = "3000";
}

void ThirdValues(Mind& ai) {
  Shell& sh = ai.shell;
  const int32_t hour = ai.os.clock.Now().hour;
  ai.bd.LastSaveHour = hour;
  sh.ProcessCounters[175] = hour;
  sh.PassTime = TimeOfDay(ai);
  sh.PreviousPassTime = sh.PassTime;
  sh.AlarmMinute = sh.PassTime;
  ai.msg.UDPSendCell = 809;
  ai.msg.UDPErrorSkip = 1;
  ai.engine.AlwaysAnswer = 1;
  ai.senses.PlayListFile = "data\\TempPlayList.txt";
  ai.senses.PlayListTrack = 0;
  sh.RestartFlag = 0;
  sh.StartUpStage = 0;
  ai.log.DebugMode = 0;
  sh.FullLog = 0;
  ++sh.ProcessCounters[1];
}

void OpenDevices(Mind& ai) {
  Shell& sh = ai.shell;
  sh.BoardOpenResult = -1;
  if (sh.USBBoardOn == 1) {
    StartStatus(ai, "Opening USB K8055 Human interface card...");
    sh.BoardOpenResult = ai.os.board.OpenDevice(0);
    StartStatus(ai, "Opening USB K8055 Human interface card");
  }
  ai.senses.WSBOpen = 4;
  ai.os.debug.Write("[Ai " + sh.AiName + "] " + "USB K8055 startup result:" +
                    common::NumText(static_cast<long long>(sh.BoardOpenResult)));
  Progress(ai, 30);
  HandleWaitingMessages(ai);
  if (sh.DMXBoardOn == 1) {
    StartStatus(ai, "Opening USB to DMX card");
    ai.os.dmx.StartDevice();
    ai.senses.DMXChannelCount = 88;
    ai.os.dmx.SetChannelCount(88);
    ai.os.dmx.SetData(1, 255);
  }
}

void LoadPictures(Mind& ai) {
  Shell& sh = ai.shell;
  const std::string icon = "image\\VeskAiIcon.ico";
  sh.WindowIcon = LoadPicture(ai, icon);
  ai.senses.ImageWinPicture = LoadPicture(ai, "image\\img04.jpg");
  sh.SkinPicture = LoadPicture(ai, "image\\skin09.gif");
  sh.SkinTenPicture = LoadPicture(ai, "image\\skin10.gif");
  sh.TrayIconFile = sh.WindowIcon.width > 0 ? common::StartPath(ai.StartFolder, icon) : "";
}

void OpenDatabase(Mind& ai) {
  StartStatus(ai, "Setting up Brain Database");
  if (!StartBrainDatabase(ai)) return;
  BrainEditorWindow(ai);
  ShowCell(ai);
  ai.editor.EditorShown = 1;
  ShowCell(ai);
}

void CloseDXWindow(Mind& ai) {
  Senses& se = ai.senses;
  se.DXWindowUp = 0;
  ReleaseDXScreen(ai);
  if (se.DXWin != 0 && ai.os.ui.WindowExists(se.DXWin)) ai.os.ui.DestroyWindow(se.DXWin);
  se.DXWin = 0;
}

void DXWindowStep(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.RQSlider[5] != 1) {
    CloseDXWindow(ai);
    return;
  }
  OpenDXWindow(ai);
  Senses& se = ai.senses;
  if (se.DXWin == 0 || !ai.os.ui.WindowExists(se.DXWin)) return;
  const plat::WindowPlace client = ai.os.ui.ClientArea(se.DXWin);
  sh.WinX = 0;
  sh.WinY = 0;
  sh.WinWidth = client.width;
  sh.WinHeight = client.height;
}

void ShowBrainEditor(Mind& ai) {
  const plat::WindowId editor = ai.editor.NNEDialog;
  if (editor == 0 || !ai.os.ui.WindowExists(editor)) return;
  ai.os.ui.Show(editor, ai.shell.BrainEditorOn == 1 ? plat::ShowMode::Restore : plat::ShowMode::Hide);
}

void HideNNWin(Mind& ai) {
  if (ai.cells.NNWin != 0 && ai.os.ui.WindowExists(ai.cells.NNWin))
    ai.os.ui.Show(ai.cells.NNWin, plat::ShowMode::Hide);
}

void AutoExec(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.StartUpStage != 0) return;
  ResetProcessMode(ai);
  const CellRecord cell = ReadCellCopy(ai, kAutoExecCell);
  if (!cell.Translation8.Empty()) QueueInput(ai, cell.Translation8);
  sh.StartUpStage = 2;
  if (!cell.WeightsMiscVar04.Empty()) NNActivateCell(ai, kAutoExecCell, "AutoExec");
}

std::string ComputerName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return common::Lower(name);
}

}  // namespace

void ReadCommandLine(Mind& ai, const std::vector<std::string>& args) {
  Shell& sh = ai.shell;
  sh.ComputerName = ComputerName();
  // Only the arguments count: a folder of the program's path named
  // "catalog" must not turn full logging on.
  std::string line;
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
  const bool log = common::Contains(line, "log");
  const bool debug = common::Contains(line, "debug");
  if (log) {
    StartStatus(ai, "full log activated...");
    sh.FullLog = 1;
  }
  if (debug) {
    StartStatus(ai, "debug activated...");
    ai.log.DebugMode = 1;
  }
  if (log || debug) return;
  const std::string first = common::TrimLeft(line);
  if (!first.empty()) QueueInput(ai, first);
}

bool TakeStartFolder(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.StartFolderLock.Take(ai.StartFolder) != common::FolderLock::Result::HeldByAnother) return true;
  const std::string text = "Another Ai is already running in this folder (" + ai.StartFolder +
                           "): only one Ai at a time may use a folder's brain and files. This one ends without "
                           "changing anything.";
  const std::string title = "Error...Main";
  if (sh.NoDesktop) {
    ai.os.debug.Write(title + ": " + text);
  } else {
    ai.os.ui.MessageBox(text, title, plat::Buttons::Ok);
  }
  sh.Run = 0;
  return false;
}

bool StartUp(Mind& ai, const std::vector<std::string>& args) {
  Shell& sh = ai.shell;
  plat::Ui& ui = ai.os.ui;
  // Before any file of the start folder is read or written.
  if (!TakeStartFolder(ai)) return false;
  sh.VersionLabel = "ReV021or";
  OpenStartWindow(ai);
  FirstValues(ai);
  // The notice comes before the main window: its line is shown again once
  // the scroll box is there.
  std::string earlyNotice;
  if (MidiOpen() == 0) {
    ShowMessage(ai, "no MIDI device detected -", "MIDI:      ");
    earlyNotice = ai.log.ScroleLine;
  }
  SecondValues(ai);
  Progress(ai, 20);
  StartStatus(ai, "Setting initial variable states");
  ThirdValues(ai);
  std::remove(common::StartPath(ai.StartFolder, "data\\BrowserInfo2.dat").c_str());
  ReadCommandLine(ai, args);
  StartTrace(ai, "program START... b4 USB and Settings... 1 ...");

  LoadSettings(ai);
  // The start window is named once the name is known: a window manager
  // lists it under the Ai's name.
  if (ai.senses.UserWin != 0 && ai.os.ui.WindowExists(ai.senses.UserWin)) ai.os.ui.SetCaption(ai.senses.UserWin, sh.AiName);
  SettingsWindow(ai);
  OpenDevices(ai);
  // The dictionary the learning reads starts here, so that it is ready by
  // the first line; it ends with the Ai.
  StartTrace(ai, "program START... dictionary service on port" + common::NumText(ai.os.dictionary.Port()) + " ...");
  StartTrace(ai, "program START... b4 UDP... 2 ...");
  StartStatus(ai, "Setting up UDP declares and variables");
  ++sh.ProcessCounters[2];
  ai.msg.TXIPInUse = sh.SendToIp;
  ai.msg.UDPPortNumber = TextToInt32(sh.UDPPort);
  ai.msg.UDPStep = -1;

  StartStatus(ai, "Loading images");
  StartTrace(ai, "program START... b4 start Ai timer... 3 ...");
  if (sh.FullLog == 0) {
    ai.log.LogText[4] = "program START";
    LogToFile(ai);
  }
  LoadPictures(ai);
  StartTrace(ai, "program START... b4 start Ai timer... 3a ...");
  OpenDatabase(ai);

  OpenAiWin(ai);
  // The editor, built before the main window, opens on the main window's
  // screen.
  if (ai.editor.NNEDialog != 0) plat::CentreWindowOver(ui, ai.editor.NNEDialog, sh.AiWin);
  SetFontsColours(ai);
  if (!earlyNotice.empty()) {
    if (ai.log.PreviousScroleLine == earlyNotice) ai.log.PreviousScroleLine.clear();
    Scrole(ai, earlyNotice);
  }
  Progress(ai, 40);
  if (ai.senses.UserWin != 0) ui.Raise(ai.senses.UserWin);
  HandleWaitingMessages(ai);
  ai.engine.STMSize = std::clamp<int32_t>(TextToInt32(sh.STMSizeText), 2, 99);
  StartStatus(ai, "Scanning data store");
  ScanDataStore(ai);
  StartStatus(ai, "Opening windows");
  ai.log.LogText[4] = "GO:         training Neural Network";
  Scrole(ai, ai.log.LogText[4]);
  Progress(ai, 50);
  NNWindowCreate(ai);
  Progress(ai, 60);
  NNESetup(ai);
  Progress(ai, 70);
  StartTrace(ai, "program START... b4 start Ai timer... 4 ...");

  StartStatus(ai, "Checking Ai installation");
  const std::string checking = "GO:         checking Ai installation";
  ai.log.ScroleLine = checking;
  CheckBrainFields(ai, "startup");
  Scrole(ai, checking);
  CheckFix(ai, "startup");
  Progress(ai, 80);
  StartStatus(ai, "Starting main timer");
  Scrole(ai, "GO:         starting main timer");
  HandleWaitingMessages(ai);
  Progress(ai, 90);
  TooltipsWindow(ai);
  Progress(ai, 100);
  HandleWaitingMessages(ai);
  StartTrace(ai, "program START... b4 start Ai timer... 5 ...");
  if (sh.WindowIcon.width > 0) ui.SetWindowIcon(sh.WindowIcon);
  ReadAiWinRect(ai);
  StartStatus(ai, "Training Neural Network");
  Progress(ai, 110);
  HandleWaitingMessages(ai);
  AiWinColours(ai);
  StartStatus(ai, "Defragmenting Brain database");
  SortBrain(ai, "StarUp");
  HandleWaitingMessages(ai);
  ShowBrainEditor(ai);
  HandleWaitingMessages(ai);
  HideNNWin(ai);
  RedrawImageWindow(ai);
  Progress(ai, 120);
  HandleWaitingMessages(ai);
  Progress(ai, 130);

  OpenUserWindow(ai);
  PlaceImageWindow(ai);
  DXWindowStep(ai);
  sh.TrayRequest = sh.SendToTray;
  ToTray(ai);
  HideNNWin(ai);
  StartTrace(ai, "program START... b4 start Ai timer... 6 ...");
  ai.log.LogText[4] = "GO:         Ai start activating timer...";
  Scrole(ai, ai.log.LogText[4]);
  if (sh.SmallDisplay != 1) LayoutAiWin(ai);
  LampsGrey(ai);
  FindNNELastEntry(ai);
  FocusInputBox(ai);
  if (sh.SmallDisplay == 1) DrawOnAiWin(ai, sh.SkinTenPicture, 270, 10);
  AutoExec(ai);
  // A notice of the start-up (no MIDI device, no database) goes into a
  // record of the start-up's own, not into the first conversation's.
  if (!ai.log.LogText[3].empty()) {
    LogToFile(ai);
    for (std::string& text : ai.log.LogText) text.clear();
  }
  // The first pass comes after at most the default interval, whatever the
  // timer text says: what the command line queued ("exitai" among it) is
  // taken soon after the start.
  if (sh.AiWin != 0) ui.SetTimer(sh.AiWin, 1, std::min(sh.MainTimerMs, kMainTimerDefaultMs));
  // The window is up: the ".bak" copy is made meanwhile.
  StartBackup(ai);
  // Run is left as the start found it: an end asked for meanwhile (an exit
  // word typed in a pump of the start, a close request) leaves it at 0, and
  // the message loop then gives way to the shutdown at once.
  return true;
}

void MessageLoop(Mind& ai) {
  Shell& sh = ai.shell;
  sh.MessageLoopOn = 1;
  // Tested before the first wait: a run ended during the start-up waits for
  // nothing.
  if (sh.Run != 0) ai.os.ui.Run();
  sh.MessageLoopOn = 0;
}

void CheckRun(Mind& ai) {
  if (ai.shell.Run == 0 && ai.shell.MessageLoopOn == 1) ai.os.ui.Quit();
}

bool AiMain(Mind& ai, const std::vector<std::string>& args) {
  const ToolbeltBoxLoan box(ai);
  if (!StartUp(ai, args)) return false;
  MessageLoop(ai);
  ShutDown(ai);
  return true;
}
