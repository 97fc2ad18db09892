// The database file: cell reads and writes, opening at start-up, the ".bak"
// copy, the hourly save, the trimmed copy and the last-cell number.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/file_copy.h"
#include "braindb/internal.h"
#include "braindb/settings_file.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"
#include "shell/shell.h"

using namespace braindb;

namespace {

// How often a database removed from outside is tried again to be written
// back under its name, while that keeps failing.
constexpr std::int64_t kWriteBackRetryMs = 10000;

// The highest word cell past the fixed cells that the file holds (a cell a
// sort has taken, type -1, is no longer one); 0 when there is none.
std::int32_t HighestWordCell(const CellStore& file) {
  for (std::int32_t n = file.RecordCount(); n > kLastFixedCell; --n) {
    const unsigned char* record = file.RecordBytes(n);
    if (CellWordOf(record).empty()) continue;
    CellRecord cell;
    DecodeCell(record, cell);
    if (cell.Translation4 != kTakenMark) return n;
  }
  return 0;
}

// Record 1 names the last cell. When it is damaged (cell numbers beyond the
// file) or lower than a word cell the file holds, the word cells past it
// would be overwritten by new cells or cut off by the next sort: the last
// cell is taken from the file instead, and the next start-up sorts again to
// rebuild the zone ends. True when record 1 was mended.
bool RecoverLastCell(Mind& ai) {
  CellStore& file = ai.bd.BrainDatabaseFile;
  if (file.RecordCount() < 1) return false;
  CellRecord head;
  DecodeCell(file.RecordBytes(1), head);
  const std::int32_t bound = std::max(file.RecordCount(), kLastFixedCell);
  auto outside = [&](std::int32_t v) { return v < 0 || v > bound; };
  bool damaged = outside(head.Node01ToNode);
  for (int k = 1; k <= 9; ++k) damaged = damaged || outside(head.NodeToCell(k));
  const std::int32_t highest = HighestWordCell(file);
  const bool low = highest > head.Node01ToCell;
  if (!damaged && !low) return false;

  const std::int32_t last = std::max({highest, kLastFixedCell, damaged ? 0 : head.Node01ToCell});
  head.Node01ToCell = last;
  head.Translation1 = last;
  for (int k = 2; k <= 9; ++k) head.NodeToCell(k) = std::clamp(head.NodeToCell(k), 0, last);
  head.Node01ToNode = std::clamp(head.Node01ToNode, 0, last - 1);
  ai.bd.NNExpandedFields = head;
  const bool mended = file.Write(1, head);
  ShowMessage(ai,
              std::string("BrainDatabase.dat cell 1 ") + (damaged ? "was damaged" : "named too low a last cell") +
                  ", the last cell is now" + common::NumText(last) + (mended ? "" : " (cell 1 could not be written)") +
                  "; the backup BrainDatabase.bak is kept as it was",
              "Error...Main");
  return true;
}

// Tells the user once that the file was opened in spite of a trailing part
// of a record.
void ReportBadFile(Mind& ai) {
  const CellStore& file = ai.bd.BrainDatabaseFile;
  if (!file.HadPartialRecord()) return;
  ShowMessage(ai,
              "BrainDatabase.dat does not hold whole cells, using its first" + common::NumText(file.RecordCount()) +
                  " cells; nothing was cut off",
              "Error...Main");
}

}  // namespace

namespace {

// Another program cut the file short while it was open (a shorter file copied
// over it), put another file in its place or removed it: said once, and the
// database is opened again as the file under its name now is, so that nothing
// reads past its end and nothing is written to a file that no longer has the
// name. A database removed from outside is first written back under its name
// as the Ai holds it. True when it is open again.
bool ReopenChanged(Mind& ai) {
  BrainDb& bd = ai.bd;
  CellStore& file = bd.BrainDatabaseFile;
  const bool cut = file.CutShort();
  if (!cut && !file.Replaced() && !file.ChangedInPlace()) return false;
  const std::int32_t had = file.RecordCount();
  const CellRecord staged = bd.NNExpandedFields;
  std::string what;
  if (cut) {
    what = "made shorter";
  } else if (!file.Replaced()) {
    what = "changed";
  } else if (common::FileExists(file.Path())) {
    what = "replaced by another file";
  } else {
    // The open file is now the brain's only copy: opening the name again
    // without it would make an empty database there and close the brain.
    // Until it is written back, it stays open for reading, nothing is
    // written to it, and the copy is tried again now and then.
    const std::int64_t now = ai.os.clock.Ticks();
    if (bd.WriteBackFailing && now - bd.WriteBackTriedAt < kWriteBackRetryMs) return false;
    bd.WriteBackTriedAt = now;
    if (!CopyFileNew(ai.os.files, file.OpenFilePath(), file.Path())) {
      if (!bd.WriteBackFailing) {
        bd.WriteBackFailing = 1;
        ShowMessage(ai,
                    "BrainDatabase.dat was removed by another program while the Ai ran and can't be written back "
                    "under its name (is the disk full?); the Ai keeps the brain it holds and tries again, what is "
                    "learned meanwhile is not kept",
                    "Error...Main");
        bd.NNExpandedFields = staged;
      }
      return false;
    }
    bd.WriteBackFailing = 0;
    what = "removed (the database was written back under its name)";
  }
  // Cell 1 straight from the file just opened: a file that changed again
  // meanwhile is found by the next read, which opens it once more. Read
  // through ReadCell, each change would open it again from inside this
  // one, as deep as the changes came.
  const bool open = OpenBrainDatabase(ai);
  if (open && file.Read(1, bd.NNExpandedFields)) {
    const std::int32_t last = bd.NNExpandedFields.Node01ToCell;
    bd.BDLastEntry = cut ? std::min(bd.BDLastEntry, last) : std::max(last, kLastFixedCell);
    bd.ScanLastCell = std::min(bd.ScanLastCell, last);
  }
  ShowMessage(ai,
              "BrainDatabase.dat was " + what + " by another program while the Ai ran (" + common::NumText(had) +
                  " cells before," + common::NumText(file.RecordCount()) + " now); " +
                  (open ? "it was opened again as it now is" : "it can't be opened again, restarting the Ai may solve this problem"),
              "Error...Main");
  bd.NNExpandedFields = staged;
  return open;
}

// Another program made the file longer while it was open: said once for each
// growth; the cells it added are the database's, and no new cell takes their
// place.
void TellOutsideGrowth(Mind& ai) {
  CellStore& file = ai.bd.BrainDatabaseFile;
  const std::int32_t had = file.TakeOutsideGrowth();
  if (had < 0) return;
  const CellRecord staged = ai.bd.NNExpandedFields;
  ShowMessage(ai,
              "BrainDatabase.dat was made longer by another program while the Ai ran (" + common::NumText(had) +
                  " cells before," + common::NumText(file.RecordCount()) + " now); the cells it added are kept",
              "Error...Main");
  ai.bd.NNExpandedFields = staged;
}

}  // namespace

namespace braindb {

void CheckDatabaseFile(Mind& ai) {
  Hold hold(ai);
  CellStore& file = ai.bd.BrainDatabaseFile;
  if (!file.IsOpen()) return;
  if (!file.CheckNow()) ReopenChanged(ai);
  TellOutsideGrowth(ai);
}

}  // namespace braindb

void NoticeOutsideChanges(Mind& ai) { braindb::CheckDatabaseFile(ai); }

bool ReadCell(Mind& ai, std::int32_t n) {
  Hold hold(ai);
  CellStore& file = ai.bd.BrainDatabaseFile;
  if (file.Read(n, ai.bd.NNExpandedFields)) return true;
  return ReopenChanged(ai) && file.Read(n, ai.bd.NNExpandedFields);
}

namespace {

// A message box lets other handlers run: the buffer is theirs meanwhile and
// is given back to the writer afterwards.
void TellKeepingBuffer(Mind& ai, const std::string& message) {
  const CellRecord staged = ai.bd.NNExpandedFields;
  ShowMessage(ai, message, "Error...Main");
  ai.bd.NNExpandedFields = staged;
}

}  // namespace

bool WriteCell(Mind& ai, std::int32_t n) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  CellStore& file = bd.BrainDatabaseFile;
  if (!file.IsOpen() || n < 1) return false;
  // A number far past the end would grow the file for good.
  if (n > file.RecordCount() + kFarCellMargin) {
    TellKeepingBuffer(ai, "Cell" + common::NumText(n) + " lies more than" + common::NumText(kFarCellMargin) +
                              " cells past the end of BrainDatabase.dat, it was not written");
    return false;
  }
  const WriteKind kind = n > file.RecordCount() ? WriteKind::Append : WriteKind::InPlace;
  const bool written = file.Write(n, bd.NNExpandedFields);
  TellOutsideGrowth(ai);
  if (written) return WriteOutcome(ai, kind, true, "", "");
  // The cell number was reckoned on the file as it was: not written.
  if (ReopenChanged(ai)) return false;
  return WriteOutcome(ai, kind, false,
                      "Can't write cell" + common::NumText(n) +
                          " to BrainDatabase.dat (is the disk full?), what is learned now is not kept",
                      "Error...Main");
}

bool WriteOutcome(Mind& ai, WriteKind kind, bool ok, const std::string& message, const std::string& title) {
  std::uint8_t& failing = ai.bd.WriteFailing;
  const auto bit = static_cast<std::uint8_t>(kind);
  if (ok) {
    failing = static_cast<std::uint8_t>(failing & ~bit);
    return true;
  }
  if ((failing & bit) != 0) return false;
  failing = static_cast<std::uint8_t>(failing | bit);
  const CellRecord staged = ai.bd.NNExpandedFields;
  ShowMessage(ai, message, title);
  ai.bd.NNExpandedFields = staged;
  return false;
}

std::int32_t TakeNewCellNumber(Mind& ai) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  const CellStore& file = bd.BrainDatabaseFile;
  // The number is reckoned on the file under the database's name, with
  // whatever another program added at its end.
  CheckDatabaseFile(ai);
  if (!ReadCell(ai, 1)) return 0;
  std::int32_t n = std::max(bd.NNExpandedFields.Node01ToCell, kLastFixedCell) + 1;
  while (n <= file.RecordCount() && !CellWordOf(file.RecordBytes(n)).empty()) {
    CellRecord cell;
    file.Read(n, cell);
    if (cell.Translation4 == kTakenMark) break;
    ++n;
  }
  bd.NNExpandedFields.Node01ToCell = n;
  if (!WriteCell(ai, 1)) return 0;
  return n;
}

bool WriteNewCell(Mind& ai, std::int32_t n) {
  Hold hold(ai);
  if (WriteCell(ai, n)) return true;
  const CellRecord staged = ai.bd.NNExpandedFields;
  if (ReadCell(ai, 1) && ai.bd.NNExpandedFields.Node01ToCell == n) {
    ai.bd.NNExpandedFields.Node01ToCell = n - 1;
    WriteCell(ai, 1);
  }
  ai.bd.ScanLastCell = std::min(ai.bd.ScanLastCell, n - 1);
  ai.bd.NNExpandedFields = staged;
  return false;
}

namespace {

// The steps after the database file was opened under its name.
void TookDatabase(Mind& ai) {
  // A cell holds the FTP pass: the file is the owner's alone, whatever mode
  // an older installation gave it.
  ::chmod(ai.bd.BrainDatabaseFile.Path().c_str(), 0600);
  ReportBadFile(ai);
  ai.bd.Record1Recovered = RecoverLastCell(ai) ? 1 : 0;
}

}  // namespace

bool OpenBrainDatabase(Mind& ai) {
  Hold hold(ai);
  if (!ai.bd.BrainDatabaseFile.Open(ai.os.files, StartFile(ai, kDatabaseName))) return false;
  TookDatabase(ai);
  return true;
}

namespace braindb {

bool OpenSortedDatabase(Mind& ai, const std::string& sorted) {
  Hold hold(ai);
  return ai.bd.BrainDatabaseFile.Open(ai.os.files, sorted);
}

void SortedDatabaseInPlace(Mind& ai) {
  Hold hold(ai);
  ai.bd.BrainDatabaseFile.Renamed(StartFile(ai, kDatabaseName));
  TookDatabase(ai);
}

}  // namespace braindb

namespace {

// What a copy or a change of the database leaves when the Ai is stopped half
// way: the copies under their names with ".part" appended (the first-sort
// copy, an import's backup, a training file a sort copied), the work files
// of the ".bak" copy, of an import and of an older sort's number map, and the
// temporary file of any file replaced whole (the sort's journal, a training
// file, the settings file). Their routines make them anew when they run
// again: each is removed and said.
void RemoveHalfMadeFiles(Mind& ai) {
  std::vector<std::string> names = {kWholeChangeName, kBackupWorkName, "data\\SBSwopFile.dat"};
  for (const char* folder : {"data", "weights"}) {
    std::error_code failed;
    for (std::filesystem::directory_iterator at(StartFile(ai, folder), failed), end; !failed && at != end;
         at.increment(failed)) {
      const std::string name = at->path().filename().string();
      std::error_code notFile;
      if ((name.ends_with(kPartSuffix) || plat::IsLeftReplacementWork(name)) && at->is_regular_file(notFile))
        names.push_back(std::string(folder) + "\\" + name);
    }
  }
  for (std::string& name : names) {
    const std::string path = StartFile(ai, name);
    if (!common::FileExists(path)) continue;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (ai.os.files.Unlink(path) == 0) {
      Scrole(ai, "BD:  MSG:   " + name + " was left half made when the Ai was stopped, it was removed");
    } else {
      Scrole(ai, "BD:  ERR:   " + name + " was left half made when the Ai was stopped, it can't be removed");
    }
  }
}

}  // namespace

bool StartBrainDatabase(Mind& ai) {
  Hold hold(ai);
  FinishInterruptedSort(ai);
  RemoveHalfMadeFiles(ai);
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
  ai.bd.KeepLastBackup = ai.bd.Record1Recovered;
  return true;
}

void CloseBrainDatabase(Mind& ai) {
  EndBackup(ai);
  Hold hold(ai);
  CellStore& file = ai.bd.BrainDatabaseFile;
  // A database removed from outside that could not be written back yet:
  // its last chance before the only copy is closed.
  if (file.IsOpen() && ai.bd.WriteBackFailing && !common::FileExists(file.Path())) {
    ai.bd.WriteBackFailing = CopyFileNew(ai.os.files, file.OpenFilePath(), file.Path()) ? 0 : 1;
    if (ai.bd.WriteBackFailing)
      ShowMessage(ai, "BrainDatabase.dat can't be written back under its name, the brain of this run is lost",
                  "Error...Main");
  }
  file.Close();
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
    ai.bd.DaRevidazoRecord.text = common::NumText(value);
    saved = SettingsPut(ai, record);
  }
  // The records reach the file at its close.
  saved = SettingsFileClose(ai) && saved;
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
    ai.log.LogText[4] = "SaveBrain, writing Brain and Settings to disk";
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
  plat::FileReplacer out(ai.os.files);
  bool ok = out.Begin(StartFile(ai, "data\\BDRBrainDatabase.dat"), 0600);
  // Each record passes through the record buffer; the records go out in batches.
  constexpr size_t kBatch = 1024;
  std::string batch;
  for (std::int32_t n = 1; n <= last && ok; ++n) {
    ReadCell(ai, n);
    batch.resize(batch.size() + cellfmt::kRecordSize);
    EncodeCell(ai.bd.NNExpandedFields, reinterpret_cast<unsigned char*>(batch.data() + batch.size() - cellfmt::kRecordSize));
    if (batch.size() >= kBatch * cellfmt::kRecordSize || n == last) {
      ok = out.Write(batch);
      batch.clear();
    }
  }
  if (!ok || !out.Commit()) ShowMessage(ai, "can't write file", "BDResize");
}
