// Two real mindcore programs talking over UDP on one port: A bound to
// 127.0.0.1, B to 127.0.0.2, each with the other's pass. A's reply to the
// sentence on its command line goes to B, which logs it with the pass masked
// and says it.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "gtest/gtest.h"
#include "testing/real_mindcore.h"
#include "testing/udp_test_kit.h"

namespace {

void UdpSettings(Mind& ai, const std::string& own, const std::string& other, int port, const std::string& ownPass,
                 const std::string& peerPass, const std::string& verb) {
  PutUdpPeerSettings(ai, own, other, port, ownPass, peerPass);
  ReadCellOrEmpty(ai, 809);
  ai.bd.NNExpandedFields.Translation9 = verb;
  ASSERT_TRUE(WriteCell(ai, 809));
}

TEST(RealMindcoreUdp, AReplyOfAReachesBWithThePassMaskedAndBSaysIt) {
  const udptest::ClaimedPort claimed;
  const int port = claimed.Port();
  ASSERT_GT(port, 0);
  RealMindcore a("UdpA"), b("UdpB");
  a.Prepare([&](Mind& ai) { UdpSettings(ai, "127.0.0.1", "127.0.0.2", port, "apass", "bpass", "o-o"); });
  // B's send cell has an input verb: it sends nothing back.
  b.Prepare([&](Mind& ai) { UdpSettings(ai, "127.0.0.2", "127.0.0.1", port, "bpass", "apass", "i-i"); });
  ASSERT_TRUE(b.Start());
  // B's receive socket is bound before A has anything to send.
  ASSERT_TRUE(b.WaitForLogLine("UDP: INFO:  server: 0 client: 0"));
  ASSERT_TRUE(a.Start({"hello", "there"}));

  ASSERT_TRUE(a.WaitForLogLine("UDP: TX:    ")) << "A sent nothing";
  std::string reply;
  for (const std::string& line : a.LogLines()) {
    const size_t at = line.find("UDP: TX:    ");
    const size_t pw = line.find(" pw:*****do:o-oip:127.0.0.1en:");
    if (at != std::string::npos && pw != std::string::npos) reply = line.substr(at + 12, pw - at - 12);
  }
  ASSERT_FALSE(reply.empty());
  ASSERT_TRUE(b.WaitForLogLine("UDP: RX:    " + reply + " pw:*****do:o-oip:127.0.0.1en:"));
  // B says it: its daily-log record holds the reply as its output.
  bool said = false;
  for (const std::string& line : b.LogLines()) {
    EXPECT_FALSE(common::Contains(line, "bpass")) << line;
    if (line.rfind("output: ", 0) == 0 && common::Contains(common::Lower(line), common::Lower(reply))) said = true;
  }
  EXPECT_TRUE(said);
  for (const std::string& line : a.LogLines()) EXPECT_FALSE(common::Contains(line, "bpass")) << line;
}

}  // namespace
