// Whole copies on the file-system twin: a copy takes its name only whole and
// synced, its name reaches the disk before it counts as made, a copy left
// half made by a kill is replaced, and an existing file is never replaced by
// CopyFileNew.
#include "braindb/file_copy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/common.h"
#include "platform/memory/faulty_files.h"
#include "testing/temp_folder.h"

namespace {

using braindb::CopyFileNew;
using braindb::CopyFileOver;
using plat::FileCall;

struct FileCopyTest : ::testing::Test {
  TempFolder folder{"file_copy", {"d"}};
  std::string Path(const std::string& name) { return folder.Path("d/" + name); }
  std::string Data(const std::string& name) {
    std::string bytes;
    return common::ReadFileBytes(Path(name), bytes) ? bytes : "(none)";
  }
  size_t Entries() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder.Path("d")), {}));
  }
  plat::FaultyFiles files;
};

// Each call of a copy failing in turn: the copy is told failed, the target
// keeps its old data (or, when only the folder's sync failed, holds the
// whole copy, its name not yet durable), and no work file stays.
TEST_F(FileCopyTest, AFailedStepKeepsTheOldFileAndLeavesNoWorkFile) {
  const struct {
    FileCall call;
    bool overOld;  // CopyFileOver onto an old file, or CopyFileNew
    const char* target;
  } cases[] = {
      {FileCall::Open, true, "old"},          {FileCall::Write, true, "old"},
      {FileCall::Sync, true, "old"},          {FileCall::Close, true, "old"},
      {FileCall::Rename, true, "old"},        {FileCall::SyncFolder, true, "the copy"},
      {FileCall::Open, false, "(none)"},      {FileCall::Sync, false, "(none)"},
      {FileCall::Link, false, "(none)"},      {FileCall::SyncFolder, false, "the copy"},
  };
  ASSERT_TRUE(common::WriteFileBytes(Path("from"), "the copy"));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.call)) + (c.overOld ? " over an old file" : " new"));
    std::filesystem::remove(Path("to"));
    if (c.overOld) {
      ASSERT_TRUE(common::WriteFileBytes(Path("to"), "old"));
    }
    files.FailWhen([&](FileCall call, const std::string&) { return call == c.call ? EIO : 0; });
    EXPECT_FALSE(c.overOld ? CopyFileOver(files, Path("from"), Path("to")) : CopyFileNew(files, Path("from"), Path("to")));
    files.FailWhen(nullptr);
    EXPECT_EQ(Data("to"), c.target);
    EXPECT_EQ(Entries(), std::string(c.target) == "(none)" ? 1u : 2u);
  }
}

TEST_F(FileCopyTest, AHalfMadeCopyIsReplacedAndAnExistingFileIsNeverReplacedByANewCopy) {
  ASSERT_TRUE(common::WriteFileBytes(Path("from"), "the copy"));
  ASSERT_TRUE(common::WriteFileBytes(Path("to.part"), "half made by a kill, longer than the copy"));
  EXPECT_TRUE(CopyFileNew(files, Path("from"), Path("to")));
  EXPECT_EQ(Data("to"), "the copy");
  EXPECT_EQ(Data("to.part"), "(none)");

  ASSERT_TRUE(common::WriteFileBytes(Path("from"), "another copy"));
  EXPECT_FALSE(CopyFileNew(files, Path("from"), Path("to")));
  EXPECT_EQ(Data("to"), "the copy");
  EXPECT_TRUE(CopyFileOver(files, Path("from"), Path("to")));
  EXPECT_EQ(Data("to"), "another copy");
  EXPECT_EQ(Entries(), 2u);
  EXPECT_EQ(std::filesystem::status(Path("to")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
