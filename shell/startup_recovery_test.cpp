// The start-up over a database that was damaged or left half-way by a kill:
// no word cell and no training file is lost or handed to another cell.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "braindb/cell_record.h"
#include "braindb/braindb.h"
#include "common/common.h"
#include "platform/memory/memory.h"
#include "shell/shell.h"
#include "testing/test_mind.h"

namespace {

constexpr std::int32_t kLast = 2600;
constexpr std::int64_t kRecord = cellfmt::kRecordSize;

std::string Bytes(const std::string& path) {
  std::string bytes;
  common::ReadFileBytes(path, bytes);
  return bytes;
}

// A database of word cells 2001..kLast, sorted, each with a training file
// that names its word; and a good backup of it.
void LayDownBrain(const TempFolder& folder) {
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder.path);
  ASSERT_TRUE(OpenBrainDatabase(ai));
  CellRecord& c = ai.bd.NNExpandedFields;
  for (std::int32_t n = 2; n <= kLast; ++n) {
    c = CellRecord{};
    if (n > 2000) {
      c.Translation6 = "w" + std::to_string(n);
      c.Translation4 = n % 3 == 0 ? 32 : 7;
      c.WeightsFile = std::to_string(n) + ".nnt";
      ASSERT_TRUE(common::WriteFileBytes(folder.Path("weights/" + std::to_string(n) + ".nnt"), "w" + std::to_string(n)));
    }
    ASSERT_TRUE(WriteCell(ai, n));
  }
  c = CellRecord{};
  c.Node01ToCell = kLast;
  c.Node01ToNode = kLast - 5;  // the next start sorts
  ASSERT_TRUE(WriteCell(ai, 1));
  CloseBrainDatabase(ai);
  std::filesystem::copy_file(folder.Path("data/BrainDatabase.dat"), folder.Path("data/BrainDatabase.bak"));
}

// Every word cell's word, and each cell that names a training file finds
// its own word in it.
std::multiset<std::string> WordsAndTheirFiles(Mind& ai, const TempFolder& folder) {
  std::multiset<std::string> words;
  ReadCell(ai, 1);
  const std::int32_t last = ai.bd.NNExpandedFields.Node01ToCell;
  for (std::int32_t n = 2001; n <= last; ++n) {
    ReadCell(ai, n);
    const std::string word = ai.bd.NNExpandedFields.Translation6;
    if (word.empty() || word[0] != 'w') continue;
    words.insert(word);
    std::string file = ai.bd.NNExpandedFields.WeightsFile;
    if (file.find('/') == std::string::npos) file = folder.Path("weights/" + file);
    EXPECT_EQ(Bytes(file), word) << "cell " << n << " names " << file;
  }
  return words;
}

std::multiset<std::string> AllWords() {
  std::multiset<std::string> words;
  for (std::int32_t n = 2001; n <= kLast; ++n) words.insert("w" + std::to_string(n));
  return words;
}

void StartAndCheck(const TempFolder& folder) {
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder.path);
  StartUp(ai, {});
  EXPECT_EQ(WordsAndTheirFiles(ai, folder), AllWords());
  ShutDown(ai);
}

enum class Damage { Low, Zeroed, Random };

class DamagedRecordOne : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecordOne, TwoStartsKeepEveryWordCellAndTheGoodBackup) {
  TempFolder folder(DataFolders());
  LayDownBrain(folder);
  const std::string good = Bytes(folder.Path("data/BrainDatabase.dat"));
  std::string bytes = good;
  CellRecord head;
  switch (GetParam()) {
    case Damage::Low:  // an editor UPDATE of cell 1 with node 1 emptied
      DecodeCell(reinterpret_cast<const unsigned char*>(bytes.data()), head);
      head.Node01ToCell = 0;
      EncodeCell(head, reinterpret_cast<unsigned char*>(bytes.data()));
      break;
    case Damage::Zeroed: std::fill(bytes.begin(), bytes.begin() + kRecord, '\0'); break;
    case Damage::Random: {
      std::mt19937 random(7);
      for (std::int64_t i = 0; i < kRecord; ++i) bytes[i] = static_cast<char>(random());
      break;
    }
  }
  ASSERT_TRUE(common::WriteFileBytes(folder.Path("data/BrainDatabase.dat"), bytes));

  StartAndCheck(folder);
  EXPECT_EQ(Bytes(folder.Path("data/BrainDatabase.bak")), good) << "the backup of the good database is kept";
  StartAndCheck(folder);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedRecordOne, ::testing::Values(Damage::Low, Damage::Zeroed, Damage::Random),
                         [](const auto& info) {
                           return info.param == Damage::Low ? "Low" : info.param == Damage::Zeroed ? "Zeroed" : "Random";
                         });

// A sort killed right after the sorted database took the database's place,
// before a training file moved: the next start moves them.
TEST(StoppedSort, TheNextStartGivesEveryCellItsOwnTrainingFile) {
  TempFolder folder(DataFolders());
  LayDownBrain(folder);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    plat::MemoryPlatform mem;
    Mind child(mem.platform(), folder.path);
    if (!OpenBrainDatabase(child)) _exit(2);
    child.bd.SortReplacedHook = [] { raise(SIGKILL); };
    SortBrain(child, "Keyword");
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the sort did not reach the replacement";
  ASSERT_TRUE(common::FileExists(folder.Path("data/SBMoves.txt")));
  StartAndCheck(folder);
  EXPECT_FALSE(common::FileExists(folder.Path("data/SBMoves.txt")));
}

}  // namespace
