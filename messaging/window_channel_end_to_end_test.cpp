// The real mindcore on the window-message channel: a text sent to its title
// is logged and taken as input, and its reply comes back to the window that
// cell 918 names.
#include <unistd.h>

#include <string>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "gtest/gtest.h"
#include "messaging/real_mindcore.h"
#include "platform/platform.h"
#include "platform/posix/channel_socket.h"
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

}  // namespace
