// The real facewin, started without a display in a start folder of its own:
// a text sent to "facewin" over the channel is written into the speech
// script, and a close request sent the same way ends it with code 0.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "platform/platform.h"
#include "platform/posix/channel_socket.h"
#include "tools/facewin/facewin.h"
#include "tools/tool_testing.h"
#include "testing/wait_for.h"

namespace facewin {
namespace {

// True as soon as done() holds (asked once a round: it may reap a child).
// The bound is generous: facewin's start under the sanitizers on a loaded
// machine takes far longer than its usual second.
testing::AssertionResult WaitFor(const std::function<bool()>& done) { return testkit::WaitFor(done); }

class RealFacewin : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(FACEWIN_PROGRAM, start.path + "facewin");
    common::MakeFolder(start.path + "run");
    std::vector<std::string> lines(kSettingsLines, " 0");
    lines[17] = " 1";  // Speak
    ASSERT_TRUE(common::WriteLines(start.path + kSettingsFile, lines));
    pid = ::fork();
    if (pid == 0) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::setenv("XDG_RUNTIME_DIR", (start.path + "run").c_str(), 1);
      ::chdir(start.path.c_str());
      const int fd = ::open((start.path + "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 2);
      const std::string program = start.path + "facewin";
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
  }
  void TearDown() override {
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  int WaitForExit() {
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return -1;
    pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }

  tooltest::TempFolder start{"facewin"};
  pid_t pid = 0;
};

TEST_F(RealFacewin, ATextSentOverTheChannelIsScriptedAndACloseRequestEndsIt) {
  plat::SocketChannel channel(start.path + "run/mindcore-channel");
  ASSERT_TRUE(WaitFor([&] { return channel.Exists(kCaption); })) << tooltest::Read(start.path + "stderr.txt");
  const std::string text = "hello world pw: o-o ";
  plat::ChannelMessages burst = {{1, plat::kBurstStart}};
  for (char c : text) burst.push_back({1, static_cast<unsigned char>(c)});
  ASSERT_TRUE(channel.Send(kCaption, plat::kCharMessage, burst));
  const std::string script = "set s = createobject(\"sapi.spvoice\")\r\ns.speak \" hello world \"\r\n";
  EXPECT_TRUE(WaitFor([&] { return tooltest::Read(start.path + kScriptFile) == script; }))
      << tooltest::Read(start.path + kScriptFile);
  ASSERT_TRUE(channel.Send(kCaption, plat::kCloseMessage, {{0, 0}}));
  EXPECT_EQ(WaitForExit(), 0);
}

}  // namespace
}  // namespace facewin
