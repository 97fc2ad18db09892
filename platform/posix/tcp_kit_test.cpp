// The TCP kit on real sockets of 127.0.0.1: notices, reads in pieces, puts
// to a slow reader, the connected test and the limits of its tables.
#include "platform/tcp_kit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/posix/loopback_client.h"
#include "testing/wait_for.h"

namespace plat {
namespace {

int ConnectTo(int port) { return ConnectLoopback(port); }

struct Kit : ::testing::Test {
  void SetUp() override {
    kit.SetNotice([this](WindowId w, unsigned msg) { notices.push_back(msg); });
    ASSERT_EQ(kit.Start(2, 1), 0);
    server = kit.Server("127.0.0.1", 0, 4);
    ASSERT_GE(server, 2);  // after the data sockets
    port = kit.LocalPort(server);
  }
  // Polls until n notices have come.
  bool NoticesUntil(size_t n) {
    return static_cast<bool>(testkit::WaitForPumping([&] { kit.Poll(20); }, [&] { return notices.size() >= n; }));
  }
  // Accepts the next connection once it is there.
  int Accepted() {
    int data = -1;
    testkit::WaitFor([&] { return (data = kit.Accept(server)) >= 0; });
    return data;
  }

  TcpKit kit;
  std::vector<unsigned> notices;
  int server = -1, port = 0;
};

TEST_F(Kit, NoticesComeOnceUntilTheSocketIsAcceptedOrRead) {
  ASSERT_EQ(kit.AskNotice(7, server, 100), 0);
  int client = ConnectTo(port);
  ASSERT_TRUE(NoticesUntil(1));
  kit.Poll(50);
  EXPECT_EQ(notices.size(), 1u);  // not again before the accept
  int data = kit.Accept(server);
  ASSERT_GE(data, 0);
  EXPECT_EQ(kit.RemoteAddress(data), "127.0.0.1");
  kit.AskNotice(7, data, 101);
  ASSERT_EQ(::send(client, "abc", 3, 0), 3);
  ASSERT_TRUE(NoticesUntil(2));
  EXPECT_EQ(notices[1], 101u);
  kit.Poll(50);
  EXPECT_EQ(notices.size(), 2u);
  std::string got;
  EXPECT_EQ(kit.Read(data, got, 4080, 10), 3);
  EXPECT_EQ(got, "abc");
  EXPECT_EQ(kit.Connected(data), 1);
  ::close(client);
  ASSERT_TRUE(NoticesUntil(3));  // the close is told too, once
  EXPECT_EQ(kit.Connected(data), 0);
  EXPECT_EQ(kit.Read(data, got, 4080, 10), -1);
  kit.Poll(50);
  EXPECT_EQ(notices.size(), 3u);
  kit.Close(data);
  EXPECT_EQ(kit.Connected(data), TcpKit::kBadIndex);
  EXPECT_LT(kit.GetData(data, got.data(), 1), 0);
}

TEST_F(Kit, AReadWaitsForFurtherPiecesUpToItsRoom) {
  int client = ConnectTo(port);
  const int data = Accepted();
  ASSERT_GE(data, 0);
  std::thread writer([client] {
    ::send(client, "GET ", 4, 0);
    ::usleep(30000);
    ::send(client, "/x HTTP/1.1", 11, 0);
  });
  std::string got;
  // The second piece comes 30 ms after the first; the read waits far longer
  // for it, so that a busy machine's late thread still makes it.
  EXPECT_EQ(kit.Read(data, got, 4080, 3000), 15);
  EXPECT_EQ(got, "GET /x HTTP/1.1");
  writer.join();
  const std::string big(5000, 'z');
  ::send(client, big.data(), big.size(), 0);
  EXPECT_EQ(kit.Read(data, got, 4080, 500), 4080);  // the rest waits
  EXPECT_EQ(kit.Read(data, got, 4080, 100), 920);
  ::close(client);
}

TEST_F(Kit, APutWaitsForASlowReaderAndFailsWhenThePeerHasGone) {
  int client = ConnectTo(port);
  const int data = Accepted();
  ASSERT_GE(data, 0);
  const std::string big(6 * 1024 * 1024, 'p');
  std::string got;
  std::thread reader([&] {
    char buf[65536];
    ::usleep(300000);  // the buffers fill meanwhile
    for (ssize_t n; got.size() < big.size() && (n = ::recv(client, buf, sizeof buf, 0)) > 0;)
      got.append(buf, static_cast<size_t>(n));
  });
  EXPECT_EQ(kit.Put(data, big), static_cast<long long>(big.size()));
  reader.join();
  EXPECT_TRUE(got == big);
  ::close(client);
  ::usleep(50000);
  kit.Put(data, "x");  // the first may still be taken; the peer answers with a reset
  EXPECT_LT(kit.Put(data, std::string(100000, 'y')), 0);
  kit.Close(data);
  EXPECT_LT(kit.Put(data, "z"), 0);
}

// A send takes what the socket has room for and never waits; the write
// notice tells once when there is room again.
TEST_F(Kit, ASendNeverWaitsAndTheWriteNoticeSaysWhenThereIsRoomAgain) {
  int peer = ConnectTo(port);
  ASSERT_GE(peer, 0);
  const int data = Accepted();
  ASSERT_GE(data, 0);
  const std::string block(1 << 20, 'z');
  long long taken = 0;
  for (long long n; (n = kit.Send(data, block)) > 0;) taken += n;
  EXPECT_EQ(kit.Send(data, block), 0);  // full: nothing taken, nothing waited
  ASSERT_EQ(kit.AskWriteNotice(1, data, 77), 0);
  EXPECT_EQ(kit.Poll(0), 0);
  std::vector<char> sink(1 << 20);
  long long read = 0;
  while (notices.empty() && read < taken) {
    const ssize_t n = ::recv(peer, sink.data(), sink.size(), MSG_DONTWAIT);
    if (n > 0) read += n;
    kit.Poll(0);
  }
  ASSERT_EQ(notices, std::vector<unsigned>{77});
  EXPECT_GT(kit.Send(data, block), 0);
  EXPECT_EQ(kit.Poll(0), 0);  // once per request
  ::close(peer);
  // the peer has gone
  EXPECT_TRUE(testkit::WaitFor([&] { return kit.Send(data, block) < 0; }));
}

TEST_F(Kit, AcceptsNoMoreThanItsDataSocketsAndReleaseClosesAll) {
  std::vector<int> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(ConnectTo(port));
  const int a = Accepted(), b = Accepted();
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(kit.Accept(server), TcpKit::kAllTaken);
  EXPECT_LT(kit.Start(2, 1), 0);  // started once
  EXPECT_LT(kit.Server("127.0.0.1", 0, 1), 0);  // one listening socket only
  kit.Release();
  EXPECT_EQ(kit.Connected(a), TcpKit::kBadIndex);
  EXPECT_LT(ConnectTo(port), 0);
  for (int fd : clients) ::close(fd);
}

}  // namespace
}  // namespace plat
