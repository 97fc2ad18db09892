// What visitors of the web front end really send, with the real webgate in
// front of the real mindcore on the shipped files (README.md's web steps),
// each test on a port and a channel of its own: texts as browsers encode
// them, long and repeated answers, words that would end the Ai, requests
// that are garbage, crowds, a restart of webgate, slow clients, chunked and
// "Expect: 100-continue" bodies, bodies that come late.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "braindb/settings_format.h"
#include "common/common.h"
#include "gtest/gtest.h"
#include "platform/posix/channel_socket.h"
#include "platform/posix/loopback_client.h"
#include "testing/programs.h"
#include "testing/real_mindcore.h"
#include "testing/real_webgate.h"
#include "testing/traces.h"
#include "testing/wait_for.h"

namespace {

using testkit::CommandOutput;

// A connection to webgate from the loopback address `from` (127.0.0.N: each
// stands for a visitor of its own); -1 when it fails.
int Visit(int port, const std::string& from = "127.0.0.1") { return plat::ConnectLoopback(port, from.c_str()); }

void SendAll(int fd, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

// What comes back until webgate closes, waiting at most `ms` milliseconds
// in all; `closed` tells whether it did close in that time.
std::string Receive(int fd, int ms, bool* closed = nullptr) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  if (closed) *closed = false;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      if (closed) *closed = true;
      return got;
    }
    got.append(buf, static_cast<size_t>(n));
  }
}

constexpr int kWithinMs = 1000;
constexpr int kAnswerMs = 100000;  // a loaded machine's Ai may take long

class WebVisitors : public ::testing::Test {
 protected:
  void SetUp() override {
    ai.Prepare([&](Mind& m) {
      ASSERT_TRUE(PutWebRoad(m, "webgateV020"));
      PutSetting(m, rec::kLogScroll, 1);  // the scroll lines go to the day's log
      MoreCells(m);
    });
    ASSERT_TRUE(ShipWebFiles(ai));
    ASSERT_TRUE(ai.Start());
    ASSERT_TRUE(gate.Start());
  }
  void TearDown() override {
    if (stopped) ::kill(ai.Pid(), SIGCONT);
  }
  virtual void MoreCells(Mind&) {}

  // What the chat page's form sends when `text` is typed into its box (as
  // curl encodes it: every byte but letters and digits as %XX): the page
  // that comes back.
  std::string Say(const std::string& text) {
    return CommandOutput("curl -s --max-time 110 --data-urlencode 'postvar=" + text + "' -d end=1 " +
                         gate.Url("chat.html"));
  }
  // The answer the day's log holds for the input line `input` (the last
  // time it was taken); "" while there is none.
  std::string LoggedAnswer(const std::string& input) const {
    std::string answer;
    bool asked = false;
    for (const std::string& line : ai.LogLines()) {
      if (line == "input: " + input) {
        asked = true;
        answer.clear();
      } else if (asked && line.rfind("output: ", 0) == 0) {
        answer = line.substr(8);
        asked = false;
      }
    }
    return answer;
  }
  // A page fetched on a fresh connection, given within kWithinMs.
  std::string Fetch(const std::string& request, const std::string& from = "127.0.0.1") {
    const int fd = Visit(gate.Port(), from);
    EXPECT_GE(fd, 0);
    SendAll(fd, request);
    bool closed = false;
    const std::string got = Receive(fd, kWithinMs, &closed);
    ::close(fd);
    EXPECT_TRUE(closed) << request << " got: " << got;
    return got;
  }
  bool AiRunning() { return ::waitpid(ai.Pid(), nullptr, WNOHANG) == 0; }
  void StopAi() {
    ASSERT_EQ(::kill(ai.Pid(), SIGSTOP), 0);
    stopped = true;
  }
  void ContinueAi() {
    ASSERT_EQ(::kill(ai.Pid(), SIGCONT), 0);
    stopped = false;
  }

  RealMindcore ai{"Visit"};
  RealWebgate gate{ai.folder.path, ai.Runtime()};
  bool stopped = false;
};

const char kStaticGet[] = "GET /chat.html HTTP/1.1\r\nHost: x\r\n\r\n";

// A question mark, an accented letter and a word of its own arrive as
// typed; "exitai" from the page leaves the Ai running and is logged refused.
TEST_F(WebVisitors, TextsArriveAsTypedAndExitWordsAreRefused) {
  std::string page = Say("zebra is a striped animal");
  ASSERT_FALSE(AnswerOnPage(page).empty()) << page;
  // LM learning, on as shipped, asks for a new word's type first (this
  // start folder has no dictionary).
  page = Say("what is a zebra");
  EXPECT_TRUE(common::Contains(AnswerOnPage(page), "please enter the word type number")) << AnswerOnPage(page);
  Say("2");
  page = Say("what is a zebra");
  EXPECT_TRUE(common::Contains(AnswerOnPage(page), "striped animal")) << AnswerOnPage(page);
  // The shipped input filter makes the question mark a blank.
  page = Say("What is a zebra?");
  EXPECT_EQ(AnswerOnPage(page), "Zebra is a striped animal.") << page;
  EXPECT_EQ(AnswerOnPage(page), LoggedAnswer("what is a zebra")) << page;

  page = Say("caf\xC3\xA9");  // UTF-8, as the page's browser sends it
  EXPECT_TRUE(ai.WaitForLogLine("input: caf\xE9"));
  EXPECT_FALSE(AnswerOnPage(page).empty()) << page;

  for (const char* word : {"exitai", "rerelaunch"}) {
    page = Say(word);
    EXPECT_TRUE(ai.WaitForLogLine(std::string("PRW:        preset word from the network refused: ") + word));
    EXPECT_TRUE(AiRunning()) << word;
  }
  EXPECT_FALSE(AnswerOnPage(Say("hello")).empty());
  EXPECT_TRUE(AiRunning());
}

// A taught word asked alone answers as typed at the Ai; the same line twice
// is answered twice; an answer near the longest the Ai sends reaches the
// visitor with its page.
TEST_F(WebVisitors, AWordAloneARepeatedLineAndALongAnswerReachTheVisitor) {
  ASSERT_FALSE(AnswerOnPage(Say("okapi is a forest giraffe")).empty());
  // LM learning, on as shipped, asks for the new word's type first (this
  // start folder has no dictionary); the answer sets it.
  EXPECT_TRUE(common::Contains(AnswerOnPage(Say("okapi")), "please enter the word type number"));
  ASSERT_FALSE(AnswerOnPage(Say("2")).empty());
  std::vector<std::string> answers;
  for (int time = 1; time <= 2; ++time) {
    answers.push_back(AnswerOnPage(Say("okapi")));
    EXPECT_FALSE(answers.back().empty()) << time;
    EXPECT_EQ(answers.back(), LoggedAnswer("okapi")) << time;
  }
  // The word alone, taken as the word itself (no blank behind it), is
  // answered with what was taught.
  EXPECT_TRUE(common::Contains(answers[0] + answers[1], "forest giraffe")) << answers[0] << " / " << answers[1];
  // About the longest line a visitor's text may be: its answer, the Ai's
  // code, the visitor's number and the answer page's name pass 200.
  const std::string line = "quagga is " + std::string(150, 'q') + " animal";
  ASSERT_FALSE(AnswerOnPage(Say(line)).empty());
  ASSERT_FALSE(AnswerOnPage(Say("what is a quagga")).empty());
  ASSERT_FALSE(AnswerOnPage(Say("2")).empty());
  const std::string page = Say("what is a quagga");
  EXPECT_GE(AnswerOnPage(page).size(), 160u) << page;
  EXPECT_EQ(AnswerOnPage(page), LoggedAnswer("what is a quagga")) << page;
}

// 256 connections whose requests begin with a NUL byte each get "400" and
// are closed; a visitor is served meanwhile and after they go. HEAD, OPTIONS,
// garbage and unknown methods each get their answer too.
TEST_F(WebVisitors, GarbageRequestsEndAndLockNobodyOut) {
  std::vector<int> crowd;
  for (int i = 0; i < 256; ++i) {
    const int fd = Visit(gate.Port());
    ASSERT_GE(fd, 0) << i;
    SendAll(fd, std::string("\0GET /chat.html HTTP/1.1\r\n\r\n", 28));
    crowd.push_back(fd);
  }
  EXPECT_EQ(Fetch(kStaticGet).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  for (int fd : crowd) {
    bool closed = false;
    const std::string got = Receive(fd, 30000, &closed);
    EXPECT_EQ(got.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << got;
    EXPECT_TRUE(closed);
    ::close(fd);
  }
  EXPECT_EQ(Fetch(kStaticGet).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);

  struct Case {
    std::string request, status;
    bool body;
  };
  const Case cases[] = {
      {"HEAD /chat.html HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK\r\n", false},
      {"OPTIONS * HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK\r\n", false},
      {"PUT /chat.html HTTP/1.1\r\n\r\n", "HTTP/1.1 501 Not Implemented\r\n", true},
      {std::string("\x16\x03\x01\x02\x00\x01\x00\r\n\r\n", 11), "HTTP/1.1 400 Bad Request\r\n", true},
      {"hello\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n", true},
  };
  for (const Case& c : cases) {
    const std::string got = Fetch(c.request);
    EXPECT_EQ(got.rfind(c.status, 0), 0u) << c.request << got;
    const size_t end = got.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos) << got;
    EXPECT_EQ(end + 4 < got.size(), c.body) << c.request << got;
  }
  EXPECT_TRUE(common::Contains(CommandOutput("curl -sI --max-time 10 " + gate.Url("chat.html")), "Content-Length: "));
}

// Pages are served at once while twenty visitors wait for the Ai, and while
// the Ai is stopped and a visitor waits out the shipped two minutes; an
// empty box holds nobody up.
TEST_F(WebVisitors, PagesAndEmptyBoxesAreServedAtOnceWhileVisitorsWait) {
  std::vector<int> waiting;
  for (int v = 0; v < 20; ++v) {
    const std::string body = "postvar=visitor+" + std::to_string(v) + "&end=1";
    const int fd = Visit(gate.Port(), "127.0.0." + std::to_string(2 + v));
    ASSERT_GE(fd, 0);
    SendAll(fd, "POST /chat.html HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    waiting.push_back(fd);
  }
  ASSERT_TRUE(ai.WaitForLogLine("WIN: RX:    visitor "));
  EXPECT_EQ(Fetch(kStaticGet).rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  for (int fd : waiting) ::close(fd);

  StopAi();
  const int asking = Visit(gate.Port());
  SendAll(asking, "POST /chat.html HTTP/1.1\r\nContent-Length: 19\r\n\r\npostvar=hello&end=1");
  // The visitor's wait has begun: webgate has written its text to the Ai.
  bool closed = false;
  EXPECT_EQ(Receive(asking, 1500, &closed), "");
  EXPECT_FALSE(closed);
  for (const std::string& request :
       {std::string(kStaticGet), std::string("POST /chat.html HTTP/1.1\r\nContent-Length: 14\r\n\r\npostvar=&end=1"),
        std::string("POST /chat.html HTTP/1.1\r\nContent-Length: 8\r\n\r\npostvar=")}) {
    const std::string got = Fetch(request);
    EXPECT_EQ(got.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << request << got;
    EXPECT_TRUE(common::Contains(got, "Talk to the Ai")) << got;
  }
  ::close(asking);
}

// The most connections waiting to be taken on a listening socket of the
// channel folder (its sockets are bound under names of their own before
// they take a title's, so the folder, not the title, finds them).
int PendingConnections(const std::string& folder) {
  int most = -1;
  for (const std::string& line : common::Split(CommandOutput("ss -xlH"), '\n')) {
    if (!common::Contains(line, " " + folder + "/")) continue;
    std::vector<std::string> fields;
    for (const std::string& field : common::Split(line, ' '))
      if (!field.empty()) fields.push_back(field);
    if (fields.size() > 2) most = std::max(most, static_cast<int>(common::TextToInt(fields[2])));
  }
  return most;
}

// An Ai whose answer to "hello" is the program's version, so that two
// visitors' answers differ.
class WebVisitorsHello : public WebVisitors {
 protected:
  void MoreCells(Mind& m) override {
    ReadCellOrEmpty(m, 2001);
    m.bd.NNExpandedFields = CellRecord{};
    m.bd.NNExpandedFields.Translation6 = "hello";
    m.bd.NNExpandedFields.Translation5 = "showversion";
    ASSERT_TRUE(WriteCell(m, 2001));
  }
};

// webgate ends while the Ai has a visitor's text and a new run starts: the
// Ai's answer to the old visitor reaches nobody of the new run, whose
// visitor gets its own answer.
TEST_F(WebVisitorsHello, ARestartedWebgateHandsNoOldAnswerToANewVisitor) {
  const std::string aiSocket = ai.ChannelFolder();
  ASSERT_EQ(PendingConnections(aiSocket), 0);
  StopAi();
  std::string oldPage, newPage;
  std::thread oldVisitor([&] { oldPage = Say("zebra is a striped animal"); });
  ASSERT_TRUE(testkit::WaitFor([&] { return PendingConnections(aiSocket) >= 1; }));
  gate.Stop();
  oldVisitor.join();
  ASSERT_TRUE(gate.Start());
  std::thread newVisitor([&] { newPage = Say("hello"); });
  ASSERT_TRUE(testkit::WaitFor([&] { return PendingConnections(aiSocket) >= 2; }));
  ContinueAi();
  newVisitor.join();
  const std::string oldAnswer = LoggedAnswer("zebra is a striped animal");
  ASSERT_FALSE(oldAnswer.empty());
  const std::string newAnswer = LoggedAnswer("hello");
  ASSERT_NE(oldAnswer, newAnswer);
  EXPECT_EQ(AnswerOnPage(newPage), newAnswer) << newPage;
}

// A client that drips a byte every 50 ms keeps no deadline from being
// checked: the idle connection beside it is closed at its ten seconds.
TEST_F(WebVisitors, AnIdleConnectionIsClosedAtItsLimitBesideADrippingOne) {
  const int idle = Visit(gate.Port());
  ASSERT_GE(idle, 0);
  const auto opened = std::chrono::steady_clock::now();
  const int drip = Visit(gate.Port());
  std::atomic<bool> stop{false};
  std::thread dripping([&] {
    for (int i = 0; !stop && i < 1000; ++i) {
      ::send(drip, i == 0 ? "G" : "x", 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  bool closed = false;
  Receive(idle, 30000, &closed);
  const auto held = std::chrono::steady_clock::now() - opened;
  stop = true;
  dripping.join();
  EXPECT_TRUE(closed);
  EXPECT_LT(held, std::chrono::seconds(20));
  EXPECT_GE(held, std::chrono::seconds(9));
  ::close(idle);
  ::close(drip);
}

// A body sent in chunks, and a 2 KB one that curl sends only after "100
// Continue", are answered by the Ai.
TEST_F(WebVisitors, ChunkedAndExpectContinuePostsAreAnswered) {
  const std::string chunked = CommandOutput("curl -s --max-time 110 -H 'Transfer-Encoding: chunked' -d 'postvar=hello&end=1' " +
                                            gate.Url("chat.html"));
  EXPECT_TRUE(ai.WaitForLogLine("input: hello"));
  EXPECT_EQ(AnswerOnPage(chunked), LoggedAnswer("hello")) << chunked;

  const std::string trace = CommandOutput("curl -sv --max-time 110 -H 'Expect: 100-continue' --data-urlencode 'postvar=how are you' -d 'end=" +
                                          std::string(2048, '1') + "' " + gate.Url("chat.html") + " 2>&1");
  EXPECT_TRUE(common::Contains(trace, "Expect: 100-continue")) << trace;
  EXPECT_TRUE(common::Contains(trace, "HTTP/1.1 100 Continue")) << trace;
  EXPECT_TRUE(ai.WaitForLogLine("input: how are you"));
  EXPECT_TRUE(common::Contains(trace, "<p id=\"ai\">Ai: " + LoggedAnswer("how are you") + "</p>")) << trace;
}

// A visitor's text whose body comes late, as slow links and proxies bring
// it: 1 s after its header, in chunks 0.3 s apart, 1 s after "100
// Continue". Each reaches the Ai, and the visitor gets its answer.
TEST_F(WebVisitors, ATextWhoseBodyComesLateReachesTheAi) {
  struct Case {
    const char* how;
    std::string text, header;
    std::vector<std::string> pieces;  // sent one after another, `gapMs` apart
    int gapMs;
  };
  const std::string post = "POST /chat.html HTTP/1.1\r\nHost: x\r\n";
  const std::string late = "postvar=hello&end=1", continued = "postvar=hello+again&end=1";
  const Case cases[] = {
      {"the body 1 s after the header", "hello",
       post + "Content-Length: " + std::to_string(late.size()) + "\r\n\r\n", {late}, 1000},
      {"chunks 0.3 s apart", "how are you", post + "Transfer-Encoding: chunked\r\n\r\n",
       {"b\r\npostvar=how\r\n", "8\r\n+are+you\r\n", "6\r\n&end=1\r\n", "0\r\n\r\n"}, 300},
      {"the body 1 s after \"100 Continue\"", "hello again",
       post + "Expect: 100-continue\r\nContent-Length: " + std::to_string(continued.size()) + "\r\n\r\n",
       {continued}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const int fd = Visit(gate.Port());
    ASSERT_GE(fd, 0);
    SendAll(fd, c.header);
    if (common::Contains(c.header, "Expect:")) {
      std::string interim;
      ASSERT_TRUE(testkit::WaitFor([&] {
        interim += Receive(fd, 10);
        return common::Contains(interim, "\r\n\r\n");
      }));
      ASSERT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    }
    // The lateness is what is tested: each piece waits its gap.
    for (const std::string& piece : c.pieces) {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
      SendAll(fd, piece);
    }
    bool closed = false;
    const std::string page = Receive(fd, kAnswerMs, &closed);
    ::close(fd);
    EXPECT_TRUE(closed);
    const std::string answer = AnswerOnPage(page);
    EXPECT_FALSE(answer.empty()) << page;
    if (answer.empty()) continue;
    EXPECT_TRUE(ai.WaitForLogLine("input: " + c.text));
    EXPECT_EQ(answer, LoggedAnswer(c.text)) << page;
  }
}

}  // namespace
