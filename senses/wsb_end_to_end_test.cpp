// The sensor loop in the running program: the real mindcore offscreen on the
// first settings as shipped, with the DX window, the WSB window and the WSB
// slider switched on and the board off. The loop opens on the first main
// pass and holds the main thread; the program still answers a text sent over
// the window-message channel, and closing the main window ends the loop and
// the program.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "gtest/gtest.h"
#include "platform/platform.h"
#include "platform/posix/channel_socket.h"
#include "testing/real_mindcore.h"
#include "testing/wait_for.h"

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(WSBInTheProgram, TheLoopRunsAlongsideTheChannelAndEndsWithTheMainWindow) {
  const std::string peerTitle = "wsb peer " + std::to_string(::getpid());
  RealMindcore program("Wsb");
  program.Prepare([&](Mind& ai) {
    PutSetting(ai, 95, 1);              // the DX window
    PutSetting(ai, 212, 1);             // the WSB window
    PutSetting(ai, 120, 3);             // the WSB slider
    ASSERT_TRUE(PutWindowPeerSettings(ai, peerTitle));
  });

  plat::SocketChannel peer(program.ChannelFolder());
  std::string received;
  peer.SetDelivery([&](const std::string& caption, unsigned msg, std::intptr_t, std::intptr_t l) {
    if (caption != peerTitle || msg != plat::kCharMessage) return false;
    received += l == plat::kBurstStart ? '|' : static_cast<char>(l);
    return true;
  });
  ASSERT_TRUE(peer.Listen(peerTitle));

  // The program's traces (the status lines among them) go to a file: its
  // standard error is this process's while it starts.
  const std::string traces = program.folder.Path("traces.txt");
  const int saved = ::dup(2);
  const int file = ::open(traces.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  ::close(file);
  const bool started = program.Start({"debug"});
  ::dup2(saved, 2);
  ::close(saved);
  ASSERT_TRUE(started);

  const std::string opening = "WSB:        opening Zudod Ivavu Dizoze window ";
  const std::string closing = "WSB:        closing Zudod Ivavu Dizoze window ";
  ASSERT_TRUE(program.WaitForLogLine(opening));

  plat::ChannelMessages burst = {{1, plat::kBurstStart}};
  for (unsigned char c : std::string("hello there pw: w-i")) burst.emplace_back(1, c);
  ASSERT_TRUE(peer.Send(program.Title(), plat::kCharMessage, burst));
  EXPECT_TRUE(testkit::WaitForPumping([&] { peer.Poll(100); }, [&] { return common::Contains(received, " pw: o-o "); }))
      << received;
  EXPECT_TRUE(testkit::WaitFor([&] { return common::Contains(FileText(traces), "] Notifications:RND: FPS:"); }));
  // All that happened inside the loop.
  for (const std::string& line : program.LogLines()) EXPECT_FALSE(common::Contains(line, closing)) << line;

  ASSERT_TRUE(peer.Send(program.Title(), plat::kCloseMessage, {{0, 0}}));
  EXPECT_TRUE(program.WaitForLogLine(closing));
  EXPECT_TRUE(program.WaitForLogLine("program END")) << [&] {
    const std::string all = FileText(traces);
    return all.substr(all.size() > 3000 ? all.size() - 3000 : 0);
  }();
  EXPECT_TRUE(testkit::WaitFor([&] { return !peer.Exists(program.Title()); }));
}

}  // namespace
