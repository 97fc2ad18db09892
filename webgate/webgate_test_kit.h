// What the webgate tests share: a temporary start folder, a webgate on the
// in-memory platform listening on 127.0.0.1, and a browser made of a plain
// socket. Time of the window's timers moves only when a test says so; the
// sockets are real.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "gtest/gtest.h"
#include "platform/date_text.h"
#include "platform/memory/memory.h"
#include "platform/posix/loopback_client.h"
#include "platform/tcp_kit.h"
#include "webgate/webgate.h"
#include "testing/temp_folder.h"
#include "testing/traces.h"
#include "testing/wait_for.h"

namespace webgate::testkit {

// A start folder with an empty "htdocs", removed at the end.
class TempStart {
 public:
  const std::string& path() const { return folder_.path; }
  void Write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(common::WriteFileBytes(path() + name, bytes)) << name;
  }
  std::string Read(const std::string& name) const {
    std::string bytes;
    common::ReadFileBytes(path() + name, bytes);
    return bytes;
  }

 private:
  TempFolder folder_{"webgate-test", {"htdocs"}};
};

// A blocking connection to 127.0.0.1:port (from the loopback address
// `from` when given); -1 when it fails.
inline int Connect(int port, const char* from = nullptr) { return plat::ConnectLoopback(port, from); }

inline void SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// Reads what has come; true when the peer has closed.
inline bool Drain(int fd, std::string& got) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      got.append(buf, static_cast<size_t>(n));
      continue;
    }
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
  }
}

// A webgate on the memory platform, started on a free port of 127.0.0.1
// with the settings lines given.
class Served : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& settings) {
    std::vector<std::string> lines = settings;
    lines.push_back("port: 0");
    ASSERT_TRUE(common::WriteLines(start.path() + "webgateINI.ini", lines));
    kit.SetNotice([this](plat::WindowId w, unsigned msg) { mp.ui.SendPrivate(w, msg, 0, 0); });
    g.ServerHost = "127.0.0.1";
    StartWebgate(g);
    port = kit.LocalPort(g.ServerSocket);
    ASSERT_GT(port, 0);
  }
  void TearDown() override { Shutdown(g); }

  // Lets the sockets' notices and the due events run once.
  void Pump(int waitMs = 0) {
    kit.Poll(waitMs);
    mp.ui.PumpMessages();
  }
  // Pumps until done() holds (as testkit::WaitFor waits).
  testing::AssertionResult PumpUntil(const std::function<bool()>& done) {
    return ::testkit::WaitForPumping([&] { Pump(20); }, done);
  }
  // Sends a request and returns all that comes back until webgate closes
  // the connection.
  std::string Fetch(const std::string& request) {
    int fd = Connect(port);
    EXPECT_GE(fd, 0);
    SendAll(fd, request);
    std::string got;
    EXPECT_TRUE(PumpUntil([&] { return Drain(fd, got); })) << request;
    ::close(fd);
    return got;
  }
  std::string Get(const std::string& name, const std::string& more = "") {
    return Fetch("GET /" + name + " HTTP/1.1\r\nHost: x\r\n" + more + "\r\n");
  }
  // A response sent now: the status, server and date lines, then the rest.
  std::string Response(const std::string& rest, const std::string& cookie = "") {
    const plat::DateTime now = mp.clock.Now();
    return "HTTP/1.1 200 OK\r\nServer: webgate version 18\r\nDate: " + plat::DateText(now) + " " + plat::TimeText(now) +
           "\r\n" + (cookie.empty() ? "" : "Set-Cookie: " + cookie + "; Max-Age=300; Version=1; HttpOnly\r\n") +
           "Connection: close\r\n" + rest;
  }
  std::string Page(const std::string& body, const std::string& cookie = "") {
    return Response("Content-Length:" + common::NumText(static_cast<long long>(body.size())) +
                        "\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n" + body,
                    cookie);
  }
  std::string LogBox() { return mp.ui.Text(g.ServerWindow, kLogBoxId); }
  bool Traced(const std::string& part) { return ::testkit::AnyHolds(mp.debug.lines, part); }

  TempStart start;
  plat::MemoryPlatform mp;
  plat::TcpKit kit;
  Webgate g{mp.platform(), kit, start.path()};
  int port = 0;
};

}  // namespace webgate::testkit
