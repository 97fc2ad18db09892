// UDP between two instances over the machine's real sockets: the set-up
// steps, the packets of each sender as the peer receives them, and the host
// look-ups. A plain socket of the test stands for the peer.
#include <sys/socket.h>

#include <array>
#include <string>
#include <vector>

#include "engine/test_engine.h"
#include "messaging/messaging.h"
#include "testing/udp_test_kit.h"

namespace {

class Udp : public EngineTest {
 protected:
  Udp() : EngineTest(true) {}
  void SetUp() override {
    EngineTest::SetUp();
    port = claimed.Port();
    ASSERT_GT(port, 0);
    udptest::Configure(ai, "127.0.0.1", "127.0.0.2", port, "ownpw", "peerpw");
  }
  // The six calls that set the transport up.
  void Up() {
    for (int i = 0; i < 6; ++i) DoUDP(ai);
    ASSERT_EQ(ai.msg.UDPStep, 6);
  }
  void SendCell(const std::string& verb, const std::string& suffix = "") {
    EditCell(809, [&](CellRecord& c) {
      c.Translation9 = verb;
      c.Translation11 = suffix;
    });
  }
  std::vector<std::string> Activated(const std::string& caller) {
    return TracesOf(caller + " NNActivateCell...ProcessCellNumber:");
  }
  // What msgkit::UDPPacket appends: the peer's pass, but this side's own address. With "o-o" it is
  // 31 bytes long.
  std::string Tail(const std::string& verb) const { return " pw:peerpwdo:" + verb + "ip:127.0.0.1en:"; }

  const udptest::ClaimedPort claimed;
  int port = 0;
};

TEST_F(Udp, SixCallsSetTheTransportUpStepByStep) {
  const int counters[] = {105, 106, 107};
  for (int call = 1; call <= 6; ++call) {
    SCOPED_TRACE(call);
    std::array<int32_t, 3> before{};
    for (int k = 0; k < 3; ++k) before[k] = ai.shell.ProcessCounters[counters[k]];
    DoUDP(ai);
    EXPECT_EQ(ai.msg.UDPStep, call);
    // Each of the first three calls raises one counter by one: call 2 raises 106 and leaves 105
    // and 107 alone. Calls 4 to 6 raise none of them.
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(ai.shell.ProcessCounters[counters[k]], before[k] + (call == k + 1 ? 1 : 0)) << counters[k];
    EXPECT_TRUE(ai.msg.UDPInfo.empty());
  }
  EXPECT_GE(ai.msg.RXSocket, 0);
  EXPECT_GE(ai.msg.TXSocket, 0);
  EXPECT_TRUE(testkit::AnyHolds(Logged(), "UDP: INFO:  server: 0 client: 0 general:"));
  EXPECT_TRUE(testkit::AnyEndsWith(Logged(), " socket:" + common::NumText(ai.msg.RXSocket)));
  // The receive socket has room for a burst, or the log says how little the
  // system gave (the system reports twice the room).
  int room = 0;
  socklen_t size = sizeof room;
  ASSERT_EQ(::getsockopt(ai.msg.RXSocket, SOL_SOCKET, SO_RCVBUF, &room, &size), 0);
  // The doubled figure is halved before both checks: a reported 425984 means 212992 bytes, which
  // is below 16 MiB, so the log must name 212992.
  const bool capped =
      testkit::AnyHolds(Logged(), "UDP: RX:    receive buffer capped by the system at " + common::BareNum(room / 2));
  EXPECT_TRUE(room / 2 >= (16 << 20) || capped) << room;
  // Step 6 is the running state: a further call stays there.
  DoUDP(ai);
  EXPECT_EQ(ai.msg.UDPStep, 6);
}

TEST_F(Udp, WithTXOffNothingIsSentWhileReceivingGoesOn) {
  udptest::Peer peer("127.0.0.2", port);
  ai.shell.UDPTXOn = 0;
  ai.msg.NNEOnUDP = 1;
  // No datagram arrives, so the payload is empty. It differs from "before", which fires the hook
  // once and proves that polling goes on with TX off.
  ai.msg.LastHookPayload = "before";
  Up();
  ai.engine.SendOutput = "not to go";
  DoUDP(ai);
  EXPECT_EQ(peer.Receive(300), "");
  EXPECT_EQ(ai.engine.SendOutput, "not to go");
  EXPECT_EQ(Activated("RecvIt...IncomingMessage"), std::vector<std::string>{" 1506"});
}

TEST_F(Udp, ABindOnAHeldPortFailsAndTheRestartDoesNotCloseTwice) {
  // Holding the Mind's own address and port makes its bind fail within the first three calls.
  udptest::Peer holder("127.0.0.1", port);
  for (int i = 0; i < 3; ++i) DoUDP(ai);
  EXPECT_TRUE(WasLogged("UDP: ERROR: BindIt INVALID SOCKET"));
  EXPECT_EQ(ai.msg.UDPErrorSkip, 1);
  EXPECT_EQ(ai.msg.RXSocket, -1);
  EXPECT_EQ(ai.msg.TXSocket, -1);
  const int32_t closes = ai.shell.ProcessCounters[115];
  // -1 asks for a restart. The failed bind has already closed both sockets, so the close counter
  // must stand still while the restart is still logged.
  ai.msg.UDPStep = -1;
  DoUDP(ai);
  EXPECT_EQ(ai.shell.ProcessCounters[115], closes);
  EXPECT_TRUE(WasLogged("UDP: CLOSE: reset restart UDP..."));
}

TEST_F(Udp, ANewPeerFromTheKeywordStartsWithoutTheRestartBranch) {
  Up();
  // This is the address already configured; the keyword closes the transport all the same, and the
  // next DoUDP begins at step 1.
  ai.kw.KeywordF10 = "127.0.0.2";
  SendToIPKeyword(ai);
  EXPECT_TRUE(WasLogged("UDP:        new send to ip number: 127.0.0.2 "));
  EXPECT_EQ(ai.msg.RXSocket, -1);
  ClearTraces();
  DoUDP(ai);
  EXPECT_EQ(ai.msg.UDPStep, 1);
  EXPECT_FALSE(WasLogged("UDP: CLOSE: reset restart UDP..."));
}

TEST_F(Udp, EachSenderPutsItsPacketOnTheWire) {
  udptest::Peer peer("127.0.0.2", port);
  Up();
  Engine& en = ai.engine;
  // The output with the send cell's suffix.
  SendCell("o-o", " sir");
  // SendIt trims the output before it adds the suffix, so the blank in " sir" is the only one left
  // between the words.
  en.SendOutput = "  hello  ";
  DoUDP(ai);
  EXPECT_EQ(peer.Receive(), "hello sir" + Tail("o-o"));
  EXPECT_TRUE(en.SendOutput.empty());
  EXPECT_EQ(Cell(809).Translation8, "127.0.0.1");
  // An input verb with no input: the output waits.
  SendCell("i-i");
  en.SendOutput = "pending";
  DoUDP(ai);
  EXPECT_EQ(peer.Receive(200), "");
  EXPECT_EQ(en.SendOutput, "pending");
  // Sending "typed" also clears SendOutput, so "pending" does not follow in a later packet.
  en.SendInput = "typed";
  DoUDP(ai);
  EXPECT_EQ(peer.Receive(), "typed" + Tail("i-i"));
  // A word query only with a word to ask about.
  SendCell("qtf");
  SendIt(ai);
  EXPECT_EQ(peer.Receive(200), "");
  en.UDPBadWord = "zebra";
  SendIt(ai);
  EXPECT_EQ(peer.Receive(), "zebra" + Tail("qtf"));
  EXPECT_TRUE(en.UDPBadWord.empty());
  // A relay goes with the send cell's verb, an input verb included.
  SendCell("i-i");
  // The marker is matched in any case. SendInput is empty, so "i-i" alone would send nothing; the
  // relay branch then builds the packet from SendOutput but keeps that verb.
  ai.msg.ReceivedPacket = "pass it on RXtoTX pw:ownpwdo:o-oip:127.0.0.9en:";
  en.SendOutput = "relayed";
  SendIt(ai);
  EXPECT_EQ(peer.Receive(), "relayed" + Tail("i-i"));
  // SendIt reads this field on each call and does not clear it, so a leftover marker would select
  // the relay branch again.
  ai.msg.ReceivedPacket.clear();
  // A keyword cell's forced send: field 8, else the reply, else nothing.
  EditCell(2050, [](CellRecord& c) { c.Translation9 = "zz"; });
  // Any cell other than 809 forces a send, even with an empty payload and a verb such as "zz" that
  // no other branch knows. SendIt then goes back to 809, so the choice lasts for one send.
  ai.kw.KeywordCell = 2050;
  en.ToPrint = "the reply";
  UDPF8F9SendForce(ai);
  EXPECT_EQ(peer.Receive(), "the reply" + Tail("zz"));
  EXPECT_EQ(en.WaitForLMReply, 1);
  EXPECT_EQ(ai.msg.UDPSendCell, 809);
  en.ToPrint.clear();
  UDPF8F9SendForce(ai);
  EXPECT_EQ(peer.Receive(), Tail("zz"));
  EditCell(2050, [](CellRecord& c) { c.Translation8 = "field eight"; });
  // This call only selects the cell; the packet leaves in the DoUDP below, where field 8 takes the
  // place of SendOutput.
  UDPF8F9Send(ai);
  en.SendOutput = "ignored";
  DoUDP(ai);
  EXPECT_EQ(peer.Receive(), "field eight" + Tail("zz"));
  // The tag senders.
  ai.cells.NNOut = "000001111";
  // The opening "<o-udp-cell:" has 12 characters, so the text from position 13 is "1700>", and
  // dropping its last character leaves "1700".
  ai.cells.TagGroup = "<o-udp-cell:1700>";
  UDPCellSend(ai);
  EXPECT_EQ(peer.Receive(), "in:000001111ac:1700" + Tail("---"));
  ai.cells.SwopVar = "swapped";
  SwopVarUDPSend(ai);
  EXPECT_EQ(peer.Receive(), "swapped" + Tail("o-o"));
  EXPECT_TRUE(en.SendOutput.empty());
}

TEST_F(Udp, ALongOutputIsCutToFitAndThePassIsNeverLogged) {
  udptest::Peer peer("127.0.0.2", port);
  Up();
  SendCell("o-o");
  // Only the payload is cut, never the tail: 254 - 31 leaves 223 of the 300 letters, and the peer
  // still finds the pass and verb whole.
  ai.engine.SendOutput = std::string(300, 'a');
  DoUDP(ai);
  const std::string got = peer.Receive();
  EXPECT_EQ(got.size(), 254u);
  EXPECT_EQ(got, std::string(254 - Tail("o-o").size(), 'a') + Tail("o-o"));
  EXPECT_EQ(ai.log.LogText[4], "UDP: TX:    " + std::string(254 - Tail("o-o").size(), 'a') +
                                   " pw:*****do:o-oip:127.0.0.1en: packet length = 254 Bytes ");
  ai.engine.SendOutput = "short";
  DoUDP(ai);
  EXPECT_EQ(peer.Receive(), "short" + Tail("o-o"));
  EXPECT_TRUE(WasLogged("UDP: TX:    short pw:*****do:o-oip:127.0.0.1en: packet length = " +
                        std::to_string(("short" + Tail("o-o")).size()) + " Bytes "));
  for (const std::string& line : t.mem.debug.lines) EXPECT_FALSE(common::Contains(line, "peerpw")) << line;
}

TEST_F(Udp, AFailedSendClosesTheTransport) {
  Up();
  SendCell("o-o");
  ai.shell.ReceiveFromIp = "127.0.0.1";
  // The socket stays open, so it is the address that makes the send fail. SendIt has emptied
  // SendOutput by then, so the text is not kept for another try.
  ai.msg.TXAddress = "not an address";
  ai.engine.SendOutput = "lost";
  const int32_t failed = ai.shell.ProcessCounters[110];
  DoUDP(ai);
  EXPECT_EQ(ai.shell.ProcessCounters[110], failed + 1);
  EXPECT_TRUE(WasLogged("UDP: TX:    lost pw:*****do:o-oip:127.0.0.1en: UDP: TX:    INVALID SOCKET"));
  EXPECT_EQ(ai.msg.TXSocket, -1);
}

TEST_F(Udp, HostLookUps) {
  EXPECT_EQ(HostToIP(ai, ""), "");
  EXPECT_EQ(HostToIP(ai, "localhost"), "127.0.0.1");
  // Auto RX with this machine's own address: nothing changes.
  ai.shell.LearnSwitch[13] = 1;
  // The address is looked up because it differs between machines. Finding it equal to
  // ReceiveFromIp, UDPHostInfo leaves the setting alone, and cell 809 holds it too.
  const std::string own = HostToIP(ai, OwnHostName(ai));
  ASSERT_FALSE(own.empty());
  ai.shell.ReceiveFromIp = own;
  UDPHostInfo(ai);
  EXPECT_TRUE(WasLogged("UDP: AUTO:  RX and local IP same no change made"));
  EXPECT_EQ(ai.shell.ReceiveFromIp, own);
  EXPECT_EQ(Cell(809).Translation8, own);
}

TEST_F(Udp, AHostNamePeerIsReachedWithoutAutoRX) {
  udptest::Peer peer("127.0.0.1", port);
  ai.shell.SendToIp = "localhost";
  ai.shell.ReceiveFromIp = "127.0.0.2";
  Up();
  SendCell("o-o");
  ai.engine.SendOutput = "found you";
  DoUDP(ai);
  EXPECT_EQ(peer.Receive(), "found you pw:peerpwdo:o-oip:127.0.0.2en:");
}

}  // namespace
