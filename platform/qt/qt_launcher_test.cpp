/*
 * Runs a real shell script through the launcher to check folder lookup, argument quoting and
 * working folder, then tries two names that must fail.
 */
#include "platform/qt/qt_launcher.h"

#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "common/common.h"

namespace plat::qt {
namespace {

TEST(QtLauncherTest, StartsProgramsInTheirFolder) {
  QTemporaryDir dir;
  std::string folder = dir.path().toStdString();
  std::string script = folder + "/write.sh";
  ASSERT_TRUE(common::WriteFileBytes(script, "#!/bin/sh\necho \"$1\" > started.txt\n"));
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);

  QtLauncher launcher;
  // A program named without a folder is looked for in the given folder.
  ASSERT_TRUE(launcher.Start("write.sh", "\"two words\"", folder));
  std::string out;
  // Start doesn't wait for the detached script, and the shell creates the file before echo fills
  // it, so the wait also asks for content.
  ASSERT_TRUE(QTest::qWaitFor([&] { return common::ReadFileBytes(folder + "/started.txt", out) && !out.empty(); },
                              20000));
  EXPECT_EQ(out, "two words\n");

  EXPECT_FALSE(launcher.Start(folder + "/missing.exe", "", folder));
  EXPECT_FALSE(launcher.Start("", "", folder));
}

}  // namespace
}  // namespace plat::qt
