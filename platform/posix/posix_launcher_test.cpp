#include "platform/posix/posix_launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/common.h"
#include "testing/programs.h"
#include "testing/wait_for.h"
#include "testing/temp_folder.h"

namespace plat {
namespace {

std::string WaitForFile(const std::string& path) {
  std::string out;
  testkit::WaitFor([&] { return common::ReadFileBytes(path, out) && !out.empty(); });
  return out;
}

void WriteScript(const std::string& path, const std::string& body) {
  ASSERT_TRUE(common::WriteFileBytes(path, "#!/bin/sh\n" + body));
  ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

// The arguments reach the program as they stand: texts a shell would act
// on stay texts. The program runs in the folder and gets none of this
// program's open files.
TEST(PosixLauncherTest, StartsAProgramInItsFolderWithItsArgumentsAsTheyStand) {
  TempFolder folder;
  WriteScript(folder.Path("write.sh"),
              "printf '%s|' \"$@\" > args.txt\n"
              "if [ -e /proc/$$/fd/77 ]; then echo open; else echo closed; fi > fd.txt\n");
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_EQ(dup2(leaked, 77), 77);
  close(leaked);

  PosixLauncher launcher;
  const std::vector<std::string> args{"two words", "$(touch owned)", "a;touch owned2", ""};
  ASSERT_TRUE(launcher.Start("write.sh", args, folder.Dir()));
  close(77);
  EXPECT_EQ(WaitForFile(folder.Path("args.txt")), "two words|$(touch owned)|a;touch owned2||");
  EXPECT_EQ(WaitForFile(folder.Path("fd.txt")), "closed\n");
  EXPECT_FALSE(common::FileExists(folder.Path("owned")));
  EXPECT_FALSE(common::FileExists(folder.Path("owned2")));
}

TEST(PosixLauncherTest, WhatCannotBeStartedIsFalse) {
  TempFolder folder;
  WriteScript(folder.Path("away.sh"), "touch ran\n");
  PosixLauncher launcher;
  EXPECT_FALSE(launcher.Start("", {}, folder.Dir()));
  EXPECT_FALSE(launcher.Start(folder.Path("missing.exe"), {}, folder.Dir()));
  EXPECT_FALSE(launcher.Start("no-such-program-anywhere", {}, folder.Dir()));
  // A working folder that isn't there: the program is not run elsewhere.
  EXPECT_FALSE(launcher.Start(folder.Path("away.sh"), {}, folder.Path("gone")));
  EXPECT_FALSE(common::FileExists(folder.Path("ran")));
}

TEST(PosixLauncherTest, ProgramsAreFoundOnThePath) {
  EXPECT_EQ(FindProgram("sh").empty(), false);
  EXPECT_EQ(FindProgram("no-such-program-anywhere"), "");
  EXPECT_EQ(FindProgram("/bin/sh"), "/bin/sh");
}

}  // namespace
}  // namespace plat
