#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "testing/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs `body` in a child whose files can't grow past 100 bytes, as on a full
// disk; the child's exit status.
template <typename Body>
int InSmallFileLimit(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ReplaceFileTest : ::testing::Test {
  void SetUp() override {
    ASSERT_FALSE(temp.path.empty());
    folder = temp.Dir();
    path = (folder / "list.txt").string();
  }
  // A test may take the folder's write right away; the folder goes with the
  // fixture.
  void TearDown() override { fs::permissions(folder, fs::perms::owner_all); }
  std::string Content() {
    std::string bytes;
    common::ReadFileBytes(path, bytes);
    return bytes;
  }
  std::unique_ptr<plat::FileSystem> files = plat::MakeRealFileSystem();
  size_t Entries() { return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})); }

  TempFolder temp{"replace"};
  fs::path folder;
  std::string path;
};

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
  ASSERT_TRUE(plat::ReplaceFile(path, "a long old text\r\n"));
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(plat::ReplaceFile(path, "new\r\n"));
  EXPECT_EQ(Content(), "new\r\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(plat::ReplaceFile(path, ""));
  EXPECT_TRUE(common::FileExists(path));
  EXPECT_EQ(Content(), "");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(plat::ReplaceFile(path, "old\r\n"));
  // A file size limit makes writes fail as on a full disk.
  EXPECT_EQ(InSmallFileLimit([&] { return plat::ReplaceFile(path, std::string(1000, 'x')) ? 0 : 3; }), 3);
  EXPECT_EQ(Content(), "old\r\n");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, AFailedTextFileWriteShowsAtTheClose) {
  const int status = InSmallFileLimit([&] {
    common::TextFile file(path, "w");
    // The lines fit in the stream's buffer: the failure comes at the close.
    for (int i = 0; i < 100; ++i) file.WriteLine("a line of the log");
    return file.Close() ? 1 : 3;
  });
  EXPECT_EQ(status, 3) << "the close reported success";
  EXPECT_FALSE(common::WriteLines((folder / "none" / "x.txt").string(), {"a"}, "w"));
  EXPECT_TRUE(common::WriteLines(path, {"a", "b"}, "w"));
  EXPECT_EQ(Content(), "a\r\nb\r\n");
}

TEST_F(ReplaceFileTest, AWorkFileIsPutInPlaceWhole) {
  ASSERT_TRUE(plat::ReplaceFile(path, "old"));
  const std::string work = (folder / "work.dat").string();
  EXPECT_FALSE(plat::PutInPlace(*files, work, path)) << "no work file";
  EXPECT_EQ(Content(), "old");
  ASSERT_TRUE(common::WriteFileBytes(work, "new"));
  EXPECT_TRUE(plat::PutInPlace(*files, work, path));
  EXPECT_EQ(Content(), "new");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, AMissingFolderIsAFailure) {
  EXPECT_FALSE(plat::ReplaceFile((folder / "none" / "list.txt").string(), "new\r\n"));
  EXPECT_EQ(Entries(), 0u);
}

TEST_F(ReplaceFileTest, AReplacerDroppedBeforeItsCommitLeavesTheTarget) {
  ASSERT_TRUE(plat::ReplaceFile(path, "old\r\n"));
  {
    plat::FileReplacer out;
    ASSERT_TRUE(out.Begin(path));
    ASSERT_TRUE(out.Write("half"));
  }
  EXPECT_EQ(Content(), "old\r\n");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace

namespace write_all_test {

// A file system whose writes answer from a script: a number of bytes taken
// (at most what was asked), or -1 with an errno. Past the script, every write
// fails with ELOOP, so that a caller that keeps asking ends.
class ScriptedWrites final : public plat::FileSystem {
 public:
  explicit ScriptedWrites(std::deque<ssize_t> answers, int error = EINTR) : answers_(std::move(answers)), error_(error) {}

  ssize_t Write(int, const void* data, size_t size) override { return Take(data, size, -1); }
  ssize_t WriteAt(int, const void* data, size_t size, off_t at) override { return Take(data, size, at); }
  int Open(const std::string&, int, mode_t) override { return -1; }
  int Truncate(int, off_t) override { return -1; }
  off_t Size(int) override { return -1; }
  int Sync(int) override { return -1; }
  int Close(int) override { return -1; }
  int SyncFolder(const std::string&) override { return -1; }
  int SyncFileSystem(const std::string&) override { return -1; }
  int Rename(const std::string&, const std::string&) override { return -1; }
  int Link(const std::string&, const std::string&) override { return -1; }
  int Unlink(const std::string&) override { return -1; }

  std::string written;             // the bytes taken, in order
  std::vector<off_t> places;       // where each write was asked to go (-1: here)
  int calls = 0;

 private:
  ssize_t Take(const void* data, size_t size, off_t at) {
    ++calls;
    places.push_back(at);
    if (answers_.empty()) {
      errno = ELOOP;
      return -1;
    }
    const ssize_t answer = answers_.front();
    answers_.pop_front();
    if (answer < 0) {
      errno = error_;
      return -1;
    }
    const size_t n = std::min(size, static_cast<size_t>(answer));
    written.append(static_cast<const char*>(data), n);
    return static_cast<ssize_t>(n);
  }

  std::deque<ssize_t> answers_;
  int error_;
};

// Every write helper of the brain's files goes through WriteAll or
// WriteAllAt: a write cut short goes on where it stopped, one interrupted is
// made again, a failure ends it with its errno, and a write that takes
// nothing ends it as EIO instead of being asked again for ever.
TEST(WriteAllTest, ShortInterruptedFailedAndEmptyWrites) {
  const std::string bytes = "0123456789";
  struct Case {
    const char* what;
    std::deque<ssize_t> answers;
    int error;
    bool whole;
    int endError;
    std::vector<off_t> places;  // of WriteAllAt, from 100
  };
  const std::vector<Case> cases = {
      {"taken at once", {10}, 0, true, 0, {100}},
      {"cut short twice", {3, 4, 10}, 0, true, 0, {100, 103, 107}},
      {"interrupted, then taken", {-1, -1, 10}, EINTR, true, 0, {100, 100, 100}},
      {"a full disk", {4, -1}, ENOSPC, false, ENOSPC, {100, 104}},
      {"nothing taken", {2, 0, 10}, 0, false, EIO, {100, 102}},
  };
  for (const Case& c : cases) {
    for (const bool at : {false, true}) {
      ScriptedWrites files(c.answers, c.error);
      errno = 0;
      const bool whole = at ? plat::WriteAllAt(files, 3, bytes.data(), bytes.size(), 100)
                            : plat::WriteAll(files, 3, bytes.data(), bytes.size());
      const std::string label = std::string(c.what) + (at ? " (at a place)" : "");
      EXPECT_EQ(whole, c.whole) << label;
      if (c.whole) {
        EXPECT_EQ(files.written, bytes) << label;
      } else {
        EXPECT_EQ(errno, c.endError) << label;
      }
      EXPECT_EQ(files.calls, static_cast<int>(c.places.size())) << label;
      if (at) {
        EXPECT_EQ(files.places, c.places) << label;
      }
    }
  }
}

}  // namespace write_all_test
