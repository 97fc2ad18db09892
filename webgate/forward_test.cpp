// Forwarding form input to the Ai and serving its answer, with a window of
// the test titled as the Ai's that records each burst; the test answers over
// the channel as the Ai does.
#include <poll.h>

#include <map>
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

  // The text a request forwards, with the cookie given.
  std::string Forwarded(const std::string& request, const std::string& cookie = "") {
    const size_t before = bursts.size();
    g.ReadTestString = request;
    g.LogPage = "chat.html";
    g.CookieText = cookie;
    g.LastTextToAi.clear();
    SendToAi(g);
    return bursts.size() == before ? "<nothing sent>" : bursts.back();
  }

  // The Ai's answer over the channel, and the 50 ms after it.
  void Answer(const std::string& text) {
    ASSERT_TRUE(mp.channel.SendText(g.ServerName, text));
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
      {"POST /chat.html HTTP/1.1\r\n\r\npostvar=hello+there", "", "hello there pw: i-i"},
      {"GET /chat.html?postvar=hi%20you HTTP/1.1\r\n\r\n", "", "hi   you  pw: i-i"},
      {"POST /x HTTP/1.1\r\n\r\npostvar=&hello=+Send", "", "hello pw: i-i"},
      {"GET /chat.html?postvar=hello& HTTP/1.1", "lang=en", "hello pw: i-i aicook:lang=en"},
      {"GET /chat.html?postvar=%2C& HTTP/1.1", "", "%2C pw: i-i"},
      // What the Ai would take as orders of the server arrives as words.
      {"GET /chat.html?postvar=ac:5& HTTP/1.1", "", "ac 5 pw: i-i"},
      {"GET /chat.html?postvar=in:111000000+ac:5+na:& HTTP/1.1", "", "in:111000000 ac 5 na  pw: i-i"},
      {"GET /chat.html?postvar=x+aicook:y=1& HTTP/1.1", "", "x ai cook:y=1 pw: i-i"},
      {"GET /chat.html?postvar=hi& HTTP/1.1", "s=ac:9", "hi pw: i-i aicook:s=ac 9"},
      // A long text is cut so that the code still arrives.
      {"GET /chat.html?postvar=" + long240 + "& HTTP/1.1", "", std::string(192, 'w') + " pw: i-i"},
      // No form text, or "postvar=" in capitals: nothing goes out.
      {"GET /chat.html?PostVar=hi& HTTP/1.1", "", "<nothing sent>"},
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
  EXPECT_EQ(bursts.back(), "hello pw: i-i");
  Answer("Hi there aicook:lang=en send:answer.html pw: o-o ");
  std::string got;
  ASSERT_TRUE(PumpUntil([&] { return testkit::Drain(fd, got); }));
  ::close(fd);
  EXPECT_EQ(g.CurrentPage, "answer.html");
  EXPECT_EQ(got, Page("<p>answer.html</p>", ":lang=en send:answer.html pw: o-o "));
  EXPECT_EQ(g.WaitingForAi, 0);
}

TEST_F(Forward, AicellIsAnsweredAtOnce) {
  StartWith({}, {"main.html"});
  EXPECT_EQ(Get("main.html"), Page("<p>main.html</p>"));
  // The page before the link goes out without waiting for the Ai.
  EXPECT_EQ(Get("aicell1234pw"), Page("<p>main.html</p>"));
  ASSERT_FALSE(bursts.empty());
  EXPECT_EQ(bursts.back(), "aicell1234pw pw: i-i");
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
  EXPECT_EQ(bursts.back(), "two pw: i-i");
  Answer("B send:second.html pw: o-o ");
  EXPECT_EQ(Body(second), "<p>second.html</p>");
}

TEST_F(Forward, AnAnswerNobodyWaitsForGoesNowhere) {
  StartWith({}, {"chat.html", "answer.html"});
  const int balance = g.SendReplyBallence;
  Answer("typed at the Ai send:answer.html pw: o-o ");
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
      ++answered;
      Answer("ok send:v" + n + ".html pw: o-o ");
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

}  // namespace
}  // namespace webgate
