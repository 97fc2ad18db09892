// The real webgate, started offscreen in a start folder of its own: pages
// fetched over HTTP by curl, by a headless browser and by many sockets at
// once, then closed through the window-message channel.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/posix/channel_socket.h"
#include "testing/programs.h"
#include "testing/wait_for.h"
#include "webgate/webgate_test_kit.h"

namespace webgate {
namespace {

std::string Output(const std::string& command) { return ::testkit::CommandOutput(command); }

class RealWebgate : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(WEBGATE_PROGRAM, start.path() + "webgate");
    caption = "webgate test " + std::to_string(::getpid());
    start.Write("htdocs/main.html", kMain);
    // Port 0: webgate listens on a port the system picks, which the test
    // then reads from the system's table of sockets.
    std::vector<std::string> ini = {"port: 0", "servername: " + caption,
                                    "file: main.html", "debug: 0"};
    for (const auto& line : MoreSettings()) ini.push_back(line);
    for (int c = 0; c < 8; ++c) {
      start.Write("htdocs/" + Name(c), "only " + Name(c));
      ini.push_back("file: " + Name(c));
    }
    ASSERT_TRUE(common::WriteLines(start.path() + "webgateINI.ini", ini));
    pid = ::fork();
    if (pid == 0) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::chdir(start.path().c_str());
      const std::string program = start.path() + "webgate";
      ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(::testkit::WaitFor([&] { return (port = ::testkit::ListeningPort(pid)) > 0; })) << "webgate does not listen";
  }
  void TearDown() override {
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  virtual std::vector<std::string> MoreSettings() const { return {}; }
  static std::string Name(int c) { return "page" + std::to_string(10 + c) + ".html"; }
  std::string Url(const std::string& page) const {
    return "http://127.0.0.1:" + std::to_string(port) + "/" + page;
  }
  // Waits for the program's end; its exit code, or -1.
  int WaitForExit() {
    int status = 0;
    if (!::testkit::WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static constexpr char kMain[] = "<html><body><p id=\"hi\">Hello from the gate</p></body></html>";
  testkit::TempStart start;
  int port = 0;
  pid_t pid = -1;
  std::string caption;
};

TEST_F(RealWebgate, ServesCurlABrowserAndManySocketsThenClosesWithItsLog) {
  const std::string curl = Output("curl -si --max-time 20 " + Url("main.html"));
  EXPECT_EQ(curl.rfind("HTTP/1.1 200 OK\r\nServer: webgate version 18\r\nDate: ", 0), 0u) << curl;
  EXPECT_TRUE(common::Contains(curl, "\r\nConnection: close\r\nContent-Length: " +
                                         std::to_string(sizeof kMain - 1) +
                                         "\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n" + kMain))
      << curl;

  // A headless browser now and then hangs on its way out on a loaded machine:
  // a fresh one is tried again, up to three in all.
  std::string dom;
  for (int attempt = 0; attempt < 3 && !common::Contains(dom, "Hello from the gate"); ++attempt)
    dom = Output("timeout 60 chromium --headless --no-sandbox --disable-gpu --user-data-dir=" + start.path() +
                 "browser" + std::to_string(attempt) + " --dump-dom " + Url("main.html") + " 2>/dev/null");
  EXPECT_TRUE(common::Contains(dom, "<p id=\"hi\">Hello from the gate</p>")) << dom;

  // Eight browsers at once, three requests each: every answer is the file
  // asked for, or a closed connection.
  std::atomic<int> wrong{0}, served{0};
  std::vector<std::thread> browsers;
  for (int c = 0; c < 8; ++c) {
    browsers.emplace_back([&, c] {
      for (int r = 0; r < 3; ++r) {
        const std::string got = Output("curl -s --max-time 30 " + Url(Name(c)));
        if (got == "only " + Name(c)) ++served;
        else if (!got.empty()) ++wrong;
      }
    });
  }
  for (auto& t : browsers) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(served, 0);
  EXPECT_EQ(Output("curl -s --max-time 20 " + Url(Name(3))), "only " + Name(3));

  plat::SocketChannel channel;
  ASSERT_TRUE(channel.Send(caption, plat::kCloseMessage, {{0, 0}}));
  EXPECT_EQ(WaitForExit(), 0);
  const std::string log = start.Read("webgateLog.txt");
  EXPECT_TRUE(common::Contains(log, "Server started and waiting for connections\r\n")) << log;
  EXPECT_TRUE(common::Contains(log, ", ip: 127.0.0.1, hits:")) << log;
  EXPECT_TRUE(common::Contains(log, ", file: " + Name(3) + " \r\n")) << log;
  EXPECT_TRUE(common::Contains(start.Read("DaRevidazoINI2"), "\r\n")) << "the window's place";
}

// A webgate whose Ai is a window that takes no text: its program has
// stopped. A form forwarded to it waits for its page the whole time-out.
class StalledAi : public RealWebgate {
 protected:
  std::vector<std::string> MoreSettings() const override {
    return {"window: " + AiTitle(), "flai: chat.html", "timeout: 3000"};
  }
  static std::string AiTitle() { return "stalled ai " + std::to_string(::getpid()); }
  int Ask() {
    start.Write("htdocs/chat.html", "chat");
    const int fd = testkit::Connect(port);
    timeval tv{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    testkit::SendAll(fd, "POST /chat.html HTTP/1.1\r\nContent-Length: 11\r\n\r\npostvar=hi&");
    return fd;
  }
  static std::string ReadAll(int fd) {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return got;
  }
  // Bytes of memory the program holds now.
  long long Resident() const {
    const std::string status = Output("grep VmRSS /proc/" + std::to_string(pid) + "/status");
    return common::TextToInt(common::Mid(status, 7)) * 1024;
  }
};

TEST_F(StalledAi, PagesAreServedWhileTheAiTakesNothing) {
  plat::SocketChannel stalled;  // listens, never answers
  ASSERT_TRUE(stalled.Listen(AiTitle()));
  const int asking = Ask();
  // webgate is inside its send to the Ai once it has connected.
  pollfd p{stalled.ListenerFds().at(0), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 30000), 1);
  EXPECT_EQ(Output("curl -s --max-time 30 " + Url(Name(3))), "only " + Name(3));
  // The visitor who asked gets the current page when no answer came in time.
  EXPECT_TRUE(common::Contains(ReadAll(asking), "\r\n\r\nchat"));
}

// A client that keeps streaming while an answer is awaited: webgate holds
// one request of it and leaves the rest in the socket, so its memory grows
// by less than 16 MB.
TEST_F(StalledAi, MemoryStaysBoundedWhileAClientStreams) {
  const long long before = Resident();
  ASSERT_GT(before, 0);
  const int asking = Ask();
  const int streamer = testkit::Connect(port);
  const std::string block(1 << 20, 'x');
  long long total = 0;
  // Until the client can send no more (50 tries 10 ms apart) or 256 MB went.
  for (int idle = 0; idle < 50 && total < (256LL << 20);) {
    const ssize_t n = ::send(streamer, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      total += n;
      idle = 0;
    } else {
      ++idle;
      ::usleep(10000);
    }
  }
  const long long after = Resident();
  EXPECT_LT(total, 256LL << 20);
  EXPECT_LT(after - before, 16LL << 20) << before << " -> " << after << " bytes, " << total << " streamed";
  ::close(streamer);
  ::close(asking);
}

}  // namespace
}  // namespace webgate
