// Imports and the backup cut short by a power cut at any call, on the
// file-system twin: after the next start the brain is the one before the
// import or the one after it, whole, and a backup is the old one or a whole
// new one.
#include <cstdio>
#include <map>
#include <string>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/power_cut.h"
#include "testing/test_brain.h"

namespace {

using Cells = std::map<std::string, std::string>;

Cells CellsOf(Mind& ai) { return WordCellsWithPairs(ai); }

class ImportPowerCut : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    for (std::int32_t n = 2001; n <= kLast; ++n) {
      PutWord(n, "w" + std::to_string(n), n % 2 == 0 ? 32 : 40);
      buf().WeightsFile = std::to_string(n) + ".nnt";
      ASSERT_TRUE(WriteCell(ai, n));
      if (n % 3 != 0)
        ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/" + std::to_string(n) + ".nnt"), "pairs " + std::to_string(n)));
    }
    SetHeader(kLast, kLast);
  }

  Cells Restarted(const PowerCutSweep& sweep) {
    plat::MemoryPlatform mem;
    Mind again(mem.platform(), sweep.Folder());
    if (!StartBrainDatabase(again)) return {};
    return CellsOf(again);
  }

  // Cuts the power at every call of the operation, keeping no name change
  // made since a sync and then all of them; each restart finds the cells of
  // before or of after, whole.
  void Sweep(const char* what, const PowerCutSweep::Operation& operation) {
    const Cells before = CellsOf(ai);
    CloseBrainDatabase(ai);
    PowerCutSweep sweep(t.folder.path);
    const long calls = sweep.Calls(operation);
    ASSERT_GT(calls, 5);
    const Cells after = Restarted(sweep);
    ASSERT_NE(after, before);
    long cuts = 0;
    for (const size_t kept : {size_t{0}, SIZE_MAX}) {
      for (long k = 1; k <= calls; ++k) {
        ASSERT_TRUE(sweep.CutAt(k, kept, operation)) << "call " << k;
        ++cuts;
        const Cells found = Restarted(sweep);
        EXPECT_TRUE(found == before || found == after) << what << ": cut before call " << k << " of " << calls;
      }
    }
    std::printf("%s: %ld cut points (%ld calls, names lost and kept)\n", what, cuts, calls);
  }

  static constexpr std::int32_t kLast = 2030;
};

TEST_F(ImportPowerCut, CsvImport) {
  ExportBrainToCSV(ai);
  std::string csv;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("TFToCSV.csv"), csv));
  // Every word changes.
  for (size_t at = csv.find(",w20"); at != std::string::npos; at = csv.find(",w20", at)) csv[++at] = 'v';
  ASSERT_TRUE(common::WriteFileBytes(t.Path("TFToCSV.csv"), csv));
  Sweep("csv import", [](Mind& m) { ImportFromCSV(m); });
}

TEST_F(ImportPowerCut, TaggedTextImport) {
  std::string blocks;
  for (std::int32_t n = 2003; n <= 2020; n += 2) {
    blocks += "entry: " + std::to_string(n) + "\r\nf4: 60\r\nf6:t" + std::to_string(n) + "\r\nwf:" +
              std::to_string(n) + ".nnt\r\nwmv04:\r\n";
  }
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/BrainData.txt"), blocks));
  Sweep("tagged-text import", [](Mind& m) { TBD(m, common::StartPath(m.StartFolder, "data/BrainData.txt")); });
}

// The backup: the old one or a whole copy of the database, never a part.
TEST_F(ImportPowerCut, Backup) {
  CloseBrainDatabase(ai);
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/BrainDatabase.bak"), "an old backup"));
  PowerCutSweep sweep(t.folder.path);
  const PowerCutSweep::Operation backup = [](Mind& m) {
    BackupBrainDatabase(m);
    EndBackup(m);
  };
  const long calls = sweep.Calls(backup);
  ASSERT_GT(calls, 3);
  long cuts = 0;
  for (const size_t kept : {size_t{0}, SIZE_MAX}) {
    for (long k = 1; k <= calls; ++k) {
      ASSERT_TRUE(sweep.CutAt(k, kept, backup)) << "call " << k;
      ++cuts;
      std::string found;
      common::ReadFileBytes(sweep.Folder() + "data/BrainDatabase.bak", found);
      // The start before the backup rewrote the system cells: the copy is of
      // the database as the run found it.
      std::string now;
      common::ReadFileBytes(sweep.Folder() + "data/BrainDatabase.dat", now);
      EXPECT_TRUE(found == "an old backup" || found == now) << "cut before call " << k;
    }
  }
  std::printf("backup: %ld cut points (%ld calls, names lost and kept)\n", cuts, calls);
}

}  // namespace
