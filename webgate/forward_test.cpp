// Forwarding form input to the Ai and serving its answer, with a window of
// the test titled as the Ai's that records each burst; the test answers over
// the channel as the Ai does.
#include <poll.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "webgate/webgate_test_kit.h"

namespace webgate {
namespace {

class Forward : public testkit::Served {
 protected:
  // Starts webgate with the pages given listed, and the Ai's window.
  void StartWith(std::vector<std::string> settings, const std::vector<std::string>& pages = {}) {
    for (const auto& page : pages) {
      start.Write("htdocs/" + page, "<p>" + page + "</p>");
      settings.push_back("file: " + page);
    }
    Start(settings);
    plat::WindowDesc desc;
    desc.caption = g.TargetWin;
    aiWindow = mp.ui.CreateWindow(desc, [this](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind == plat::EventKind::Private && e.msg == plat::kCharMessage) {
        if (e.lParam == plat::kBurstStart) bursts.emplace_back();
        else bursts.back() += static_cast<char>(e.lParam);
      }
      return 0;
    });
  }

  // The text a request forwards, with the cookie given; every text is the
  // first since start, number 1.
  std::string Forwarded(const std::string& request, const std::string& cookie = "") {
    const size_t before = bursts.size();
    g.ReadTestString = FormPart(request);
    g.LogPage = "chat.html";
    g.CookieText = cookie;
    g.LastTextToAi.clear();
    g.NextTag = 0;
    SendToAi(g);
    return bursts.size() == before ? "<nothing sent>" : bursts.back();
  }

  // The visitor's number the last text to the Ai carried.
  std::string Tag() const { return TagOf(bursts.back()); }
  static std::string TagOf(const std::string& burst) {
    const size_t at = burst.find("webid:");
    return at == std::string::npos ? "" : burst.substr(at, burst.find(' ', at) - at);
  }

  // The Ai's answer over the channel, and the 50 ms after it; the Ai sends
  // back the number of the text it answers.
  void Answer(const std::string& text, const std::string& tag = "last") {
    ASSERT_TRUE(mp.channel.SendText(g.ServerName, text + (tag == "last" ? Tag() : tag) + " "));
    mp.ui.AdvanceTime(50);
  }

  int Post(const std::string& text) {
    const int fd = testkit::Connect(port);
    testkit::SendAll(fd, "POST /chat.html HTTP/1.1\r\nHost: x\r\n\r\npostvar=" + text + "&");
    return fd;
  }
  std::string Body(int fd) {
    std::string got;
    EXPECT_TRUE(PumpUntil([&] { return testkit::Drain(fd, got); }));
    ::close(fd);
    const size_t at = got.find("\r\n\r\n");
    return at == std::string::npos ? got : got.substr(at + 4);
  }

  plat::WindowId aiWindow = 0;
  std::vector<std::string> bursts;
};

TEST_F(Forward, FormTextsAsTheAiReceivesThem) {
  StartWith({});
  struct Case {
    std::string request, cookie, sent;
  };
  const std::string long240(240, 'w');
  const std::vector<Case> cases = {
      {"POST /chat.html HTTP/1.1\r\n\r\npostvar=hello+there", "", "hello there pw: i-i webid:1"},
      {"GET /chat.html?postvar=hi%20you HTTP/1.1\r\n\r\n", "", "hi   you  pw: i-i webid:1"},
      {"POST /x HTTP/1.1\r\n\r\npostvar=&hello=+Send", "", "hello pw: i-i webid:1"},
      {"GET /chat.html?postvar=hello& HTTP/1.1", "lang=en", "hello pw: i-i webid:1 aicook:lang=en"},
      {"GET /chat.html?postvar=%2C& HTTP/1.1", "", "%2C pw: i-i webid:1"},
      // What the Ai would take as orders of the server arrives as words.
      {"GET /chat.html?postvar=ac:5& HTTP/1.1", "", "ac 5 pw: i-i webid:1"},
      {"GET /chat.html?postvar=in:111000000+ac:5+na:& HTTP/1.1", "", "in:111000000 ac 5 na  pw: i-i webid:1"},
      {"GET /chat.html?postvar=x+aicook:y=1& HTTP/1.1", "", "x ai cook:y=1 pw: i-i webid:1"},
      {"GET /chat.html?postvar=hi& HTTP/1.1", "s=ac:9", "hi pw: i-i webid:1 aicook:s=ac 9"},
      // Input only: no text of the visitor makes the Ai say it, ends the
      // input early or passes for another visitor's number.
      {"GET /chat.html?postvar=a+co-op+CO-OP& HTTP/1.1", "", "a co op CO OP pw: i-i webid:1"},
      {"GET /chat.html?postvar=my+pw:+x+webid:7& HTTP/1.1", "x=-o", "my pw  x webid 7 pw: i-i webid:1 aicook:x= o"},
      // A long text is cut so that the code and the number still arrive.
      {"GET /chat.html?postvar=" + long240 + "& HTTP/1.1", "", std::string(184, 'w') + " pw: i-i webid:1"},
      // No form text, or "postvar=" in capitals: nothing goes out.
      {"GET /chat.html?PostVar=hi& HTTP/1.1", "", "<nothing sent>"},
      // Only the request line and the body hold the form: never a header.
      {"GET /main.html HTTP/1.1\r\nReferer: http://x/chat.html?postvar=secret&\r\nCookie: a=1\r\n\r\n", "",
       "<nothing sent>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Forwarded(c.request, c.cookie), c.sent) << c.request;
}

TEST_F(Forward, TheRepeatFilterFollowsTheMode) {
  StartWith({});
  for (int mode : {0, 1}) {
    g.AiMode = mode;
    bursts.clear();
    g.ActivityLine.clear();
    g.LastTextToAi.clear();
    for (int i = 0; i < 2; ++i) {
      g.ReadTestString = "GET /chat.html?postvar=same& HTTP/1.1";
      SendToAi(g);
    }
    EXPECT_EQ(bursts.size(), mode == 0 ? 1u : 2u) << mode;
    EXPECT_EQ(common::Contains(g.ActivityLine, ", TextToAiNO"), mode == 0) << mode;
  }
}

TEST_F(Forward, TheAnswerNamesThePageTheVisitorGets) {
  StartWith({}, {"chat.html", "answer.html"});
  const int fd = Post("hello");
  ASSERT_TRUE(PumpUntil([&] { return !bursts.empty(); }));
  EXPECT_EQ(bursts.back(), "hello pw: i-i webid:1");
  Answer("Hi there aicook:lang=en send:answer.html pw: o-o ");
  std::string got;
  ASSERT_TRUE(PumpUntil([&] { return testkit::Drain(fd, got); }));
  ::close(fd);
  EXPECT_EQ(g.CurrentPage, "answer.html");
  EXPECT_EQ(got, Page("<p>answer.html</p>", ":lang=en send:answer.html pw: o-o webid:1 "));
  EXPECT_EQ(g.WaitingForAi, 0);
}

TEST_F(Forward, AicellIsAnsweredAtOnce) {
  StartWith({}, {"main.html"});
  EXPECT_EQ(Get("main.html"), Page("<p>main.html</p>"));
  // The page before the link goes out without waiting for the Ai.
  EXPECT_EQ(Get("aicell1234pw"), Page("<p>main.html</p>"));
  ASSERT_FALSE(bursts.empty());
  EXPECT_EQ(bursts.back(), "aicell1234pw pw: i-i webid:1");
}

TEST_F(Forward, WithoutAnswersTheErrorProgramStartsAtTheThirdAndFifthForward) {
  StartWith({"aimode: 2", "error: restart_ai.sh"});
  for (int forward = 1; forward <= 5; ++forward) {
    g.ReadTestString = "GET /chat.html?postvar=q" + common::BareNum(forward) + "& HTTP/1.1";
    SendToAi(g);
    const size_t expected = forward < 3 ? 0 : forward < 5 ? 1 : 2;
    ASSERT_EQ(mp.launcher.starts.size(), expected) << forward;
  }
  EXPECT_EQ(mp.launcher.starts.back().file, start.path() + "restart_ai.sh");
  EXPECT_TRUE(mp.launcher.starts.back().arguments.empty());
  EXPECT_EQ(g.SendReplyBallence, -1);
}

// One visitor's answer never reaches another: a visitor who comes while an
// answer is awaited is served in its turn with its own page.
TEST_F(Forward, AVisitorArrivingDuringTheWaitGetsItsOwnPage) {
  StartWith({}, {"chat.html", "first.html", "second.html"});
  const int first = Post("one");
  ASSERT_TRUE(PumpUntil([&] { return bursts.size() == 1; }));
  const int second = Post("two");
  ASSERT_TRUE(PumpUntil([&] { return g.WaitingRequests.size() == 1; }));
  Answer("A send:first.html pw: o-o ");
  EXPECT_EQ(Body(first), "<p>first.html</p>");
  ASSERT_TRUE(PumpUntil([&] { return bursts.size() == 2; }));
  EXPECT_EQ(bursts.back(), "two pw: i-i webid:2");
  Answer("B send:second.html pw: o-o ");
  EXPECT_EQ(Body(second), "<p>second.html</p>");
}

TEST_F(Forward, AnAnswerNobodyWaitsForGoesNowhere) {
  StartWith({}, {"chat.html", "answer.html"});
  const int balance = g.SendReplyBallence;
  Answer("typed at the Ai send:answer.html pw: o-o ", "");
  EXPECT_TRUE(Traced("Timer 10...no request awaits a page"));
  EXPECT_GT(g.SendReplyBallence, balance);
}

// Many visitors at once, each with a text of its own, against an Ai that
// answers each text with a page of its own.
TEST_F(Forward, ConcurrentVisitorsEachGetTheirOwnPage) {
  constexpr int kVisitors = 8;
  std::vector<std::string> pages{"chat.html"};
  for (int i = 0; i < kVisitors; ++i) pages.push_back("v" + common::BareNum(i) + ".html");
  StartWith({}, pages);
  std::map<int, int> visitorOf;  // socket -> visitor
  for (int i = 0; i < kVisitors; ++i) visitorOf[Post("visitor" + common::BareNum(i))] = i;
  std::map<int, std::string> got;
  size_t answered = 0;
  ASSERT_TRUE(PumpUntil([&] {
    while (answered < bursts.size()) {
      // "visitorN pw: i-i" is answered with page vN.html.
      const std::string n = common::Mid(bursts[answered], 8, 1);
      const std::string tag = TagOf(bursts[answered]);
      ++answered;
      Answer("ok send:v" + n + ".html pw: o-o ", tag);
    }
    bool all = true;
    for (auto& [fd, visitor] : visitorOf)
      if (!testkit::Drain(fd, got[fd])) all = false;
    return all;
  }));
  for (auto& [fd, visitor] : visitorOf) {
    const std::string body = "<p>v" + common::BareNum(visitor) + ".html</p>";
    EXPECT_EQ(got[fd].substr(got[fd].size() - body.size()), body) << visitor;
    ::close(fd);
  }
  EXPECT_EQ(answered, static_cast<size_t>(kVisitors));
  for (int slot = 0; slot < kSlotEntries; ++slot) EXPECT_EQ(g.ClientSockets[slot], -1) << slot;
  EXPECT_TRUE(g.WaitingRequests.empty());
}

// A connects first, B second, and B's request is read first: each gets its
// own page, for pages served at once and answers of the Ai alike.
TEST_F(Forward, EachConnectionGetsItsOwnPageWhicheverRequestComesFirst) {
  StartWith({}, {"chat.html", "pagea.html", "pageb.html"});
  for (int round = 0; round < 200; ++round) {
    const std::uint64_t serial = g.NextSerial;
    const int a = testkit::Connect(port);
    ASSERT_TRUE(PumpUntil([&] { return g.NextSerial == serial + 1; })) << round;
    const int b = testkit::Connect(port);
    ASSERT_TRUE(PumpUntil([&] { return g.NextSerial == serial + 2; })) << round;
    if (round % 2 == 0) {
      testkit::SendAll(b, "GET /pageb.html HTTP/1.1\r\n\r\n");
      EXPECT_EQ(Body(b), "<p>pageb.html</p>") << round;
      testkit::SendAll(a, "GET /pagea.html HTTP/1.1\r\n\r\n");
      EXPECT_EQ(Body(a), "<p>pagea.html</p>") << round;
      continue;
    }
    const size_t sent = bursts.size();
    testkit::SendAll(b, "POST /chat.html HTTP/1.1\r\n\r\npostvar=from+b&");
    ASSERT_TRUE(PumpUntil([&] { return bursts.size() == sent + 1; })) << round;
    testkit::SendAll(a, "POST /chat.html HTTP/1.1\r\n\r\npostvar=from+a&");
    ASSERT_TRUE(PumpUntil([&] { return g.WaitingRequests.size() == 1; })) << round;
    Answer("to b send:pageb.html pw: o-o ");
    EXPECT_EQ(Body(b), "<p>pageb.html</p>") << round;
    ASSERT_TRUE(PumpUntil([&] { return bursts.size() == sent + 2; })) << round;
    EXPECT_EQ(bursts.back().substr(0, 6), "from a") << round;
    Answer("to a send:pagea.html pw: o-o ");
    EXPECT_EQ(Body(a), "<p>pagea.html</p>") << round;
  }
}

TEST_F(Forward, AnAnswerThatComesAfterItsVisitorsWaitRanOutReachesNobodyElse) {
  StartWith({"timeout: 1000"}, {"chat.html", "late.html", "mine.html"});
  const int first = Post("first");
  ASSERT_TRUE(PumpUntil([&] { return bursts.size() == 1; }));
  const std::string lateTag = Tag();
  mp.ui.AdvanceTime(1000);
  EXPECT_EQ(Body(first), "<p>chat.html</p>");  // no answer in time: the current page

  const int second = Post("second");
  ASSERT_TRUE(PumpUntil([&] { return bursts.size() == 2; }));
  Answer("late send:late.html pw: o-o ", lateTag);
  EXPECT_TRUE(Traced("Timer 10...no request awaits a page"));
  std::string got;
  Pump();
  EXPECT_FALSE(testkit::Drain(second, got));
  EXPECT_EQ(got, "");
  EXPECT_EQ(g.WaitingForAi, 1);
  EXPECT_EQ(g.CurrentPage, "chat.html ");
  // An answer without any number is nobody's either.
  Answer("typed send:late.html pw: o-o ", "");
  Answer("mine send:mine.html pw: o-o ");
  EXPECT_EQ(Body(second), "<p>mine.html</p>");
}

// While an answer is awaited a client that keeps streaming holds one
// request of at most 4080 bytes; the rest waits in its own socket.
TEST_F(Forward, AStreamingClientQueuesOneBoundedRequestWhileAnAnswerIsAwaited) {
  StartWith({}, {"chat.html"});
  const int asking = Post("wait");
  ASSERT_TRUE(PumpUntil([&] { return bursts.size() == 1; }));
  const int streamer = testkit::Connect(port);
  std::atomic<bool> stop{false};
  std::atomic<long long> total{0};
  std::thread stream([&] {
    const std::string block(65536, 'x');
    while (!stop) {
      const ssize_t n = ::send(streamer, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) total += n;
      else ::usleep(1000);
    }
  });
  // Until the client can send no more: 50 pumps in a row without progress.
  long long seen = -1;
  int still = 0;
  EXPECT_TRUE(PumpUntil([&] {
    still = total == seen ? still + 1 : 0;
    seen = total;
    return seen > kReadRoom && still >= 50;
  }));
  stop = true;
  stream.join();
  EXPECT_LE(g.WaitingRequests.size(), 1u);
  for (const auto& request : g.WaitingRequests) EXPECT_LE(request.text.size(), static_cast<size_t>(kReadRoom));
  for (const Connection& c : g.Connections) EXPECT_LE(c.in.size(), static_cast<size_t>(kReadRoom));
  EXPECT_LT(total, 64LL << 20);  // the kernel's buffers hold the rest
  ::close(streamer);
  ::close(asking);
}

}  // namespace
}  // namespace webgate
