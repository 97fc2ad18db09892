/*
 * Checks that replacing a file is all or nothing: after a success the target holds the new bytes,
 * after a failure the old ones. The fixture gives each test a temporary folder and one target path
 * in it; a test writes through the replacement functions, then reads the target back and counts
 * the names in the folder to catch a leftover work file. Failed writes are provoked in a forked
 * child, so the test process keeps its own limits.
 */
#include "platform/whole_file.h"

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
    // Soft and hard limit alike, in bytes. With SIGXFSZ ignored, a write past them fails with an
    // error instead of killing the child.
    rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal gives -1, which differs from the 3 the tests expect, so a crash
  // can't pass for a refused write.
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
  // Counts every name directly in the folder, so 1 after a replacement means the target alone.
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
  // The content sits in a new file after the rename, so the mode 0640 has to be carried over from
  // the old one.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(plat::ReplaceFile(path, ""));
  // Content() drops the result of its read, so an empty string alone would not show that the file
  // is there.
  EXPECT_TRUE(common::FileExists(path));
  EXPECT_EQ(Content(), "");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(plat::ReplaceFile(path, "old\r\n"));
  // A file size limit makes writes fail as on a full disk.
  EXPECT_EQ(InSmallFileLimit([&] { return plat::ReplaceFile(path, std::string(1000, 'x')) ? 0 : 3; }), 3);
  EXPECT_EQ(Content(), "old\r\n");
  // The child works in the same folder, so a temporary file it left would be counted here.
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, AFailedTextFileWriteShowsAtTheClose) {
  const int status = InSmallFileLimit([&] {
    common::TextFile file(path, "w");
    // The lines fit in the stream's buffer: the failure comes at the close.
    for (int i = 0; i < 100; ++i) file.WriteLine("a line of the log");
    // The 100 lines hold at least 1700 bytes of text against a limit of 100; status 3 stands for
    // the failure the close has to report.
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
  // The work file was renamed, not copied: its own name is gone.
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(ReplaceFileTest, AMissingFolderIsAFailure) {
  EXPECT_FALSE(plat::ReplaceFile((folder / "none" / "list.txt").string(), "new\r\n"));
  EXPECT_EQ(Entries(), 0u);
}

TEST_F(ReplaceFileTest, AReplacerDroppedBeforeItsCommitLeavesTheTarget) {
  ASSERT_TRUE(plat::ReplaceFile(path, "old\r\n"));
  {
    // The inner scope ends the replacer before the checks, so its destructor has already run
    // Abandon().
    plat::FileReplacer out;
    ASSERT_TRUE(out.Begin(path));
    ASSERT_TRUE(out.Write("half"));
  }
  EXPECT_EQ(Content(), "old\r\n");
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
