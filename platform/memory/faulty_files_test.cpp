// The file-system twin: what a power cut leaves, and chosen faults.
#include "platform/memory/faulty_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/common.h"
#include "testing/temp_folder.h"

namespace {

struct FaultyFilesTest : ::testing::Test {
  TempFolder folder{"faulty_files", {"d", "vault"}};
  std::string Path(const std::string& name) { return folder.Path("d/" + name); }
  std::string Data(const std::string& name) {
    std::string bytes;
    return common::ReadFileBytes(Path(name), bytes) ? bytes : "(none)";
  }
  void Put(plat::FaultyFiles& files, const std::string& name, const std::string& bytes, bool sync) {
    const int fd = files.Open(Path(name), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(files.Write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (sync) {
      ASSERT_EQ(files.Sync(fd), 0);
    }
    ASSERT_EQ(files.Close(fd), 0);
  }
};

// What a cut leaves: the synced names and data, then as many of the later
// name changes as the cut keeps, in their order; data written since the
// last sync of a file is lost.
TEST_F(FaultyFilesTest, ACutKeepsWhatWasSyncedAndAPrefixOfTheNamesSince) {
  const struct {
    size_t kept;
    const char* a;
    const char* b;
    const char* c;
  } cases[] = {
      // a: synced then renamed to b; c: new, synced data, name never synced.
      {0, "old", "(none)", "(none)"},
      {1, "(none)", "old", "(none)"},
      {2, "(none)", "old", "kept data"},
      {SIZE_MAX, "(none)", "old", "kept data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("names kept: " + std::to_string(c.kept));
    for (const char* name : {"a", "b", "c"}) ::unlink(Path(name).c_str());
    ASSERT_TRUE(common::WriteFileBytes(Path("a"), "old"));
    bool cut = false;
    plat::FaultyFiles files;
    files.Watch({folder.Path("d")}, folder.Path("vault"));
    files.CutPowerAt(7, c.kept, [&] { cut = true; });
    ASSERT_EQ(files.Rename(Path("a"), Path("b")), 0);  // 1 (names: b new, a gone)
    Put(files, "c", "kept data", true);                      // 2-5 (names: c new)
    const int fd = files.Open(Path("b"), O_WRONLY | O_TRUNC, 0);  // 6
    EXPECT_EQ(files.Write(fd, "lost", 4), -1);         // 7: the cut
    EXPECT_EQ(errno, EIO);
    files.Close(fd);
    EXPECT_TRUE(cut);
    EXPECT_EQ(Data("a"), c.a);
    EXPECT_EQ(Data("b"), c.b);
    EXPECT_EQ(Data("c"), c.c);
  }
}

// A sync of the file system makes every name and all data written before it
// durable at once; what comes after it is lost as ever.
TEST_F(FaultyFilesTest, ASyncOfTheFileSystemKeepsEverythingBeforeIt) {
  ASSERT_TRUE(common::WriteFileBytes(Path("a"), "old"));
  plat::FaultyFiles files;
  files.Watch({folder.Path("d")}, folder.Path("vault"));
  bool cut = false;
  files.CutPowerAt(9, 0, [&] { cut = true; });
  Put(files, "n", "new", false);                                  // 1-3
  const int fd = files.Open(Path("a"), O_WRONLY | O_TRUNC, 0);     // 4
  ASSERT_EQ(files.Write(fd, "changed", 7), 7);                     // 5
  ASSERT_EQ(files.Close(fd), 0);                                  // 6
  ASSERT_EQ(files.SyncFileSystem(folder.Path("d")), 0);           // 7
  ASSERT_EQ(files.Rename(Path("n"), Path("m")), 0);               // 8
  EXPECT_EQ(files.Open(Path("late"), O_WRONLY | O_CREAT, 0600), -1);  // 9: the cut
  EXPECT_TRUE(cut);
  EXPECT_EQ(Data("a"), "changed");
  EXPECT_EQ(Data("n"), "new");
  EXPECT_EQ(Data("m"), "(none)");
  EXPECT_EQ(Data("late"), "(none)");
}

// A file held open since before the folder was watched (as the database is)
// is followed all the same; of the pages written since its last sync, a cut
// keeps those it chooses: a write torn at a page, and past the old end a gap
// of zeros up to a kept page.
TEST_F(FaultyFilesTest, ACutTakesBackUnsyncedPagesOfAFileOpenedBeforeTheWatch) {
  constexpr size_t kPage = static_cast<size_t>(plat::kCutPage);
  const std::string o(kPage, 'o'), n(kPage, 'n'), zeros(kPage, '\0');
  const struct {
    const char* kept;
    plat::PagesKept pages;
    std::string left;
  } cases[] = {
      {"none", {}, o + o},
      {"all", [](off_t) { return true; }, n + n + n + std::string(100, 'n')},
      {"even", [](off_t page) { return page % 2 == 0; }, n + o + n},
      {"odd", [](off_t page) { return page % 2 == 1; }, o + n + zeros + std::string(100, 'n')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("pages kept: ") + c.kept);
    ASSERT_TRUE(common::WriteFileBytes(Path("db"), o + o));
    plat::FaultyFiles files;
    const int fd = files.Open(Path("db"), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    files.Watch({folder.Path("d")}, folder.Path("vault"));
    bool cut = false;
    files.CutPowerAt(2, 0, [&] { cut = true; }, c.pages);
    const std::string written = n + n + n + std::string(100, 'n');
    ASSERT_EQ(files.WriteAt(fd, written.data(), written.size(), 0), static_cast<ssize_t>(written.size()));  // 1
    EXPECT_EQ(files.Sync(fd), -1);  // 2: the cut
    files.Close(fd);
    EXPECT_TRUE(cut);
    EXPECT_TRUE(Data("db") == c.left) << "size " << Data("db").size();
    for (const char* name : {"db"}) ::unlink(Path(name).c_str());
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("vault")))
      std::filesystem::remove(entry.path());
  }
}

// A change of a file's length is data written: kept by a sync, lost to a
// cut before the next.
TEST_F(FaultyFilesTest, ALengthSetSinceTheLastSyncIsTakenBack) {
  ASSERT_TRUE(common::WriteFileBytes(Path("t"), "0123456789"));
  plat::FaultyFiles files;
  const int fd = files.Open(Path("t"), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  files.Watch({folder.Path("d")}, folder.Path("vault"));
  bool cut = false;
  files.CutPowerAt(4, 0, [&] { cut = true; });
  ASSERT_EQ(files.Truncate(fd, 4), 0);   // 1
  ASSERT_EQ(files.Sync(fd), 0);          // 2
  ASSERT_EQ(files.Truncate(fd, 20), 0);  // 3
  EXPECT_EQ(files.Sync(fd), -1);         // 4: the cut
  files.Close(fd);
  EXPECT_TRUE(cut);
  EXPECT_EQ(Data("t"), "0123");
}

TEST_F(FaultyFilesTest, AChosenCallFailsWithItsError) {
  plat::FaultyFiles files;
  Put(files, "a", "x", true);
  files.FailWhen([](plat::FileCall call, const std::string&) { return call == plat::FileCall::Link ? ENOSPC : 0; });
  EXPECT_EQ(files.Link(Path("a"), Path("b")), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(Data("b"), "(none)");
  EXPECT_EQ(files.Rename(Path("a"), Path("b")), 0);
  EXPECT_EQ(Data("b"), "x");
}

}  // namespace
