// proclister under a virtual X server, and without one.
#include "tools/proclister/proclister.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/common.h"
#include "platform/posix/channel_socket.h"
#include "tools/tool_testing.h"

namespace fs = std::filesystem;
using tooltest::Read;

namespace {

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  common::ReadLines(path, lines);
  return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line) == 1;
}

class Proclister : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(PROCLISTER_PROGRAM, start.path + "proclister");
    runtime = start.path + "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
  }
  std::string List() { return start.path + "ListPrograms.txt"; }

  tooltest::TempFolder start{"proclister"};
  std::string runtime;
};

TEST_F(Proclister, ListsTheCaptionedWindowsOfTheXServerHiddenOnesToo) {
  // A CI machine has it (.ci/deps.sh): only a developer's run goes without.
  if (Shell("command -v xvfb-run >/dev/null") != 0) {
    if (std::getenv("CI") != nullptr) FAIL() << "no xvfb-run on this CI machine (.ci/deps.sh installs it)";
    GTEST_SKIP() << "no xvfb-run on this machine";
  }
  const std::string ready = start.path + "ready";
  // Two runs in a row: the second leaves only its own lines.
  const std::string script = start.path + "run.sh";
  ASSERT_TRUE(common::WriteFileBytes(
      script, "export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR='" + runtime + "'\n'" TEST_WINDOWS_PROGRAM "' '" +
                  ready + "' & h=$!\nn=0\nwhile [ ! -e '" + ready +
                  "' ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\ncd '" + start.path +
                  "' && ./proclister && ./proclister\nr=$?\nkill $h\nwait $h\nexit $r\n"));
  ASSERT_EQ(Shell("timeout 120 xvfb-run -a -s '-screen 0 800x600x24' sh '" + script + "' >/dev/null 2>&1"), 0);
  const std::vector<std::string> lines = Lines(List());
  EXPECT_TRUE(Has(lines, "Running programs")) << Read(List());
  EXPECT_TRUE(Has(lines, "First captioned window")) << Read(List());
  EXPECT_TRUE(Has(lines, "Second captioned window")) << Read(List());
  EXPECT_FALSE(std::count(lines.begin(), lines.end(), "Frameless window")) << Read(List());
  // The toolkit's hidden helper windows of both programs are none of theirs.
  for (const std::string& line : lines)
    EXPECT_TRUE(line.find("Qt ") != 0 && line != "proclister" && line != "proclister_test_windows") << line;
  EXPECT_EQ(Read(List()).find("\n\n"), std::string::npos);
}

TEST_F(Proclister, WithoutAnXServerItListsTheChannelWindows) {
  plat::SocketChannel channel(runtime + "/mindcore-channel");
  ASSERT_TRUE(plat::SocketChannel::PrepareFolder(channel.Folder(), true));
  // A short caption: the channel's socket is named by the caption in hex,
  // below the test's folder, and a socket's path has room for 107 bytes.
  ASSERT_TRUE(channel.Listen("Channel window"));
  ASSERT_EQ(Shell("cd '" + start.path + "' && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" +
                  runtime + "' ./proclister 2>/dev/null"),
            0);
  const std::vector<std::string> lines = Lines(List());
  EXPECT_TRUE(Has(lines, "Channel window")) << Read(List());
  EXPECT_TRUE(Has(lines, "Running programs")) << Read(List());
}


}  // namespace
