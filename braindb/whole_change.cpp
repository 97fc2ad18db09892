// Changes of many cells at once (the imports) that reach the database whole
// or not at all.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "braindb/braindb.h"
#include "braindb/file_copy.h"
#include "braindb/internal.h"
#include "common/common.h"
#include "common/regular_file.h"
#include "mind/mind.h"
#include "platform/date_text.h"
#include "platform/file_system.h"
#include "platform/whole_file.h"

namespace braindb {

namespace {
// More imports than this in one second find no name for their backup.
constexpr int kImportBackupsASecond = 100;
}  // namespace

// Each import gets a backup of its own, named for the date and the time of
// day; one already there (an import in the same second) is never replaced,
// the next number is added instead. The user's way back from a bad import
// is never overwritten by a later import.
bool BackUpBeforeImport(Mind& ai) {
  const plat::DateTime now = ai.os.clock.Now();
  std::string stamp = plat::TimeText(now);
  std::replace(stamp.begin(), stamp.end(), ':', '-');
  const std::string base = "data\\BrainDatabase_" + plat::DateText(now) + "_" + stamp;
  const std::string database = StartFile(ai, kDatabaseName);
  for (int n = 1; n <= kImportBackupsASecond; ++n) {
    const std::string backup = base + (n == 1 ? "" : "_" + common::BareNum(n)) + ".dat";
    if (common::FileExists(StartFile(ai, backup))) continue;
    if (CopyFileNew(ai.os.files, database, StartFile(ai, backup))) return true;
    ShowMessage(ai, "Can't make the backup " + backup + ", nothing was imported", "Stop");
    return false;
  }
  ShowMessage(ai, "Can't make the backup " + base + ".dat, nothing was imported", "Stop");
  return false;
}

bool ImportFits(const std::string& path, common::ReadBudget& budget) {
  std::int64_t size = 0;
  const int fd = common::OpenRegularFile(path, &size);
  if (fd < 0) return true;
  ::close(fd);
  return budget.Fits(static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0)));
}

bool ChangeDatabaseWhole(Mind& ai, const std::function<bool()>& change) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  CellStore& store = bd.BrainDatabaseFile;
  if (!store.IsOpen()) return false;
  const std::string database = store.Path();
  const std::string work = StartFile(ai, kWholeChangeName);
  // The copy is built with the database's own routines: for the time of the
  // change the open file is the copy.
  bool ok = CopyFileOver(ai.os.files, database, work);
  if (ok) {
    store.Close();
    ok = store.Open(ai.os.files, work);
    ok = ok && change() && store.Sync();
    store.Close();
  }
  ok = ok && plat::PutInPlace(ai.os.files, work, database);
  if (!ok) ai.os.files.Unlink(work);

  const CellRecord buffer = bd.NNExpandedFields;
  if (!OpenBrainDatabase(ai))
    ShowMessage(ai, "Can't open BrainDatabase.dat again, restarting the Ai may solve this problem", "Stop");
  // What the change said of the last cell holds only when it reached the file.
  if (!ok && ReadCell(ai, 1)) {
    bd.BDLastEntry = std::min(bd.BDLastEntry, bd.NNExpandedFields.Node01ToCell);
    bd.ScanLastCell = std::min(bd.ScanLastCell, bd.NNExpandedFields.Node01ToCell);
  }
  bd.NNExpandedFields = buffer;
  return ok;
}

bool MarkTakenFrom(Mind& ai, std::int32_t first) {
  Hold hold(ai);
  const CellStore& store = ai.bd.BrainDatabaseFile;
  CellRecord& cell = ai.bd.NNExpandedFields;
  for (std::int32_t n = std::max(first, kLastFixedCell + 1); n <= store.RecordCount(); ++n) {
    if (!store.SizeHolds()) return false;
    if (CellWordOf(store.RecordBytes(n)).empty()) continue;
    ReadCell(ai, n);
    if (cell.Translation4 == kTakenMark) continue;
    cell.Translation4 = kTakenMark;
    if (!WriteCell(ai, n)) return false;
  }
  return true;
}

}  // namespace braindb
