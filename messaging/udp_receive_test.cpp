// The UDP receiver over the machine's real sockets: the pass check, picture
// and text packets, the verbs, and the word query between two Minds.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/test_engine.h"
#include "log/log.h"
#include "messaging/messaging.h"
#include "testing/udp_test_kit.h"
#include "testing/wait_for.h"

namespace {

class UdpReceive : public EngineTest {
 protected:
  UdpReceive() : EngineTest(true) {}
  void SetUp() override {
    EngineTest::SetUp();
    port = claimed.Port();
    ASSERT_GT(port, 0);
    udptest::Configure(ai, "127.0.0.1", "127.0.0.2", port, "Secret", "theirs");
    peer = std::make_unique<udptest::Peer>("127.0.0.2", port);
    for (int i = 0; i < 5; ++i) DoUDP(ai);
    ASSERT_EQ(ai.msg.UDPStep, 5);
  }
  // The peer sends; one poll reads it.
  void Packet(const std::string& text) {
    peer->SendTo("127.0.0.1", port, text);
    WaitForDatagram();
    RecvIt(ai);
  }
  void WaitForDatagram() {
    EXPECT_TRUE(testkit::WaitFor([&] { return Waiting(); }));
  }
  bool Waiting() { return udptest::DatagramWaiting(ai, 0); }
  bool SocketEmpty() {
    pollfd p{ai.msg.RXSocket, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
  }
  // A packet with the pass is in the inbox, for the next poll.
  bool PeersPacketWaiting() {
    std::lock_guard hold(ai.msg.Inbox.lock);
    return ai.msg.Inbox.keptItems > 0;
  }
  // The texts said as the peer's output, in order.
  std::vector<std::string> Said() { return TracesOf("SayPrint...from: SendIt_2, ToPrint: "); }
  static std::string From(const std::string& payload, const std::string& pass, const std::string& verb,
                          const std::string& ip = "127.0.0.2") {
    return payload + " pw:" + pass + "do:" + verb + "ip:" + ip + "en:";
  }
  std::vector<std::string> Activated(const std::string& caller) {
    return TracesOf(caller + " NNActivateCell...ProcessCellNumber:");
  }

  const udptest::ClaimedPort claimed;
  int port = 0;
  std::unique_ptr<udptest::Peer> peer;
};

TEST_F(UdpReceive, OnlyTheExactPassBehindPwOpensThePacket) {
  struct Case {
    std::string packet;
    bool accepted;
  } cases[] = {
      {From("in:000001111ac:1700", "Secret", "o-o"), true},
      {From("in:000001111ac:1701", "secret", "o-o"), false},
      {"in:000001111ac:1700 Secret rxtotx qtf" + From("", "other", "o-i"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    ClearTraces();
    const int32_t passed = ai.shell.ProcessCounters[112];
    Packet(c.packet);
    EXPECT_EQ(ai.shell.ProcessCounters[112], passed + (c.accepted ? 1 : 0));
    EXPECT_EQ(Activated("RecvIt...UDPtoNNE").size(), c.accepted ? 1u : 0u);
    EXPECT_TRUE(ai.shell.PutInInput.empty());
    EXPECT_TRUE(ai.engine.ImmediateInput.empty());
    // Logged once, the pass masked.
    std::string masked = c.packet;
    for (const char* pass : {" pw:Secret", " pw:secret", " pw:other"}) masked = common::ReplaceAll(masked, pass, " pw:*****");
    EXPECT_TRUE(testkit::AnyHolds(Logged(), "UDP: RX:    " + common::Left(masked, 20))) << masked;
    for (const std::string& line : t.mem.debug.lines) EXPECT_FALSE(common::Contains(line, " pw:Secret"));
    EXPECT_EQ(peer->Receive(100), "");  // nothing relayed
  }
  EXPECT_TRUE(common::Contains(Cell(1111).Translation8.Str(), " pw:*****do:o-i"));
  ai.shell.OwnPass.clear();
  const int32_t passed = ai.shell.ProcessCounters[112];
  Packet(From("anything", "", "o-o"));
  EXPECT_EQ(ai.shell.ProcessCounters[112], passed);
}

TEST_F(UdpReceive, PicturesAreTakenBySizeOrMarker) {
  struct Case {
    std::string packet;
    bool picture;
  } cases[] = {
      {From(std::string(254 - From("", "Secret", "o-o").size(), 'a'), "Secret", "o-o"), false},
      {std::string(255, 'a'), true},
      {std::string("a\xff") + "b pw:Secretdo:o-oip:127.0.0.2en:", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet.size());
    ClearTraces();
    Packet(c.packet);
    EXPECT_EQ(WasLogged("UDP: RX:    ICS: bytes received:" + common::NumText(static_cast<long long>(c.packet.size()))),
              c.picture);
    EXPECT_EQ(ai.msg.ReceivedPacket.empty(), c.picture);
  }
}

TEST_F(UdpReceive, TheVerbsQueueSayRelayAndActivate) {
  Packet(From("take this ", "Secret", "i-i"));
  EXPECT_EQ(ai.shell.PutInInput, "take this");
  EXPECT_EQ(ai.shell.PutInInputOutside, 1);
  Tick();  // the peer's line is outside input on its way in
  EXPECT_EQ(ai.engine.LastInput, "take this");
  EXPECT_EQ(ai.engine.InputFromOutside, 1);

  ClearTraces();
  Packet(From("say this", "Secret", "o-o"));
  EXPECT_EQ(TracesOf("SayPrint...from: SendIt_2, ToPrint: ").size(), 1u);

  // The relay goes on to this instance's own peer.
  EditCell(809, [](CellRecord& c) { c.Translation9 = "o-o"; });
  Packet(From("pass on", "Secret", "rxtotx"));
  EXPECT_EQ(peer->Receive(), "pass on pw:theirsdo:o-oip:127.0.0.1en:");

  ClearTraces();
  Packet(From("in:000001111ac:1700", "Secret", "---"));
  EXPECT_EQ(Activated("RecvIt...UDPtoNNE"), std::vector<std::string>{" 1700"});
  EXPECT_TRUE(WasLogged("UDP: NNE:   in: 000001111, ac: 1700"));
  EXPECT_EQ(Cell(1700).InputCode, "000001111");
}

TEST_F(UdpReceive, AutoTXAdoptsOnlyAnAcceptedNewAddress) {
  ai.shell.LearnSwitch[14] = 1;
  Packet(From("hi", "wrong", "o-o", "127.0.0.9"));
  EXPECT_EQ(ai.shell.SendToIp, "127.0.0.2");
  // A poll that takes a window text takes the address set, as an empty one
  // does: here one the settings changed since.
  ai.shell.SendToIp = "127.0.0.3";
  ai.msg.incoming_message = "window pw: w-x";
  RecvIt(ai);
  EXPECT_EQ(ai.msg.IncomingIP, "127.0.0.3");
  ai.shell.SendToIp = "127.0.0.2";
  Packet(From("hi again", "Secret", "o-o", "127.0.0.9"));
  EXPECT_EQ(ai.shell.SendToIp, "127.0.0.9");
  EXPECT_EQ(ai.msg.UDPStep, -1);
  EXPECT_TRUE(WasLogged("UDP:        new TX IP number: 127.0.0.9 "));
}

TEST_F(UdpReceive, AWindowTextGoesFirstAndTheHookFiresPerPayload) {
  ai.msg.NNEOnUDP = 1;
  peer->SendTo("127.0.0.1", port, From("datagram", "Secret", "x-x"));
  WaitForDatagram();
  ai.msg.incoming_message = "window pw: w-x";
  ClearTraces();
  RecvIt(ai);
  EXPECT_TRUE(WasLogged("WIN: RX:    window pw: w-x"));
  EXPECT_TRUE(Waiting());
  RecvIt(ai);
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "UDP: RX:    datagram pw:*****do:x-x"));
  RecvIt(ai);  // nothing: the payload becomes empty
  RecvIt(ai);
  EXPECT_EQ(Activated("RecvIt...IncomingMessage"), (std::vector<std::string>{" 1506", " 1506"}));
}

// A stranger on another address sends datagrams without the pass: the
// reader keeps the socket drained without a poll, so the system never drops
// the peer's packet for want of room, and the poll after it says it.
TEST_F(UdpReceive, AStrangersBurstNeitherDropsNorHoldsBackThePeersText) {
  udptest::Peer stranger("127.0.0.3", 0);
  for (int i = 0; i < 10000; ++i)
    stranger.SendTo("127.0.0.1", port, From("junk " + std::to_string(i), "guess", "o-o", "127.0.0.3"));
  ASSERT_TRUE(testkit::WaitFor([&] { return SocketEmpty(); }));
  peer->SendTo("127.0.0.1", port, From("hello there", "Secret", "o-o"));
  ASSERT_TRUE(testkit::WaitFor([&] { return SocketEmpty(); }));
  for (int poll = 0; poll < 2 && Said().empty(); ++poll) RecvIt(ai);
  EXPECT_EQ(Said(), std::vector<std::string>{"Hello there."});
}

// A burst of 10,000 datagrams while nothing reads the socket (the reader is
// held off, as a busy machine holds it), then the peer's text at once: the
// socket keeps the text, and the polls that follow say it.
TEST_F(UdpReceive, ThePeersTextRightBehindABurstNobodyReadIsSaid) {
  udptest::Peer stranger("127.0.0.3", 0);
  {
    // The reader reads only while it holds the inbox's lock.
    std::lock_guard hold(ai.msg.Inbox.lock);
    for (int i = 0; i < 10000; ++i)
      stranger.SendTo("127.0.0.1", port, From("junk " + std::to_string(i), "guess", "o-o", "127.0.0.3"));
    peer->SendTo("127.0.0.1", port, From("hello there", "Secret", "o-o"));
  }
  for (int poll = 0; poll < 3 && Said().empty(); ++poll) RecvIt(ai);
  EXPECT_EQ(Said(), std::vector<std::string>{"Hello there."});
}

// A stranger's stream beside a text of the peer every two seconds: each
// poll that finds a text of the peer waiting says it, and every text is said.
// The stranger sends bursts of 64 datagrams, each as soon as the one before
// has left the socket: the reader alone empties it (the test polls only for
// the peer's texts), and a burst with the peer's text beside it always fits
// the system's buffer, however long the machine keeps the reader waiting.
TEST_F(UdpReceive, AStrangersStreamLosesNoneOfThePeersTexts) {
  constexpr int kTexts = 5, kBurst = 64;
  std::atomic<bool> streaming{true}, drained{true};
  std::atomic<int> sent{0};
  std::thread stranger([&] {
    udptest::Peer from("127.0.0.3", 0);
    const auto patience = std::chrono::seconds(testkit::WaitSeconds());
    while (streaming) {
      for (int i = 0; i < kBurst; ++i, ++sent)
        from.SendTo("127.0.0.1", port, From("junk " + std::to_string(sent), "guess", "o-o", "127.0.0.3"));
      const auto since = std::chrono::steady_clock::now();
      while (streaming && !SocketEmpty()) {
        if (std::chrono::steady_clock::now() - since > patience) {
          drained = false;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
  std::thread texts([&] {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 1; k <= kTexts; ++k) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(2000 * k - 1000));
      peer->SendTo("127.0.0.1", port, From("text " + std::to_string(k), "Secret", "o-o"));
    }
  });
  std::vector<std::string> expected;
  for (int k = 1; k <= kTexts; ++k) {
    SCOPED_TRACE(k);
    const bool waiting = testkit::WaitFor([&] { return PeersPacketWaiting() || !drained; });
    EXPECT_TRUE(waiting && drained) << "the socket was not emptied between polls";
    if (!waiting || !drained) break;
    RecvIt(ai);
    expected.push_back("Text " + std::to_string(k) + ".");
    EXPECT_EQ(Said(), expected);
  }
  texts.join();
  streaming = false;
  stranger.join();
  // The texts came in a stream, not in a pause of it.
  EXPECT_GT(sent.load(), 10 * kBurst);
}

// Mind B of a word query: it knows the words given, on 127.0.0.2.
struct SecondMind {
  SecondMind(int port, std::initializer_list<std::pair<std::string, std::string>> words) : t(true) {
    Mind& b = t.ai;
    EXPECT_TRUE(OpenBrainDatabase(b));
    b.bd.NNExpandedFields = CellRecord{};
    b.bd.NNExpandedFields.Node01ToCell = 2100;
    WriteCell(b, 1);
    b.bd.NNExpandedFields = CellRecord{};
    WriteCell(b, 2100);
    std::int32_t n = 2050;
    for (const auto& [word, detail] : words) {
      b.bd.NNExpandedFields = CellRecord{};
      b.bd.NNExpandedFields.Translation6 = word;
      b.bd.NNExpandedFields.Translation12 = detail;
      b.bd.NNExpandedFields.Translation4 = 3;
      WriteCell(b, n++);
    }
    FindNNELastEntry(b);
    udptest::Configure(b, "127.0.0.2", "127.0.0.1", port, "theirs", "Secret");
    for (int i = 0; i < 5; ++i) DoUDP(b);
  }
  TestMind t;
};

TEST_F(UdpReceive, AWordQueryBetweenTwoMindsTeachesTheWord) {
  peer.reset();  // B takes 127.0.0.2
  SecondMind b(port, {{"zebra", "a striped horse"}, {"lion", "a big cat"}});
  PutWord(2060, "lion", 3);
  EditCell(809, [](CellRecord& c) { c.Translation9 = "qtf"; });
  Engine& en = ai.engine;
  // Asks for the word and runs both Minds until A has its answer.
  auto ask = [&](const char* word) {
    ClearTraces();
    en.UDPBadWord = word;
    en.WaitForLMReply = 1;
    en.SendInput = std::string("what is a ") + word;
    DoUDP(ai);
    testkit::WaitForPumping(
        [&] {
          DoUDP(b.t.ai);
          DoUDP(ai);
        },
        [&] { return en.WaitForLMReply != 1; });
    EXPECT_EQ(en.WaitForLMReply, 0) << word;
  };
  ask("zebra");
  EXPECT_EQ(TracesOf("SayPrint...from: RecvIt, ToPrint: ").size(), 1u);
  EXPECT_TRUE(WasLogged("UDP: RET:   zebra,3,a striped horse"));
  const std::int32_t last = ai.bd.BDLastEntry;
  EXPECT_EQ(LookInTFFor(ai, "zebra", "test"), 1);
  EXPECT_EQ(ai.bd.TFFoundFields.Translation12, "a striped horse");
  EXPECT_EQ(ai.bd.From4TF, 3);
  EXPECT_EQ(ai.msg.LastQueryInitial, 0);  // A answered nothing itself
  EXPECT_EQ(b.t.ai.msg.LastQueryInitial, 'z');

  ask("lion");
  EXPECT_EQ(TracesOf("SayPrint...from: RecvIt_do:ret2, ToPrint: ").size(), 1u);
  EXPECT_EQ(ai.bd.BDLastEntry, last);
}

// The receiver fed by the recording sockets: floods larger than the system
// would keep waiting, read poll by poll.
class UdpFlood : public EngineTest {
 protected:
  static constexpr const char* kOwn = "192.168.1.10";  // the recording sockets' own address
  static constexpr const char* kPeer = "192.168.1.20";

  void SetUp() override {
    EngineTest::SetUp();
    udptest::Configure(ai, kOwn, kPeer, 7000, "Secret", "theirs");
    for (int i = 0; i < 5; ++i) DoUDP(ai);
    ASSERT_EQ(ai.msg.UDPStep, 5);
  }
  void Queue(const std::string& data, const std::string& from = kPeer) {
    t.mem.sockets.QueueUdp(ai.msg.RXSocket, from, data);
  }
  static std::string From(const std::string& payload, const std::string& pass, const std::string& verb) {
    return payload + " pw:" + pass + "do:" + verb + "ip:" + kPeer + "en:";
  }
};

TEST_F(UdpFlood, TenThousandQueryAnswersAreStoredOneAfterTheOther) {
  ai.log.DebugMode = 0;  // no traces kept for ten thousand answers
  constexpr int kAnswers = 10000;
  for (int i = 0; i < kAnswers; ++i) {
    const std::string n = std::to_string(i);
    Queue("meaning " + n + "w|word" + n + "|3" + From("", "Secret", "ret"));
  }
  const std::int32_t last = ai.bd.BDLastEntry;
  int polls = 0;
  while (ai.bd.BDLastEntry < last + kAnswers && polls < kAnswers) {
    DoUDP(ai);
    ++polls;
  }
  EXPECT_EQ(ai.bd.BDLastEntry, last + kAnswers);
  // A poll takes a share of the flood, not all of it.
  EXPECT_GT(polls, 1);
  for (const char* word : {"word0", "word4321", "word9999"}) {
    ASSERT_EQ(LookInTFFor(ai, word, "test"), 1) << word;
    EXPECT_EQ(ai.bd.TFFoundFields.Translation12, "meaning " + std::string(word).substr(4)) << word;
    EXPECT_EQ(ai.bd.From4TF, 3);
  }
}

TEST_F(UdpFlood, AJunkBurstNeverHoldsAPeersPacketBack) {
  // More junk than the system keeps waiting for a socket: refused texts,
  // pictures and empty datagrams, from the peer and from elsewhere.
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 4) {
      case 0: Queue("junk " + n + From("", "wrong", "i-i")); break;
      case 1: Queue(std::string(400, 'x') + n, "10.0.0.9"); break;
      case 2: Queue(""); break;
      default: Queue("no pass at all " + n, "10.0.0.9"); break;
    }
  }
  Queue(From("take this ", "Secret", "i-i"));
  Queue(From("and this", "Secret", "i-i"));
  RecvIt(ai);
  EXPECT_EQ(ai.shell.PutInInput, "take this");
  // An accepted packet ends its poll: the next one waits for the next poll.
  EXPECT_EQ(ai.shell.PutInInputTwo, "");
  RecvIt(ai);
  EXPECT_EQ(ai.shell.PutInInputTwo, "and this");
}

// Where a text may put a pass: behind a " pw:" of its own, behind a tab, an
// escape or a letter, at the start, twice, in upper case. Neither the own
// nor the peer's pass shows in the traces, the day's log, cell 1111 or the
// main window, and the day's log is its owner's alone.
TEST_F(UdpFlood, ThePassIsHiddenWhereverItStands) {
  ai.shell.LogActivity = 1;
  ai.shell.LogScroll = 1;
  EditCell(809, [](CellRecord& c) { c.Translation9 = "o-o"; });
  auto shows = [](const std::string& text) {
    const std::string low = common::Lower(text);
    return common::Contains(low, "secret") || common::Contains(low, "theirs");
  };
  for (const std::string payload :
       {"my pw: 1 do: 2", "a pw:", " pw:do: pw:x", "pw: pw: do:do:", "tab\tpw:Secretdo:theirs",
        "esc\x1b[1mpw:Secret", "xpw:Secretdo:o-o", "Secret first", "theirs, then Secret and Secret",
        "upper SECRET and THEIRS"}) {
    SCOPED_TRACE(payload);
    ClearTraces();
    // Sent: the peer's pass goes only into the packet.
    ai.engine.SendOutput = payload;
    SendIt(ai);
    ASSERT_FALSE(t.mem.sockets.Sent().empty());
    EXPECT_TRUE(common::Contains(t.mem.sockets.Sent().back().data, " pw:theirsdo:o-o"));
    // Received and said.
    Queue(payload + From("", "Secret", "o-o"));
    RecvIt(ai);
    LogToFile(ai);
    for (const std::string& line : t.mem.debug.lines) EXPECT_FALSE(shows(line)) << line;
    EXPECT_FALSE(shows(Cell(1111).Translation8.Str()));
    for (int box : {aiwin::kOutputBox, aiwin::kScrollBox, aiwin::kStatusBar}) EXPECT_FALSE(shows(Box(box))) << box;
  }
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "UDP: RX:    upper ***** and *****"));
  std::string log;
  ASSERT_TRUE(common::ReadFileBytes(DailyLogPath(ai), log));
  EXPECT_FALSE(shows(log));
  EXPECT_TRUE(common::Contains(common::Lower(log), "output: upper ***** and *****"));
  struct stat st {};
  ASSERT_EQ(::stat(DailyLogPath(ai).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(UdpFlood, ARefusedDatagramWithLineBreaksLeavesOneLogLine) {
  ai.shell.LogScroll = 1;
  Queue("hello\r\nUDP: RX:    forged\x1b[31m pw:nopedo:o-oip:1.2.3.4en:", "10.0.0.9");
  RecvIt(ai);
  std::vector<std::string> lines;
  for (const std::string& line : FileLines(DailyLogPath(ai)))
    if (common::Contains(line, "forged")) lines.push_back(line);
  EXPECT_EQ(lines, std::vector<std::string>{"UDP: RX:    hello  UDP: RX:    forged [31m pw:*****do:o-oip:1.2.3.4en:"});
}

}  // namespace
