#include "platform/posix/channel_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/platform.h"
#include "testing/temp_folder.h"
#include "testing/wait_for.h"

namespace plat {
namespace {

struct Received {
  std::string caption;
  unsigned msg;
  std::intptr_t wParam, lParam;
  bool operator==(const Received&) const = default;
};

ChannelMessages Burst(const std::string& text) {
  ChannelMessages burst{{1, kBurstStart}};
  for (unsigned char c : text) burst.emplace_back(1, c);
  return burst;
}

std::vector<Received> Expect(const std::string& caption, const std::string& text) {
  std::vector<Received> out;
  for (const auto& [w, l] : Burst(text)) out.push_back({caption, kCharMessage, w, l});
  return out;
}

// A caption no other test (or test process) uses.
std::string Caption(const std::string& what) {
  return "chan " + what + " " + std::to_string(getpid());
}

class SocketChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root.path.empty());
    root_ = root.Dir();
    folder_ = root_ + "/sockets";
  }

  TempFolder root{"chantest"};

  // Records what a channel delivers.
  static void Record(SocketChannel& ch, std::vector<Received>& into) {
    ch.SetDelivery([&into](const std::string& c, unsigned m, std::intptr_t w, std::intptr_t l) {
      into.push_back({c, m, w, l});
      return true;
    });
  }

  std::string root_, folder_;
};

// A receiving program on its own thread, serving until stopped.
class ThreadPeer {
 public:
  ThreadPeer(const std::string& folder, const std::string& caption) : ch_(folder) {
    ch_.SetDelivery([this](const std::string& c, unsigned m, std::intptr_t w, std::intptr_t l) {
      got_.push_back({c, m, w, l});
      return true;
    });
    listening_ = ch_.Listen(caption);
    thread_ = std::thread([this] {
      while (!stop_) ch_.Poll(20);
    });
  }
  ~ThreadPeer() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool listening() const { return listening_; }
  // Read after Stop().
  const std::vector<Received>& got() const { return got_; }

 private:
  SocketChannel ch_;
  std::vector<Received> got_;
  std::atomic<bool> stop_{false};
  bool listening_ = false;
  std::thread thread_;
};

TEST_F(SocketChannelTest, BurstArrivesWholeAndInOrder) {
  std::string caption = Caption("order");
  std::string text("Hi \x00\xE9\xFF!", 7);
  ThreadPeer peer(folder_, caption);
  ASSERT_TRUE(peer.listening());

  SocketChannel sender(folder_);
  EXPECT_TRUE(sender.Exists(caption));
  ASSERT_TRUE(sender.Send(caption, kCharMessage, Burst(text)));
  // Parameters keep their full width and sign.
  ASSERT_TRUE(sender.Send(caption, 77, {{-5, std::intptr_t(1) << 40}}));
  peer.Stop();

  auto want = Expect(caption, text);
  want.push_back({caption, 77, -5, std::intptr_t(1) << 40});
  EXPECT_EQ(peer.got(), want);
}

TEST_F(SocketChannelTest, UnknownCaptionSendsNothing) {
  SocketChannel listener(folder_);
  ASSERT_TRUE(listener.Listen(Caption("known")));
  auto before = std::distance(std::filesystem::directory_iterator(folder_), {});

  SocketChannel sender(folder_);
  EXPECT_FALSE(sender.Exists(Caption("nobody")));
  EXPECT_FALSE(sender.Send(Caption("nobody"), kCharMessage, Burst("lost")));
  EXPECT_FALSE(sender.Send("", kCharMessage, Burst("lost")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), before);
}

TEST_F(SocketChannelTest, CaptionsOfAnyLengthAndByte) {
  for (std::string caption : {Caption("a/b\\c \xE9"), Caption(std::string(300, 'L'))}) {
    ThreadPeer peer(folder_, caption);
    ASSERT_TRUE(peer.listening()) << caption;
    SocketChannel sender(folder_);
    EXPECT_TRUE(sender.Send(caption, kCharMessage, Burst("x")));
    // A caption that shares nothing but the prefix reaches nobody.
    EXPECT_FALSE(sender.Exists(caption + "2"));
    peer.Stop();
    EXPECT_EQ(peer.got(), Expect(caption, "x"));
  }
}

TEST_F(SocketChannelTest, WindowGoneMeansNotSent) {
  std::string caption = Caption("gone");
  SocketChannel receiver(folder_);
  receiver.SetDelivery([](const std::string&, unsigned, std::intptr_t, std::intptr_t) {
    return false;
  });
  ASSERT_TRUE(receiver.Listen(caption));
  std::atomic<bool> stop{false};
  std::thread serve([&] {
    while (!stop) receiver.Poll(20);
  });
  SocketChannel sender(folder_);
  EXPECT_FALSE(sender.Send(caption, kCharMessage, Burst("x")));
  stop = true;
  serve.join();
}

TEST_F(SocketChannelTest, AStaleSocketIsTakenOverByTheNextWindow) {
  std::string caption = Caption("stale");
  SocketChannel ch(folder_);
  ASSERT_TRUE(SocketChannel::PrepareFolder(folder_, true));
  std::string path = ch.SocketPath(caption);
  // What a program that died leaves behind: a bound socket file, no listener.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));

  // A sender finds nobody there; the next window of that name takes the
  // file over.
  EXPECT_FALSE(ch.Send(caption, kCharMessage, Burst("x")));
  EXPECT_TRUE(ch.Listen(caption)) << ch.Problem(caption);
  EXPECT_TRUE(std::filesystem::is_socket(path));
}

// A program asking again and again whether a window is there while that
// window opens: the asking never takes the opening window's socket file for
// a dead program's and removes it, which left the window unreachable for
// good.
TEST_F(SocketChannelTest, AskingWhileAWindowOpensNeverRemovesItsSocket) {
  const std::string caption = Caption("opening");
  ASSERT_TRUE(SocketChannel::PrepareFolder(folder_, true));
  std::atomic<bool> stop{false};
  std::thread asker([&] {
    SocketChannel ch(folder_);
    while (!stop) ch.Exists(caption);
  });
  SocketChannel window(folder_);
  const std::string path = window.SocketPath(caption);
  int lost = 0;
  for (int i = 0; i < 2000; ++i) {
    if (!window.Listen(caption)) {
      ADD_FAILURE() << window.Problem(caption);
      break;
    }
    if (!std::filesystem::is_socket(path)) ++lost;
    window.Unlisten(caption);
  }
  stop = true;
  asker.join();
  EXPECT_EQ(lost, 0) << "times the open window's socket file was gone";
  // No staged names are left behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 0);
}

TEST_F(SocketChannelTest, LiveCaptionIsNotTakenAndUnlistenRemovesOnlyOurs) {
  std::string caption = Caption("live");
  SocketChannel first(folder_), second(folder_);
  ASSERT_TRUE(first.Listen(caption));
  EXPECT_FALSE(second.Listen(caption));
  // Two windows of one program may share a caption: the socket stays until
  // the last one goes.
  ASSERT_TRUE(first.Listen(caption));
  first.Unlisten(caption);
  EXPECT_TRUE(std::filesystem::exists(first.SocketPath(caption)));
  first.Unlisten(caption);
  EXPECT_FALSE(std::filesystem::exists(first.SocketPath(caption)));
  EXPECT_FALSE(second.Exists(caption));
}

TEST_F(SocketChannelTest, FolderMustBeOwnerOnly) {
  std::string caption = Caption("folder");
  // A missing folder is made, for this user only.
  {
    SocketChannel ch(folder_);
    ASSERT_TRUE(ch.Listen(caption));
    struct stat st {};
    ASSERT_EQ(stat(folder_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* problem;  // part of what Problem() says
  };
  std::vector<Case> cases = {
      {"open to the group", [](const std::string& f) { mkdir(f.c_str(), 0750); chmod(f.c_str(), 0750); },
       "is open to other users"},
      {"open to all", [](const std::string& f) { mkdir(f.c_str(), 0777); chmod(f.c_str(), 0777); },
       "is open to other users"},
      {"a link to a good folder",
       [this](const std::string& f) {
         std::string real = root_ + "/real";
         mkdir(real.c_str(), 0700);
         symlink(real.c_str(), f.c_str());
       },
       "is not a folder"},
      {"a file", [](const std::string& f) { close(creat(f.c_str(), 0600)); }, "is not a folder"},
  };
  if (geteuid() == 0)
    cases.push_back({"owned by another user",
                     [](const std::string& f) {
                       mkdir(f.c_str(), 0700);
                       ASSERT_EQ(chown(f.c_str(), 65534, 65534), 0);
                     },
                     "belongs to user 65534, not to this user (0)"});
  int n = 0;
  for (const Case& c : cases) {
    std::string folder = root_ + "/case" + std::to_string(n++);
    c.make(folder);
    SocketChannel ch(folder);
    EXPECT_FALSE(ch.Listen(caption)) << c.what;
    EXPECT_NE(ch.Problem(caption).find(folder + " " + c.problem), std::string::npos)
        << c.what << ": " << ch.Problem(caption);
    EXPECT_FALSE(ch.Send(caption, kCharMessage, Burst("x"))) << c.what;
  }
  // A caption that listens has no problem.
  SocketChannel good(folder_);
  ASSERT_TRUE(good.Listen(caption + " 2"));
  EXPECT_EQ(good.Problem(caption + " 2"), "");
}

// ---- Clients that are slow, silent or many -----------------------------------

// Serves until `done` holds.
testing::AssertionResult Served(SocketChannel& ch, const std::function<bool()>& done) {
  return testkit::WaitForPumping([&] { ch.Poll(10); }, done);
}

// A raw client of the channel: connects to a caption's socket and writes
// what a test gives it, piece by piece.
class RawClient {
 public:
  RawClient(const SocketChannel& ch, const std::string& caption) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = ch.SocketPath(caption);
    std::memcpy(addr.sun_path, path.data(), path.size());
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() { close(fd_); }
  bool connected() const { return connected_; }
  void Write(const std::string& bytes) { EXPECT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }
  // The answer byte, or -1 when the channel closed the connection without
  // one; waits for either.
  int Answer() {
    unsigned char answer = 0;
    return recv(fd_, &answer, 1, 0) == 1 ? answer : -1;
  }

 private:
  int fd_;
  bool connected_ = false;
};

std::string Request(const std::string& caption, const std::string& text) {
  return SocketChannel::Request(caption, kCharMessage, Burst(text));
}

TEST_F(SocketChannelTest, SlowSilentAndManyClientsNeverHoldTheReceiver) {
  std::string caption = Caption("slow");
  SocketChannel receiver(folder_);
  std::vector<Received> got;
  Record(receiver, got);
  receiver.SetClock([] { return std::int64_t(0); });  // no client runs out of time here
  ASSERT_TRUE(receiver.Listen(caption));
  const std::string slowRequest = Request(caption, "slow");

  // A client that has sent three bytes of its request, and a hundred that
  // sent nothing: at most 64 wait at once, the oldest go first.
  RawClient slow(receiver, caption);
  ASSERT_TRUE(slow.connected());
  slow.Write(slowRequest.substr(0, 3));
  EXPECT_TRUE(Served(receiver, [&] { return receiver.WaitingClients() == 1; }));
  std::vector<std::unique_ptr<RawClient>> silent;
  for (int i = 0; i < 100; ++i) silent.push_back(std::make_unique<RawClient>(receiver, caption));
  EXPECT_TRUE(Served(receiver, [&] { return receiver.WaitingClients() == 64; }));

  // A whole burst from another program is taken meanwhile.
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    SocketChannel ch(folder_);
    sent = ch.Send(caption, kCharMessage, Burst("quick"));
  });
  EXPECT_TRUE(Served(receiver, [&] { return sent.load(); }));
  sender.join();
  EXPECT_EQ(got, Expect(caption, "quick"));
  // Its place was made by pushing out one more silent client.
  EXPECT_EQ(receiver.WaitingClients(), 63u);

  // The oldest clients were pushed out and closed; the newest wait on.
  EXPECT_EQ(slow.Answer(), -1);
  EXPECT_EQ(silent.front()->Answer(), -1);
  // A new client finishes its request byte by byte between serves, and is
  // answered.
  RawClient late(receiver, caption);
  ASSERT_TRUE(late.connected());
  for (char c : slowRequest) {
    late.Write(std::string(1, c));
    receiver.Poll(0);
  }
  EXPECT_TRUE(Served(receiver, [&] { return got.size() == Expect(caption, "quick").size() + 5; }));
  EXPECT_EQ(late.Answer(), 1);
}

TEST_F(SocketChannelTest, ARequestMustBeWholeWithinItsTimeFromTheConnection) {
  std::string caption = Caption("limit");
  SocketChannel receiver(folder_);
  std::vector<Received> got;
  Record(receiver, got);
  std::int64_t now = 0;
  receiver.SetClock([&now] { return now; });
  ASSERT_TRUE(receiver.Listen(caption));
  const std::string request = Request(caption, "drip");

  // One byte every 4 s: each piece in time, the whole request not.
  RawClient drip(receiver, caption);
  ASSERT_TRUE(drip.connected());
  drip.Write(request.substr(0, 1));
  EXPECT_TRUE(Served(receiver, [&] { return receiver.WaitingClients() == 1; }));
  now += 4000;
  drip.Write(request.substr(1, 1));
  receiver.Poll(0);
  EXPECT_EQ(receiver.WaitingClients(), 1u);
  now += 4000;
  drip.Write(request.substr(2, 1));
  receiver.Poll(0);
  EXPECT_EQ(receiver.WaitingClients(), 0u);
  EXPECT_EQ(drip.Answer(), -1);
  EXPECT_TRUE(got.empty());
}

// A send has a time limit, 2 s unless set, and it covers the connect: a
// receiver that takes its connection and never answers, and one whose queue
// of connections is full, cost the sender no more than the limit.
TEST_F(SocketChannelTest, ASendsTimeLimitCoversAStalledReceiverAndAFullQueue) {
  ASSERT_TRUE(SocketChannel::PrepareFolder(folder_, true));
  const std::string stalledCaption = Caption("stalled");
  SocketChannel stalled(folder_);  // listens, never serves
  ASSERT_TRUE(stalled.Listen(stalledCaption));

  const std::string fullCaption = Caption("full");
  SocketChannel sender(folder_);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string path = sender.SocketPath(fullCaption);
  std::memcpy(addr.sun_path, path.data(), path.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  std::vector<int> queued;
  for (int i = 0; i < 64; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ASSERT_EQ(errno, EAGAIN);
      close(fd);
      break;
    }
    queued.push_back(fd);
  }
  ASSERT_LT(queued.size(), 64u) << "the queue never filled";

  struct Case {
    std::string caption;
    int limitMs;  // -2: the default
  };
  for (const Case& c : {Case{stalledCaption, 500}, Case{fullCaption, 500}, Case{stalledCaption, -2},
                        Case{fullCaption, -2}}) {
    SocketChannel ch(folder_);
    if (c.limitMs != -2) ch.SetSendLimit(c.limitMs);
    std::atomic<bool> done{false};
    bool sent = true;
    std::thread t([&] {
      sent = ch.Send(c.caption, kCharMessage, Burst("hello"));
      done = true;
    });
    // Without a limit on the connect the send would never return.
    const bool returned = static_cast<bool>(testkit::WaitFor([&] { return done.load(); }));
    t.join();
    EXPECT_TRUE(returned) << c.caption << " " << c.limitMs;
    EXPECT_FALSE(sent) << c.caption << " " << c.limitMs;
  }
  for (int fd : queued) close(fd);
  close(listener);
}

// ---- Two processes ---------------------------------------------------------

// Runs `child` in a forked process; its result is the exit status.
class Forked {
 public:
  explicit Forked(std::function<int()> child) {
    pid_ = fork();
    if (pid_ == 0) _exit(child());
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }

 private:
  pid_t pid_;
};

struct Pipe {
  Pipe() { (void)!pipe(fds); }
  ~Pipe() { close(fds[0]); close(fds[1]); }
  void Signal() { (void)!write(fds[1], "x", 1); }
  void Await() { char c; (void)!read(fds[0], &c, 1); }
  int fds[2];
};

// Serves until `done` holds.
bool PollUntil(SocketChannel& ch, const std::function<bool()>& done) {
  return static_cast<bool>(testkit::WaitForPumping([&] { ch.Poll(10); }, done));
}

TEST_F(SocketChannelTest, TwoProcessesSendToEachOtherAtOnce) {
  std::string mine = Caption("parent"), theirs = Caption("child");
  std::string toChild(200, 'p'), toParent = "from the child \x01\xFE";
  Pipe ready, go;
  Forked child([&]() -> int {
    SocketChannel ch(folder_);
    std::vector<Received> got;
    Record(ch, got);
    if (!ch.Listen(theirs)) return 1;
    ready.Signal();
    go.Await();
    if (!ch.Send(mine, kCharMessage, Burst(toParent))) return 2;
    if (!PollUntil(ch, [&] { return got.size() >= toChild.size() + 1; })) return 3;
    return got == Expect(theirs, toChild) ? 0 : 4;
  });

  SocketChannel ch(folder_);
  std::vector<Received> got;
  Record(ch, got);
  ASSERT_TRUE(ch.Listen(mine));
  ready.Await();
  go.Signal();
  EXPECT_TRUE(ch.Send(theirs, kCharMessage, Burst(toChild)));
  EXPECT_TRUE(PollUntil(ch, [&] { return got.size() >= toParent.size() + 1; }));
  EXPECT_EQ(got, Expect(mine, toParent));
  EXPECT_EQ(child.Wait(), 0);
}

TEST_F(SocketChannelTest, ReceiverMaySendBackWhileTheSenderWaits) {
  std::string mine = Caption("asker"), theirs = Caption("answerer");
  Pipe ready;
  Forked child([&]() -> int {
    SocketChannel ch(folder_);
    bool answered = false;
    ch.SetDelivery([&](const std::string&, unsigned, std::intptr_t, std::intptr_t l) {
      // Answer from inside the handler, while the asker still waits on us.
      if (l == kBurstStart) answered = ch.Send(mine, kCharMessage, Burst("answer"));
      return true;
    });
    if (!ch.Listen(theirs)) return 1;
    ready.Signal();
    return PollUntil(ch, [&] { return answered; }) ? 0 : 2;
  });

  SocketChannel ch(folder_);
  std::vector<Received> got;
  Record(ch, got);
  ASSERT_TRUE(ch.Listen(mine));
  ready.Await();
  ASSERT_TRUE(ch.Send(theirs, kCharMessage, Burst("question")));
  // The answer came in while we waited, before our send returned.
  EXPECT_EQ(got, Expect(mine, "answer"));
  EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
}  // namespace plat
