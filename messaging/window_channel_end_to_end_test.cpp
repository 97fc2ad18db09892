// The real mindcore on the window-message channel: a text sent to its title
// is logged and taken as input, and its reply comes back to the window that
// cell 918 names.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "gtest/gtest.h"
#include "platform/platform.h"
#include "platform/posix/channel_socket.h"
#include "testing/programs.h"
#include "testing/real_mindcore.h"
#include "testing/wait_for.h"

namespace {

TEST(RealMindcoreChannel, ATextSentToItsTitleIsAnsweredAtTheWindowOfCell918) {
  const std::string peerTitle = "channel peer " + std::to_string(::getpid());
  RealMindcore program("Win");
  program.Prepare([&](Mind& ai) {
    ASSERT_TRUE(PutWindowPeerSettings(ai, peerTitle));
  });

  plat::SocketChannel peer(program.ChannelFolder());
  std::string received;
  peer.SetDelivery([&](const std::string& caption, unsigned msg, std::intptr_t, std::intptr_t l) {
    if (caption != peerTitle || msg != plat::kCharMessage) return false;
    if (l == plat::kBurstStart) {
      received += '|';
    } else {
      received += static_cast<char>(l);
    }
    return true;
  });
  ASSERT_TRUE(peer.Listen(peerTitle));
  ASSERT_TRUE(program.Start());

  plat::ChannelMessages burst = {{1, plat::kBurstStart}};
  for (unsigned char c : std::string("hello there pw: w-i")) burst.emplace_back(1, c);
  ASSERT_TRUE(peer.Send(program.Title(), plat::kCharMessage, burst));

  EXPECT_TRUE(testkit::WaitForPumping([&] { peer.Poll(100); }, [&] { return common::Contains(received, " pw: o-o "); }))
      << received;
  EXPECT_EQ(received.substr(0, 1), "|") << received;
  EXPECT_TRUE(program.WaitForLogLine("WIN: RX:    hello there pw: w-i"));
}

// A window of the title in cell 918 that never answers: a program that
// listens and never serves its socket, or one whose queue of connections is
// full. The Ai's answers to it fail at their time limit; lines typed into its
// window are still answered, and "exitai" typed there ends it.
enum class Stall { kSilent, kFullQueue };

class StalledPeer : public ::testing::TestWithParam<Stall> {
 protected:
  // Makes the peer's title reachable and stalled in the Ai's channel folder.
  void Stand(const std::string& folder, const std::string& title) {
    ASSERT_TRUE(plat::SocketChannel::PrepareFolder(folder, true));
    if (GetParam() == Stall::kSilent) {
      silent_ = std::make_unique<plat::SocketChannel>(folder);
      ASSERT_TRUE(silent_->Listen(title));
      return;
    }
    const std::string path = plat::SocketChannel(folder).SocketPath(title);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.data(), path.size());
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener_, 0), 0);
    for (int i = 0; i < 64; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ASSERT_EQ(errno, EAGAIN);
        ::close(fd);
        return;
      }
      queued_.push_back(fd);
    }
    FAIL() << "the queue never filled";
  }
  // For the silent window: the Ai did connect to it (a connection waits in
  // its queue, never served).
  bool ReachedTheSilentOne() {
    if (!silent_) return true;
    const int fd = ::accept4(silent_->ListenerFds().at(0), nullptr, nullptr, SOCK_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  void TearDown() override {
    for (int fd : queued_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }

 private:
  std::unique_ptr<plat::SocketChannel> silent_;
  int listener_ = -1;
  std::vector<int> queued_;
};

TEST_P(StalledPeer, TypedLinesAreAnsweredAndExitaiEndsTheAi) {
  const std::string peerTitle = "stalled peer " + std::to_string(::getpid());
  RealMindcore program("Stall");
  program.Prepare([&](Mind& ai) { ASSERT_TRUE(PutWindowPeerSettings(ai, peerTitle)); });
  Stand(program.ChannelFolder(), peerTitle);
  testkit::VirtualDisplay screen;
  ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
  ASSERT_TRUE(program.Start({}, screen.Name()));

  ASSERT_TRUE(program.WaitForLogLine("Ai start activating timer"));
  // Each answer goes to the stalled window and is given up at its limit.
  for (const char* line : {"zebra is a striped animal", "what is a zebra"}) {
    ASSERT_TRUE(screen.TypeLine(program.Title(), line));
    EXPECT_TRUE(testkit::WaitFor([&] {
      bool asked = false;
      for (const std::string& logged : program.LogLines()) {
        if (logged == std::string("input: ") + line) asked = true;
        if (asked && logged.rfind("output: ", 0) == 0) return true;
      }
      return false;
    })) << line;
  }
  EXPECT_TRUE(program.WaitForLogLine("striped animal"));
  EXPECT_TRUE(ReachedTheSilentOne());
  ASSERT_TRUE(screen.TypeLine(program.Title(), "exitai"));
  EXPECT_EQ(program.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Peers, StalledPeer, ::testing::Values(Stall::kSilent, Stall::kFullQueue),
                         [](const ::testing::TestParamInfo<Stall>& info) {
                           return info.param == Stall::kSilent ? "Silent" : "FullQueue";
                         });

}  // namespace
