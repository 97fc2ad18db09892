// Reading ICMP answers, and one real echo over loopback.
#include "platform/icmp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// inet_addr gives network byte order, the form in which the reader takes addresses.
std::uint32_t Ip(const char* text) { return ::inet_addr(text); }

void PutAddress(Bytes& b, size_t at, std::uint32_t a) {
  const auto* p = reinterpret_cast<const unsigned char*>(&a);
  for (int i = 0; i < 4; ++i) b[at + i] = p[i];
}

// Sets only the fields the reader looks at: version 4 with a length of 5 words (0x45), the
// protocol and both addresses. The lengths and the checksum stay 0.
Bytes IpHeader(std::uint32_t from, std::uint32_t to) {
  Bytes h(20, 0);
  h[0] = 0x45;
  h[9] = 1;  // ICMP
  PutAddress(h, 12, from);
  PutAddress(h, 16, to);
  return h;
}

// An 8-byte ICMP header, identifier and sequence high byte first. Its checksum stays 0, as the
// reader does not verify it.
Bytes Icmp(int type, int code, std::uint16_t id, std::uint16_t seq) {
  return {static_cast<unsigned char>(type), static_cast<unsigned char>(code), 0, 0,
          static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id), static_cast<unsigned char>(seq >> 8),
          static_cast<unsigned char>(seq)};
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// An error message from a router about an echo request to `to`.
Bytes Error(int type, int code, std::uint32_t to, std::uint16_t id, std::uint16_t seq) {
  // 8 + 20 + 8 = 36 bytes, exactly the shortest error the reader accepts. The outer identifier and
  // sequence are 0, so a match can come only from the quoted echo.
  return Icmp(type, code, 0, 0) + IpHeader(Ip("10.0.0.5"), to) + Icmp(8, 0, id, seq);
}

TEST(IcmpAnswer, OnlyTheAnswerToOurRequestCounts) {
  const std::uint32_t target = Ip("192.0.2.2"), other = Ip("192.0.2.3");
  const std::uint16_t id = 0x1234, seq = 7;
  struct Case {
    const char* name;
    Bytes icmp;
    std::uint32_t from;
    int status;
  };
  // The errors are sent from `other`, as a router would, to show that their sender is not
  // compared. In the cut error the quoted part has 10 bytes, fewer than an IP header's 20.
  const std::vector<Case> cases = {
      {"echo reply", Icmp(0, 0, id, seq) + Bytes{'H', 'i'}, target, plat::kIpSuccess},
      {"our own request on loopback", Icmp(8, 0, id, seq), target, plat::kNotOurs},
      {"a reply to another identifier", Icmp(0, 0, id + 1, seq), target, plat::kNotOurs},
      {"a reply to an earlier request", Icmp(0, 0, id, seq - 1), target, plat::kNotOurs},
      {"a reply from another address", Icmp(0, 0, id, seq), other, plat::kNotOurs},
      {"net unreachable", Error(3, 0, target, id, seq), other, 11002},
      {"host unreachable", Error(3, 1, target, id, seq), other, 11003},
      {"protocol unreachable", Error(3, 2, target, id, seq), other, 11004},
      {"port unreachable", Error(3, 3, target, id, seq), other, 11005},
      {"time exceeded in transit", Error(11, 0, target, id, seq), other, 11013},
      {"time exceeded in reassembly", Error(11, 1, target, id, seq), other, 11014},
      {"parameter problem", Error(12, 0, target, id, seq), other, 11015},
      {"source quench", Error(4, 0, target, id, seq), other, 11016},
      {"an error about another address", Error(3, 1, other, id, seq), other, plat::kNotOurs},
      {"an error about another echo", Error(3, 1, target, id + 1, seq), other, plat::kNotOurs},
      {"a cut error", Icmp(3, 1, 0, 0) + Bytes(10, 0x45), other, plat::kNotOurs},
      {"a cut reply", Bytes{0, 0, 0}, target, plat::kNotOurs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::EchoAnswerStatus(c.icmp.data(), c.icmp.size(), c.from, target, id, seq, true), c.status);
    // The same message behind an IP header must give the same status, now with the sender read
    // from the packet instead of passed in.
    const Bytes packet = IpHeader(c.from, Ip("192.0.2.1")) + c.icmp;
    EXPECT_EQ(plat::RawEchoAnswerStatus(packet.data(), packet.size(), target, id, seq), c.status);
  }
  // A ping socket's identifier is the system's own.
  const Bytes reply = Icmp(0, 0, 999, seq);
  // Identifier 999 differs from 0x1234, yet the reply counts because checkId is false.
  EXPECT_EQ(plat::EchoAnswerStatus(reply.data(), reply.size(), target, target, id, seq, false), plat::kIpSuccess);
}

TEST(IcmpEcho, LoopbackAnswers) {
  auto icmp = plat::MakeSocketIcmp();
  // Whether a user may open either kind of socket depends on the system, so a refusal skips the
  // test instead of failing it.
  if (!icmp->Open()) GTEST_SKIP() << "no ICMP socket for this user";
  // A raw socket on loopback can also receive the request itself, which Echo must pass over while
  // it waits for the reply.
  const plat::EchoReply reply = icmp->Echo(Ip("127.0.0.1"), "Hello", 1000);
  icmp->Close();
  EXPECT_EQ(reply.status, plat::kIpSuccess);
  EXPECT_GE(reply.roundTripMs, 0);
  EXPECT_LT(reply.roundTripMs, 1000);
}

}  // namespace
