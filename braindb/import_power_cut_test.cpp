// Imports and the backup cut short by a power cut at any call, on the
// file-system twin: after the next start the brain is the one before the
// import or the one after it, whole, and a backup is the old one or a whole
// new one.
#include <cstdio>
#include <map>
#include <tuple>
#include <string>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/power_cut.h"
#include "testing/test_brain.h"

namespace {

using Cells = std::map<std::string, std::string>;

Cells CellsOf(Mind& ai) { return WordCellsWithPairs(ai); }

// Each entry covers the cuts of one way of losing names (none kept, all
// kept) and one share of the calls (entry p takes the calls p + 1, p + 1 +
// kImportParts, ...), so that it stays short.
constexpr long kImportParts = 4;

class ImportPowerCut : public TestBrain, public ::testing::WithParamInterface<std::tuple<bool, long>> {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    for (std::int32_t n = 2001; n <= kLast; ++n) {
      PutWord(n, "w" + std::to_string(n), n % 2 == 0 ? 32 : 40);
      buf().WeightsFile = std::to_string(n) + ".nnt";
      ASSERT_TRUE(WriteCell(ai, n));
      if (n % 3 != 0) {
        ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/" + std::to_string(n) + ".nnt"), "pairs " + std::to_string(n)));
      }
    }
    SetHeader(kLast, kLast);
  }

  Cells Restarted(const PowerCutSweep& sweep) {
    plat::MemoryPlatform mem;
    Mind again(mem.platform(), sweep.Folder());
    if (!StartBrainDatabase(again)) return {};
    return CellsOf(again);
  }

  size_t KeptNames() const { return std::get<0>(GetParam()) ? SIZE_MAX : 0; }
  long FirstCall() const { return 1 + std::get<1>(GetParam()); }

  // Cuts the power at the entry's calls of the operation; each restart finds
  // the cells of before or of after, whole (`eachCell`: each cell as it was
  // before or as it is after, on its own).
  void Sweep(const char* what, const PowerCutSweep::Operation& operation, bool eachCell = false) {
    const Cells before = CellsOf(ai);
    CloseBrainDatabase(ai);
    PowerCutSweep sweep(t.folder.path);
    const long calls = sweep.Calls(operation);
    ASSERT_GT(calls, 5);
    const Cells after = Restarted(sweep);
    ASSERT_NE(after, before);
    long cuts = 0;
    for (long k = FirstCall(); k <= calls; k += kImportParts) {
      ASSERT_TRUE(sweep.CutAt(k, KeptNames(), operation)) << "call " << k;
      ++cuts;
      const Cells found = Restarted(sweep);
      if (!eachCell) {
        EXPECT_TRUE(found == before || found == after) << what << ": cut before call " << k << " of " << calls;
        continue;
      }
      Cells all = before;
      all.insert(after.begin(), after.end());
      all.insert(found.begin(), found.end());
      for (const auto& entry : all) {
        const std::string& word = entry.first;
        auto in = [&](const Cells& cells) { return cells.count(word) ? cells.at(word) : std::string("(none)"); };
        EXPECT_TRUE(in(found) == in(before) || in(found) == in(after))
            << what << ": cut before call " << k << ", word " << word << " holds " << in(found);
      }
    }
    std::printf("%s: %ld cut points of %ld calls\n", what, cuts, calls);
  }

  static constexpr std::int32_t kLast = 2030;
};

TEST_P(ImportPowerCut, CsvImport) {
  ExportBrainToCSV(ai);
  std::string csv;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("TFToCSV.csv"), csv));
  // Every word changes.
  for (size_t at = csv.find(",w20"); at != std::string::npos; at = csv.find(",w20", at)) csv[++at] = 'v';
  ASSERT_TRUE(common::WriteFileBytes(t.Path("TFToCSV.csv"), csv));
  Sweep("csv import", [](Mind& m) { ImportFromCSV(m); });
}

TEST_P(ImportPowerCut, TaggedTextImport) {
  std::string blocks;
  for (std::int32_t n = 2003; n <= 2020; n += 2) {
    blocks += "entry: " + std::to_string(n) + "\r\nf4: 60\r\nf6:t" + std::to_string(n) + "\r\nwf:" +
              std::to_string(n) + ".nnt\r\nwmv04:\r\n";
  }
  ASSERT_TRUE(common::WriteFileBytes(t.Path("data/BrainData.txt"), blocks));
  Sweep("tagged-text import", [](Mind& m) { TBD(m, common::StartPath(m.StartFolder, "data/BrainData.txt")); });
}

// Learning: new words with their training files, a pair written to a cell's
// training file, the hourly save among them; every cell holds what it held
// before or what it holds after.
TEST_P(ImportPowerCut, LearningWithTheHourlySave) {
  ASSERT_TRUE(common::WriteFileBytes(t.Path("weights/defalt.nnt"), "default pairs"));
  auto learn = [](Mind& m, const std::string& word) {
    m.bd.PutInTFFields.Text[2] = word;
    PutInTF(m);
  };
  Sweep(
      "learning with the hourly save",
      [&](Mind& m) {
        learn(m, "first");
        learn(m, "second");
        WriteTrainingFile(m, common::StartPath(m.StartFolder, "weights/2002.nnt"), "new pairs 2002");
        m.bd.LastSaveHour = 4;
        m.shell.ProcessCounters[175] = 5;
        m.shell.ProcessCounters[174] = 10;
        SaveBrain(m);
        learn(m, "third");
      },
      true);
}

// The backup: the old one or a whole copy of the database, never a part.
TEST_P(ImportPowerCut, Backup) {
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
  for (long k = FirstCall(); k <= calls; k += kImportParts) {
    ASSERT_TRUE(sweep.CutAt(k, KeptNames(), backup)) << "call " << k;
    ++cuts;
    std::string found;
    common::ReadFileBytes(sweep.Folder() + "data/BrainDatabase.bak", found);
    // The start before the backup rewrote the system cells: the copy is of
    // the database as the run found it.
    std::string now;
    common::ReadFileBytes(sweep.Folder() + "data/BrainDatabase.dat", now);
    EXPECT_TRUE(found == "an old backup" || found == now) << "cut before call " << k;
  }
  std::printf("backup: %ld cut points of %ld calls\n", cuts, calls);
}

INSTANTIATE_TEST_SUITE_P(Cuts, ImportPowerCut, ::testing::Combine(::testing::Bool(), ::testing::Range(0L, kImportParts)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "NamesKept" : "NamesLost") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
