// The database file: cell reads and writes, opening at start-up, the ".bak"
// copy, the hourly save, the trimmed copy and the last-cell number.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "cells/cells.h"
#include "common/common.h"
#include "shell/mind.h"

using namespace braindb;

namespace {

constexpr const char* kDatabaseName = "data\\BrainDatabase.dat";

bool WriteWhole(int fd, const unsigned char* data, size_t length) {
  while (length > 0) {
    const ssize_t done = ::write(fd, data, length);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    length -= static_cast<size_t>(done);
  }
  return true;
}

// Tells the user once that the file was opened in spite of bad content.
void ReportBadFile(Mind& ai) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  std::string message;
  if (file.HadPartialRecord())
    message = "BrainDatabase.dat does not hold whole cells, using its first" +
              common::NumText(file.RecordCount()) + " cells; nothing was cut off";
  if (file.Record1Damaged()) {
    if (!message.empty()) message += ". ";
    message += "BrainDatabase.dat cell 1 holds cell numbers beyond the end of the file, using the" +
               common::NumText(file.RecordCount()) + " cells the file holds";
  }
  if (!message.empty()) ShowMessage(ai, message, "Error...Main");
}

}  // namespace

bool ReadCell(Mind& ai, std::int32_t n) {
  Hold hold(ai);
  return ai.bd.BrainDatabaseFile.Read(n, ai.bd.NNExpandedFields);
}

bool WriteCell(Mind& ai, std::int32_t n) {
  Hold hold(ai);
  return ai.bd.BrainDatabaseFile.Write(n, ai.bd.NNExpandedFields);
}

bool OpenBrainDatabase(Mind& ai) {
  Hold hold(ai);
  if (!ai.bd.BrainDatabaseFile.Open(StartFile(ai, kDatabaseName))) return false;
  ReportBadFile(ai);
  return true;
}

bool StartBrainDatabase(Mind& ai) {
  Hold hold(ai);
  if (!OpenBrainDatabase(ai)) {
    for (const char* folder : {"data", "text", "readout"}) common::MakeFolder(StartFile(ai, folder));
    ShowMessage(ai,
                "Can't find BrainDatabase.dat, creating new data folder, restarting the Ai may solve this "
                "problem",
                "Error...Main");
    return false;
  }
  ReadCell(ai, 1);
  SetUpSystemCells(ai);
  ai.bd.BrainEditorCell = ai.bd.BDLastEntry;
  BackupBrainDatabase(ai);
  return true;
}

void BackupBrainDatabase(Mind& ai) {
  Hold hold(ai);
  const CellStore& file = ai.bd.BrainDatabaseFile;
  if (!file.IsOpen()) return;
  const std::string backup = StartFile(ai, "data\\BrainDatabase.bak");
  const std::string partial = backup + ".new";
  std::error_code failed;
  std::filesystem::copy_file(file.Path(), partial, std::filesystem::copy_options::overwrite_existing, failed);
  bool whole = !failed && std::filesystem::file_size(partial, failed) == std::filesystem::file_size(file.Path(), failed) &&
               !failed;
  if (whole) {
    const int fd = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
    whole = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  // The old backup is replaced only by a whole copy.
  if (!whole || std::rename(partial.c_str(), backup.c_str()) != 0) std::filesystem::remove(partial, failed);
}

void CloseBrainDatabase(Mind& ai) {
  Hold hold(ai);
  ai.bd.BrainDatabaseFile.Close();
}

void FindNNELastEntry(Mind& ai) {
  Hold hold(ai);
  ReadCell(ai, 1);
  CellRecord& header = ai.bd.NNExpandedFields;
  if (header.Node01ToCell < 2000) header.Node01ToCell = 2000;
  ai.bd.BDLastEntry = header.Node01ToCell;
  WriteCell(ai, 1);
  Trace(ai, "FindNNELastEntry:" + common::NumText(ai.bd.BDLastEntry));
}

namespace {

// Cell 933 keeps the User Window's place; a minimised window (at negative
// coordinates) leaves it as it was.
void SaveUserWindowPlace(Mind& ai) {
  Hold hold(ai);
  ReadCellOrEmpty(ai, 933);
  std::int32_t left = 0, top = 0;
  if (ai.senses.UserWin != 0 && ai.os.ui.WindowExists(ai.senses.UserWin)) {
    const plat::WindowPlace place = ai.os.ui.Placement(ai.senses.UserWin);
    left = place.x;
    top = place.y;
  }
  ai.bd.NNExpandedFields.Translation1 = left;
  ai.bd.NNExpandedFields.Translation2 = top;
  if (left >= 0 && top >= 0) WriteCell(ai, 933);
}

void SaveWindowSettings(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.AiWin != 0 && ai.os.ui.WindowExists(sh.AiWin)) {
    const plat::WindowPlace place = ai.os.ui.Placement(sh.AiWin);
    sh.RectLeft = place.x;
    sh.RectTop = place.y;
    sh.WinWidth = place.width;
    sh.WinHeight = place.height;
  }
  if (sh.RectLeft < 0) sh.RectLeft = 0;
  if (sh.RectTop < 0) sh.RectTop = 0;
  if (sh.WinHeight < 0) sh.WinHeight = 0;
  if (sh.WinWidth < 0) sh.WinWidth = 630;
  // Only the text part of each record; the settings file holds passes and
  // is created owner-only.
  bool saved = SettingsFileOpen(ai, true);
  const std::pair<int, std::int32_t> places[] = {{rec::kWinXText, sh.RectLeft},
                                                 {rec::kWinYText, sh.RectTop},
                                                 {rec::kWinWidth, sh.WinWidth},
                                                 {rec::kWinHeight, sh.WinHeight},
                                                 {rec::kTrackText, ai.senses.PlayListTrack}};
  for (const auto& [record, value] : places) {
    if (!saved) break;
    SettingsGet(ai, record);
    sh.DaRevidazoRecord.text = common::NumText(value);
    saved = SettingsPut(ai, record);
  }
  SettingsFileClose(ai);
  if (!saved) ShowMessage(ai, "Save Settings ERROR, the Ai may need to be restarted", "SaveBrain");
}

// A cell that timer 10 should have activated by now.
void TimerTenCatchUp(Mind& ai) {
  const std::int64_t cell = common::TextToInt(ai.shell.TimerTenCell);
  if (cell <= 1) return;
  ai.shell.TimerTenCell.clear();
  ai.shell.TimerTenCountdown = 0;
  Scrole(ai, "TMR: NO: 10 at 0, SaveBrain fix activating cell: " + common::NumText(cell));
  NNActivateCell(ai, static_cast<std::int32_t>(cell), "timer 10");
}

}  // namespace

void SaveBrain(Mind& ai) {
  const std::int32_t hour = ai.shell.ProcessCounters[175];
  const std::int32_t minute = ai.shell.ProcessCounters[174];
  if (hour == ai.bd.LastSaveHour || minute <= 7) return;

  {
    plat::Hold section(ai.ScroleSection);
    ai.shell.LogText[4] = "SaveBrain, writing Brain and Settings to disk";
    LogToFile(ai);
  }
  SaveUserWindowPlace(ai);

  StatusText(ai, "SaveBrain...writing Brain to disk...");
  {
    Hold hold(ai);
    // The file stays open; a sync makes what was written so far reach the disk.
    CellStore& file = ai.bd.BrainDatabaseFile;
    if (file.IsOpen() && !file.Sync())
      ShowMessage(ai, "Save Brain ERROR, the Ai may need to be restarted", "SaveBrain");
  }
  ai.bd.LastSaveHour = hour;

  StatusText(ai, "SaveBrain...writing Settings to disk...");
  SaveWindowSettings(ai);
  AlarmScan(ai);
  TimerTenCatchUp(ai);
}

void BDResize(Mind& ai) {
  Hold hold(ai);
  ReadCell(ai, 1);
  const std::int32_t last = std::min(ai.bd.NNExpandedFields.Node01ToCell, cellfmt::kMaxCell);
  const std::string path = StartFile(ai, "data\\BDRBrainDatabase.dat");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    ShowMessage(ai, "can't write file", "BDResize");
    return;
  }
  // Records go out in batches; each one passes through the record buffer.
  constexpr int kBatch = 64;
  std::vector<unsigned char> batch;
  batch.reserve(static_cast<size_t>(kBatch) * cellfmt::kRecordSize);
  bool ok = true;
  for (std::int32_t n = 1; n <= last && ok; ++n) {
    ReadCell(ai, n);
    batch.resize(batch.size() + cellfmt::kRecordSize);
    EncodeCell(ai.bd.NNExpandedFields, batch.data() + batch.size() - cellfmt::kRecordSize);
    if (batch.size() >= static_cast<size_t>(kBatch) * cellfmt::kRecordSize || n == last) {
      ok = WriteWhole(fd, batch.data(), batch.size());
      batch.clear();
    }
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok) ShowMessage(ai, "can't write file", "BDResize");
}
