// The one way the Ai ends, whatever dropped Run: devices stopped, the worker
// ended, the database closed, the main window's place and the playlist track
// saved, the windows closed, and relaunch started when a restart was asked for.
#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "common/common.h"
#include "generators/generators.h"
#include "log/log.h"
#include "messaging/messaging.h"
#include "mind/mind.h"
#include "platform/board.h"
#include "platform/dmx.h"
#include "senses/senses.h"
#include "shell/shell.h"

namespace {

void CloseWindow(Mind& ai, plat::WindowId& w) {
  if (w != 0 && ai.os.ui.WindowExists(w)) ai.os.ui.DestroyWindow(w);
  w = 0;
}

// A window record of the settings file: the new value is written, unless it
// is below `least`; then the stored text stays, but a stored negative value
// becomes `fallback`.
void SaveWindowRecord(Mind& ai, int record, int32_t value, int32_t least, const char* fallback) {
  DaRevidazoRecord& r = ai.bd.DaRevidazoRecord;
  SettingsGet(ai, record);
  if (value < least) {
    if (common::TextToNumber(r.text) >= 0) return;
    r.text = fallback;
  } else {
    r.text = common::NumText(static_cast<long long>(value));
  }
  SettingsPut(ai, record);
}

void SaveWindowPlace(Mind& ai) {
  Shell& sh = ai.shell;
  ReadAiWinRect(ai);
  if (sh.RestartFlag == 1) sh.WinWidth = 630;
  // A window far to the right (on a second screen that may be gone next
  // time) is not remembered.
  if (sh.RectLeft >= 2000 || !SettingsFileOpen(ai, true)) return;
  SaveWindowRecord(ai, rec::kWinXText, sh.RectLeft, 0, "0");
  SaveWindowRecord(ai, rec::kWinYText, sh.RectTop, 0, "0");
  SaveWindowRecord(ai, rec::kWinWidth, sh.WinWidth, 161, "630");
  SaveWindowRecord(ai, rec::kWinHeight, sh.WinHeight, 26, "240");
  ai.bd.DaRevidazoRecord.text = common::NumText(static_cast<long long>(ai.senses.PlayListTrack));
  SettingsPut(ai, rec::kTrackText);
  SettingsFileClose(ai);
}

}  // namespace

void ShutDown(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  sh.ShuttingDown = 1;
  ai.os.dmx.StopDevice();
  Trace(ai, "EXIT_02...program END...DeleteImage... ");
  ai.log.LogText[4] = "program END";
  LogToFile(ai);
  // Asks the worker to stop and waits for it, so that it holds neither the
  // database nor the log section when they go (a worker in the slot is
  // ended whatever its busy flag says).
  if (ai.gen.WorkerThreadBusy == 1 || ai.gen.WorkerThread.joinable()) TerminateDownloadThread(ai);
  // The image worker reads the database's cells and writes the log: it ends
  // first, and the lines it left are written while the window is there.
  WaitForImageWorker(ai);
  ScrolePostedLines(ai);
  StopSpeech(ai);
  StopTunes(ai);
  TrayDelete(ai, sh.AiWin);
  se.ImageWinPicture = plat::Image{};
  sh.SkinPicture = plat::Image{};
  sh.SkinTenPicture = plat::Image{};
  sh.WindowIcon = plat::Image{};

  Trace(ai, "EXIT_03...program END...close TF, NNE... ");
  CloseWindow(ai, ai.editor.NNEDialog);
  CloseBrainDatabase(ai);
  SaveWindowPlace(ai);
  se.WSBClose = 1;

  Trace(ai, "EXIT_04...program END...close windows... ");
  se.DXWindowUp = 0;
  ReleaseDXScreen(ai);
  CloseWindow(ai, se.DXWin);
  CloseWindow(ai, sh.AiWin);
  CloseWindow(ai, sh.TooltipsWin);
  CloseWindow(ai, ai.cells.NNWin);
  CloseWindow(ai, se.ImageWin);
  CloseWindow(ai, se.UserWin);
  for (int i = 1; i <= 9; ++i) CloseWindow(ai, se.UWBrowsers[i]);
  UDPCloseDown(ai);
  ai.os.board.ClearAllDigital();
  ai.os.board.ClearAllAnalog();
  ai.os.board.CloseDevice();
  MidiInputStop(ai);
  ai.os.dictionary.Stop();
  if (sh.RestartFlag == 1) {
    ai.os.launcher.Start(common::StartPath(ai.StartFolder, "relaunch"), {}, ai.StartFolder);
    Trace(ai, "restarting Ai");
  } else {
    Trace(ai, "Ai Shutdown");
  }
  // The last step: relaunch waits for this process to end before it starts
  // the next program on the folder.
  sh.StartFolderLock.Release();
}
