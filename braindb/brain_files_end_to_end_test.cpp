// The real mindcore over the brain's files when it is stopped half way or
// when another program changes them while it runs: a kill during an import's
// backup leaves nothing half made after the next start, a sort killed after
// its journal leaves every cell its own training file, and a database
// renamed over while the Ai runs is told and gets the next words.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_real_program.h"
#include "platform/platform.h"
#include "platform/posix/channel_socket.h"
#include "testing/real_mindcore.h"
#include "testing/wait_for.h"

namespace {

// The cells of the brains below: enough that copying the database takes a
// while, so that a kill lands inside the copy.
constexpr std::int32_t kCells = 20000;

class BrainFilesProgram : public RealProgramTest {
 protected:
  ~BrainFilesProgram() override {
    if (watch_ >= 0) ::close(watch_);
  }

  // A new brain, made by a first start, with empty records up to kCells:
  // every record is one more to copy, none one more cell to sort.
  void GrowNewBrain() {
    Start("exitai");
    ASSERT_EQ(WaitForExit(), 0);
    std::filesystem::resize_file(folder.Path("data/BrainDatabase.dat"),
                                 static_cast<std::uintmax_t>(kCells) * cellfmt::kRecordSize);
  }

  // Watches the folder "data" for new names from now on.
  void WatchData() {
    watch_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch_, 0);
    ASSERT_GE(::inotify_add_watch(watch_, folder.Path("data").c_str(), IN_CREATE | IN_MOVED_TO), 0);
  }

  // Kills the program the moment a name ending in `ending` appears in
  // "data"; that name, or "" when none came before the program ended.
  std::string KillWhenNamed(const std::string& ending) {
    std::string named;
    bool ended = false;
    alignas(inotify_event) char events[8192];
    auto look = [&] {
      pollfd ready{watch_, POLLIN, 0};
      if (::poll(&ready, 1, 20) == 1) {
        const ssize_t n = ::read(watch_, events, sizeof events);
        for (ssize_t at = 0; n > 0 && at < n && named.empty();) {
          const auto* event = reinterpret_cast<const inotify_event*>(events + at);
          const std::string name = event->len > 0 ? event->name : "";
          if (name.ends_with(ending)) {
            ::kill(pid_, SIGKILL);
            named = name;
          }
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
      ended = named.empty() && ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    };
    EXPECT_TRUE(testkit::WaitForPumping(look, [&] { return ended || !named.empty(); }));
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = 0;
    return named;
  }

  // The names in the folder that end in `ending`.
  std::vector<std::string> NamesEndingIn(const std::string& sub, const std::string& ending) {
    std::vector<std::string> names;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path(sub), failed))
      if (entry.path().filename().string().ends_with(ending)) names.push_back(entry.path().filename().string());
    return names;
  }

  int LinesHolding(const std::string& part) {
    int count = 0;
    for (const std::string& line : LogLines()) count += common::Contains(line, part);
    return count;
  }

  int watch_ = -1;
};

// "updatebrain" (the tagged-text import) makes a dated backup of the
// database first; the program is killed while that copy is half made. The next start removes it and says
// so once; the backup's name is free for the next import.
TEST_F(BrainFilesProgram, AKillDuringAnImportsBackupLeavesNoHalfMadeCopyAfterTheNextStart) {
  ShippedSettingsWithScrollLog();
  GrowNewBrain();
  WatchData();
  ASSERT_TRUE(common::WriteLines(folder.Path("data/BrainData.txt"), {"entry: 2002", "f6:imported"}));
  Start("updatebrain");
  const std::string part = KillWhenNamed(".part");
  ASSERT_TRUE(part.starts_with("BrainDatabase_")) << part;
  ASSERT_TRUE(common::FileExists(folder.Path("data/" + part))) << "the kill came after the copy";

  Start("exitai");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(NamesEndingIn("data", ".part").empty());
  EXPECT_EQ(LinesHolding("BD:  MSG:   data/" + part + " was left half made when the Ai was stopped, it was removed"), 1);
}

// The start-up sort of a brain where one cell in three has a training file
// is killed the moment the journal of its training-file moves is on the disk
// (some files renamed, the sorted database not yet in place); then the
// sorted database is deleted, as a user short of space does. The next start
// puts the files back for the database as it is: every cell names its own
// pairs or none, and no cell's pairs are lost.
TEST_F(BrainFilesProgram, ASortKilledAfterItsJournalWithoutItsSortedFileLeavesEveryCellItsOwnPairs) {
  ShippedSettingsWithScrollLog();
  std::vector<CellFill> cells;
  cells.push_back({1, [](CellRecord& c) {
                     c.Node01ToCell = kCells;
                     c.Node01ToNode = kCells - 10;  // the next start sorts
                   }});
  const std::int32_t types[] = {7, 32, 136, 60, 40};
  int withPairs = 0;
  for (std::int32_t n = 2001; n <= kCells; ++n) {
    cells.push_back({n, [n, &types](CellRecord& c) {
                       c.Translation6 = "w" + std::to_string(n);
                       c.Translation4 = types[n % 5];
                       c.WeightsFile = std::to_string(n) + ".nnt";
                     }});
    if (n % 3 != 0) continue;
    ASSERT_TRUE(common::WriteFileBytes(folder.Path("weights/" + std::to_string(n) + ".nnt"), "pairs of w" + std::to_string(n)));
    ++withPairs;
  }
  WriteBrain(kCells, cells);
  WatchData();
  Start("exitai");
  ASSERT_EQ(KillWhenNamed("SBMoves.txt"), "SBMoves.txt");
  std::filesystem::remove(folder.Path("data/SBBrainDatabase.dat"));

  Start("exitai");
  EXPECT_EQ(WaitForExit(), 0);
  plat::MemoryPlatform mem;
  Mind m(mem.platform(), folder.path);
  ASSERT_TRUE(OpenBrainDatabase(m));
  ASSERT_TRUE(ReadCell(m, 1));
  const std::int32_t last = m.bd.NNExpandedFields.Node01ToCell;
  int own = 0, others = 0;
  for (std::int32_t n = 2001; n <= last; ++n) {
    ReadCell(m, n);
    const std::string word = m.bd.NNExpandedFields.Translation6, name = m.bd.NNExpandedFields.WeightsFile;
    std::string pairs;
    if (word.empty() || !common::ReadFileBytes(name.find('/') == std::string::npos ? folder.Path("weights/" + name) : name, pairs))
      continue;
    if (pairs == "pairs of " + word) {
      ++own;
    } else if (++others <= 5) {
      ADD_FAILURE() << "cell " << n << " (" << word << ") names " << name << ": " << pairs;
    }
  }
  CloseBrainDatabase(m);
  EXPECT_EQ(others, 0);
  EXPECT_EQ(own, withPairs);
}

// The database renamed over from outside while the Ai runs (a copy of it put
// in its place, as a user restoring a copy does): the next word taught is
// told about it and lands in the file that has the name; the file that lost
// the name gets nothing more.
TEST(BrainRenamedOver, IsToldAndTheNextWordsLandInTheFileThatHasTheName) {
  RealMindcore program("Db");
  program.Prepare([](Mind& ai) {
    PutSetting(ai, 216, 1);  // receive window messages
  });
  ASSERT_TRUE(program.Start());
  plat::SocketChannel peer(program.ChannelFolder());
  auto teach = [&](const std::string& line) {
    plat::ChannelMessages burst = {{1, plat::kBurstStart}};
    for (unsigned char c : line + " pw: w-i") burst.emplace_back(1, c);
    return peer.Send(program.Title(), plat::kCharMessage, burst);
  };
  const std::string database = program.folder.Path("data/BrainDatabase.dat");
  auto holds = [](const std::string& path, const std::string& word) {
    std::string bytes;
    return common::ReadFileBytes(path, bytes) && common::Contains(bytes, word);
  };
  ASSERT_TRUE(teach("zebra is a striped animal"));
  ASSERT_TRUE(testkit::WaitFor([&] { return holds(database, "zebra is a striped animal"); }));

  const std::string old = program.folder.Path("data/BrainDatabase_old.dat");
  const std::string copy = program.folder.Path("data/BrainDatabase_copy.dat");
  ASSERT_EQ(::link(database.c_str(), old.c_str()), 0);
  std::filesystem::copy_file(database, copy);
  ASSERT_EQ(::rename(copy.c_str(), database.c_str()), 0);

  ASSERT_TRUE(teach("giraffe is a tall animal"));
  EXPECT_TRUE(program.WaitForLogLine("BrainDatabase.dat was replaced by another file by another program"));
  EXPECT_TRUE(testkit::WaitFor([&] { return holds(database, "giraffe is a tall animal"); }));
  ASSERT_TRUE(teach("lion is a big cat"));
  EXPECT_TRUE(testkit::WaitFor([&] { return holds(database, "lion is a big cat"); }));
  EXPECT_FALSE(holds(old, "giraffe")) << "written to the file that lost the name";
  EXPECT_FALSE(holds(old, "lion"));
}

}  // namespace
