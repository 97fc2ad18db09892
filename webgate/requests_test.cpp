// Requests over real sockets: slots, the page of a request line, the
// responses, the cookie and the pages that are never served.
#include <atomic>
#include <thread>

#include "webgate/webgate_test_kit.h"
#include "testing/wait_for.h"

namespace webgate {
namespace {

using testkit::Served;

bool Refused(const std::string& response) { return response.rfind("HTTP/1.1 404 Not Found\r\n", 0) == 0; }

TEST_F(Served, AListedPageGoesOutWithItsHeaderAndTheConnectionCloses) {
  start.Write("htdocs/main.html", "<p>hello</p>");
  Start({"file: main.html"});
  EXPECT_EQ(Get("main.html"),
            "HTTP/1.1 200 OK\r\nServer: webgate version 18\r\nDate: 01-01-2024 12:00:00\r\n"
            "Connection: close\r\nContent-Length: 12\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n"
            "<p>hello</p>");
  EXPECT_EQ(g.CurrentPage, "main.html ");
  EXPECT_EQ(g.LogPage, "main.html");
  EXPECT_EQ(g.PreviousSocketSlot, 1);  // the first accept since start
  EXPECT_EQ(g.SocketSlot, 0);
  EXPECT_EQ(FindFreeSlot(g), 0);
  EXPECT_EQ(g.FileSendOK, 1);
}

TEST(WebgatePages, TheLastMatchingRowGivesTheKind) {
  const std::pair<std::string, int> cases[] = {
      {"logo.PNG ", 1},  {"old.html.zip ", 3}, {"photo.jpg.htm ", 2}, {"photo.htm.jpg ", 2},
      {"setup.exe ", 3}, {"index.php ", 4},    {"notes.txt", 2},      {"x1aicell2pw", 2},
      {"readme", 0},     {"phpmyadmin.htm", 4}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(PageKind(name), kind) << name;
}

TEST_F(Served, EachKindGetsItsHeaderAndTheCurrentPageFollowsThePagesOnly) {
  start.Write("htdocs/main.html", "M");
  start.Write("htdocs/logo.png", "PNG");
  start.Write("htdocs/setup.exe", "EXE");
  start.Write("htdocs/index.php", "PHP");
  start.Write("htdocs/empty.html", "");
  Start({"file: main.html", "file: logo.png", "file: setup.exe", "file: index.php", "file: empty.html"});
  EXPECT_EQ(Get("main.html"), Page("M"));
  EXPECT_EQ(Get("logo.png"), Response("Content-Length: 3\r\nContent-Type: image/*\r\n\r\nPNG"));
  EXPECT_EQ(g.CurrentPage, "main.html ");  // back to the page before
  EXPECT_EQ(Get("setup.exe"), "EXE");       // a download has no header
  EXPECT_EQ(Get("index.php"), Page("PHP"));
  EXPECT_EQ(Get("empty.html"), Page(""));
  EXPECT_EQ(g.CurrentPage, "empty.html ");
}

TEST_F(Served, RequestLinesNameThePage) {
  start.Write("htdocs/main.html", "M");
  start.Write("htdocs/other.html", "O");
  Start({"file: main.html", "file: other.html"});
  struct Case {
    std::string request, body, current, previous;
  };
  const Case cases[] = {
      {"GET /other.html HTTP/1.1\r\n\r\n", "O", "other.html ", "main.html"},
      // No page named: the current one is served.
      {"GET / HTTP/1.1\r\n\r\n", "O", "other.html ", "other.html "},
      // The later POST rule wins.
      {"POST /main.html HTTP/1.1\r\nX: GET /other.html\r\n\r\n", "M", "main.html ", "other.html "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fetch(c.request), Page(c.body)) << c.request;
    EXPECT_EQ(g.CurrentPage, c.current) << c.request;
  }
  EXPECT_EQ(g.LogPage, "main.html");
}

TEST_F(Served, OnlyListedNamesOfSevenToThirtyTwoCharactersAreServed) {
  const std::string long33 = std::string(28, 'x') + ".htm";  // 32, "+ blank" 33
  const std::string long32 = std::string(27, 'x') + ".htm";
  for (const auto& n : {std::string("a.htm"), std::string("ab.htm"), long33, long32})
    start.Write("htdocs/" + n, "F");
  Start({"file: a.htm", "file: ab.htm", "file: " + long33, "file: " + long32});
  EXPECT_TRUE(Refused(Get("a.htm")));
  EXPECT_EQ(Get("ab.htm"), Page("F"));
  EXPECT_TRUE(Refused(Get(long33)));
  EXPECT_EQ(Get(long32), Page("F"));
  EXPECT_TRUE(Refused(Get("unlisted.html")));
  EXPECT_EQ(g.FileSendError, 3);
  EXPECT_EQ(g.FileSendOK, 2);
}

TEST_F(Served, AMissingListedFileSendsBadPageAndCountsAsAnError) {
  Start({"file: gone.html"});
  EXPECT_EQ(Get("gone.html"), "Bad page!");
  EXPECT_EQ(g.FileSendError, 1);
  EXPECT_EQ(g.FileSendOK, 0);
}

TEST_F(Served, ARequestCookieIsEchoedOnceAndGoesToNoOtherVisitor) {
  start.Write("htdocs/main.html", "M");
  Start({"file: main.html"});
  EXPECT_EQ(Get("main.html", "Cookie: lang=en\r\n"), Page("M", "lang=en"));
  EXPECT_EQ(Get("main.html"), Page("M"));
  // A cookie brought to a refused page ends with that connection.
  EXPECT_TRUE(Refused(Get("secret.html", "Cookie: mine=1\r\n")));
  EXPECT_EQ(Get("main.html"), Page("M"));
  // A control character ends the cookie: no header line can ride in on it.
  EXPECT_EQ(Get("main.html", "Cookie: a=1\rSet-Cookie: admin=1\r\n"), Page("M", "a=1"));
}

TEST_F(Served, NoRequestReachesAFileOutsideTheDocumentFolder) {
  std::filesystem::create_directory(start.path() + "data");
  start.Write("data/DaRevidazo.dat", "SECRET");
  start.Write("htdocs/main.html", "M");
  std::filesystem::create_symlink(start.path() + "data/DaRevidazo.dat", start.path() + "htdocs/link.html");
  Start({"file: main.html", "file: ../data/DaRevidazo.dat", "file: link.html", "file: /etc/hostname"});
  const std::string requests[] = {
      "GET /../data/DaRevidazo.dat HTTP/1.1\r\n\r\n",
      "GET //etc/hostname HTTP/1.1\r\n\r\n",
      "GET /link.html HTTP/1.1\r\n\r\n",
  };
  for (const auto& r : requests) {
    std::string got = Fetch(r);
    EXPECT_FALSE(common::Contains(got, "SECRET")) << r;
    EXPECT_TRUE(Refused(got) || got == "Bad page!" || got.empty()) << r << got;
  }
  // A cell-activation link is answered with the page before it, here a
  // name outside the documents: that page must pass the list like any other.
  g.CurrentPage = "../data/DaRevidazo.dat ";
  const std::string got = Fetch("POST /aicell1234pw HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(Refused(got)) << got;
  EXPECT_EQ(Get("main.html"), Page("M"));
}

TEST_F(Served, AFileLargerThanTheBufferIsSentWhole) {
  std::string big(kFileBufferSize + 123457, 'b');
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + (i / 4096) % 26);
  start.Write("htdocs/big.html", big);
  Start({"file: big.html"});
  // The browser reads on its own thread while webgate sends.
  std::string got;
  std::atomic<bool> done{false};
  std::thread browser([&] {
    int fd = testkit::Connect(port);
    testkit::SendAll(fd, "GET /big.html HTTP/1.1\r\n\r\n");
    char buf[65536];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(fd);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
  browser.join();
  EXPECT_TRUE(got == Page(big)) << got.size() << " bytes";
}

// Every slot serves. A full table makes room from its oldest connection that
// has not brought its request, else from its oldest connection of all.
TEST_F(Served, AFullTableMakesRoomFromItsOldestSilentConnectionAndTheScanFreesTheSlotsOfGoneBrowsers) {
  start.Write("htdocs/main.html", "M");
  Start({"file: main.html"});
  std::vector<int> quiet;
  for (int i = 0; i < kServingSlots; ++i) {
    quiet.push_back(testkit::Connect(port));
    Pump();
  }
  ASSERT_TRUE(PumpUntil([&] { return FindFreeSlot(g) == -1; }));
  EXPECT_EQ(Get("main.html"), Page("M"));
  std::string got;
  EXPECT_TRUE(testkit::Drain(quiet[0], got));   // made room
  EXPECT_FALSE(testkit::Drain(quiet[1], got));  // still open
  ::close(quiet[0]);
  quiet.erase(quiet.begin());

  // Even when every slot holds a request already taken (slow readers,
  // forwards in their turn), the oldest connection goes for a new visitor.
  const int visitor = testkit::Connect(port);
  ASSERT_TRUE(PumpUntil([&] { return FindFreeSlot(g) == -1; }));
  for (Connection& c : g.Connections) c.taken = true;
  EXPECT_EQ(Get("main.html"), Page("M"));
  got.clear();
  EXPECT_TRUE(testkit::Drain(quiet[0], got));
  EXPECT_EQ(got, "");
  EXPECT_FALSE(testkit::Drain(quiet[1], got));
  ::close(visitor);
  for (int fd : quiet) ::close(fd);
  mp.ui.AdvanceTime(kScanRepeatMs);  // the scan runs while any slot is held
  EXPECT_EQ(FindFreeSlot(g), 0);
  for (int s = 0; s < kSlotEntries; ++s) EXPECT_EQ(g.ClientSockets[s], -1) << s;
  EXPECT_EQ(Get("main.html"), Page("M"));
}

// 200 connections that send nothing and one that sends a byte every 90 ms
// hold only their own slots: another visitor is served while they are all
// still open.
TEST_F(Served, SilentAndSlowConnectionsNeverHoldUpAnotherVisitor) {
  start.Write("htdocs/main.html", "M");
  Start({"file: main.html"});
  std::vector<int> silent;
  for (int i = 0; i < 200; ++i) {
    silent.push_back(testkit::Connect(port));
    Pump();
  }
  const int slow = testkit::Connect(port);
  const std::string request = "GET /main.html HTTP/1.1\r\nHost: x\r\n\r\n";
  std::atomic<bool> stop{false};
  std::atomic<size_t> sent{0};
  std::thread trickle([&] {
    for (size_t i = 0; !stop && i + 1 < request.size(); ++i) {  // never the last byte
      ::send(slow, &request[i], 1, MSG_NOSIGNAL);
      ++sent;
      ::usleep(90000);
    }
  });
  ASSERT_TRUE(PumpUntil([&] { return sent >= 3; }));
  EXPECT_EQ(Get("main.html"), Page("M"));
  const size_t sentMeanwhile = sent;
  std::string got;
  for (int fd : silent) EXPECT_FALSE(testkit::Drain(fd, got));
  EXPECT_FALSE(testkit::Drain(slow, got));
  EXPECT_EQ(got, "");
  stop = true;
  trickle.join();
  EXPECT_LT(sentMeanwhile, request.size() - 1);  // the slow request was still coming
  for (int fd : silent) ::close(fd);
  ::close(slow);
}

// The waits of a slot: a request that stops short is taken after the wait
// for a further piece, a connection that brings none is closed after the
// request wait, and a browser that takes no byte of its page is let go.
TEST_F(Served, TheWaitsOfASlot) {
  start.Write("htdocs/main.html", "M");
  start.Write("htdocs/huge.html", std::string(32 << 20, 'h'));
  Start({"file: main.html", "file: huge.html"});
  const int partial = testkit::Connect(port);
  testkit::SendAll(partial, "GET /main.html HTTP/1.1\r\n");
  ASSERT_TRUE(PumpUntil([&] { return !g.Connections[0].in.empty(); }));
  const int silent = testkit::Connect(port);
  ASSERT_TRUE(PumpUntil([&] { return g.ClientSockets[1] != -1; }));
  mp.ui.AdvanceTime(kReadPieceMs + kSlotTickMs);
  std::string got;
  EXPECT_TRUE(PumpUntil([&] { return testkit::Drain(partial, got); }));
  EXPECT_EQ(got, Page("M"));

  const int stalled = testkit::Connect(port);
  testkit::SendAll(stalled, "GET /huge.html HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(PumpUntil([&] { return g.FileSendOK == 2; }));
  const int slot = 0;
  ASSERT_NE(g.ClientSockets[slot], -1);  // the page is still going out
  EXPECT_LE(g.Connections[slot].out.size(), kOutChunk);
  got.clear();
  EXPECT_FALSE(testkit::Drain(silent, got));
  mp.ui.AdvanceTime(kPutStallMs + kSlotTickMs);
  EXPECT_EQ(g.ClientSockets[slot], -1);
  EXPECT_FALSE(testkit::Drain(silent, got));
  mp.ui.AdvanceTime(kRequestWaitMs);
  EXPECT_TRUE(PumpUntil([&] { return testkit::Drain(silent, got); }));
  EXPECT_EQ(got, "");
  for (int fd : {partial, silent, stalled}) ::close(fd);
}

// Whatever a request holds, it ends with a response and a close.
TEST_F(Served, EveryRequestEndsWithAResponse) {
  start.Write("htdocs/main.html", "M");
  Start({"file: main.html", "file: gone.html"});
  const std::string allow = "Allow: GET, HEAD, POST, OPTIONS\r\n";
  auto status = [&](const std::string& line, const std::string& lines, const std::string& body,
                    bool withBody = true) {
    const plat::DateTime now = mp.clock.Now();
    return "HTTP/1.1 " + line + "\r\nServer: webgate version 18\r\nDate: " + plat::DateText(now) + " " +
           plat::TimeText(now) + "\r\n" + lines + "Connection: close\r\nContent-Length:" +
           common::NumText(static_cast<long long>(body.size())) + "\r\n" +
           (body.empty() ? "" : "Content-Type: text/html; charset=UTF-8\r\n") + "\r\n" + (withBody ? body : "");
  };
  struct Case {
    std::string request, response;
  };
  const Case cases[] = {
      {std::string("\0GET /main.html HTTP/1.1\r\n\r\n", 28), status("400 Bad Request", "", "Bad request")},
      {std::string("\x16\x03\x01\x02\x00\x01\r\n\r\n", 10), status("400 Bad Request", "", "Bad request")},
      {"GET\r\n\r\n", status("400 Bad Request", "", "Bad request")},
      {"get /main.html http/1.1\r\n\r\n", status("501 Not Implemented", allow, "Method not implemented")},
      {"DELETE /main.html HTTP/1.1\r\n\r\n", status("501 Not Implemented", allow, "Method not implemented")},
      {"OPTIONS * HTTP/1.1\r\n\r\n", status("200 OK", allow, "")},
      // HEAD: the header of the page, no body.
      {"HEAD /main.html HTTP/1.1\r\n\r\n",
       Response("Content-Length: 1\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n")},
      {"HEAD /gone.html HTTP/1.1\r\n\r\n", status("404 Not Found", "", "Page not found!", false)},
      {"POST /main.html HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\nxx",
       status("501 Not Implemented", "", "Transfer-Encoding not supported")},
      {"POST /main.html HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
       status("400 Bad Request", "", "Bad chunked body")},
      // A body whose end could be read two ways.
      {"POST /main.html HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nxx",
       status("400 Bad Request", "", "Content-Length lines that differ")},
      {"POST /main.html HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       status("400 Bad Request", "", "Content-Length with Transfer-Encoding")},
      {"POST /main.html HTTP/1.1\r\nExpect: magic\r\nContent-Length: 5\r\n\r\n",
       status("417 Expectation Failed", "", "Expectation failed")},
  };
  for (const Case& c : cases) EXPECT_EQ(Fetch(c.request), c.response) << c.request;
  // A connection that ends without a word is closed.
  const int fd = testkit::Connect(port);
  ::shutdown(fd, SHUT_WR);
  std::string got;
  EXPECT_TRUE(PumpUntil([&] { return testkit::Drain(fd, got); }));
  EXPECT_EQ(got, "");
  ::close(fd);
  EXPECT_EQ(Get("main.html"), Page("M"));
}

// The slots' deadlines come from the clock: a client that drips a byte every
// 50 ms keeps no timer from running, so an idle connection beside it is
// closed at its limit, and so is the dripping one.
TEST_F(Served, ADrippingClientKeepsNoDeadlineFromBeingChecked) {
  start.Write("htdocs/main.html", "M");
  Start({"file: main.html"});
  const int idle = testkit::Connect(port);
  ASSERT_TRUE(PumpUntil([&] { return g.ClientSockets[0] != -1; }));
  const int drip = testkit::Connect(port);
  ASSERT_TRUE(PumpUntil([&] { return g.ClientSockets[1] != -1; }));
  const std::string request = "GET /main.html HTTP/1.1\r\nX-Pad: " + std::string(400, 'x');
  const std::int64_t opened = mp.clock.Ticks();
  std::string got;
  bool idleClosed = false;
  for (size_t i = 0; i < request.size() && !idleClosed; ++i) {
    testkit::SendAll(drip, request.substr(i, 1));
    ASSERT_TRUE(PumpUntil([&] { return g.Connections[1].in.size() == i + 1 || g.ClientSockets[1] == -1; }));
    mp.ui.AdvanceTime(50);
    idleClosed = testkit::Drain(idle, got);
  }
  EXPECT_TRUE(idleClosed);
  EXPECT_LE(mp.clock.Ticks() - opened, kRequestWaitMs + 2 * kSlotTickMs);
  EXPECT_EQ(g.ClientSockets[1], -1);
  EXPECT_EQ(Get("main.html"), Page("M"));
  ::close(idle);
  ::close(drip);
}

TEST_F(Served, ManyBrowsersAtOnceGetTheirOwnFileOrAClosedConnection) {
  constexpr int kClients = 16, kRequests = 3;
  std::vector<std::string> lines;
  for (int c = 0; c < kClients; ++c) {
    const std::string name = "page" + std::to_string(100 + c) + ".html";
    start.Write("htdocs/" + name, "body of " + name);
    lines.push_back("file: " + name);
  }
  Start(lines);
  std::atomic<int> done{0}, wrong{0}, served{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      const std::string name = "page" + std::to_string(100 + c) + ".html";
      for (int r = 0; r < kRequests; ++r) {
        int fd = testkit::Connect(port);
        if (fd < 0) continue;
        timeval tv{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        testkit::SendAll(fd, "GET /" + name + " HTTP/1.1\r\n\r\n");
        std::string got;
        char buf[4096];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
        ::close(fd);
        const std::string body = "body of " + name;
        const size_t end = got.find("\r\n\r\n");
        if (got.empty()) continue;
        if (got.rfind("HTTP/1.1 200 OK\r\n", 0) == 0 && end != std::string::npos && got.substr(end + 4) == body &&
            common::Contains(got, "\r\nContent-Length: 20\r\n"))
          ++served;
        else
          ++wrong;
      }
      ++done;
    });
  }
  EXPECT_TRUE(::testkit::WaitForPumping(
      [&] {
        Pump(20);
        mp.ui.AdvanceTime(20);
      },
      [&] { return done == kClients; }));
  for (auto& t : clients) t.join();
  EXPECT_EQ(done, kClients);
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(served, 0);
  mp.ui.AdvanceTime(1000);
  for (int s = 0; s < kSlotEntries; ++s) EXPECT_EQ(g.ClientSockets[s], -1) << s;
  EXPECT_EQ(Get("page100.html"), Page("body of page100.html"));
}

}  // namespace
}  // namespace webgate
