// ICMP echo: one request to an IPv4 address, its answer as a status number
// of the system's IP status table and a round-trip time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

// Status numbers of an echo.
inline constexpr int kIpSuccess = 0;
inline constexpr int kIpDestNetUnreachable = 11002;
inline constexpr int kIpDestHostUnreachable = 11003;
inline constexpr int kIpDestProtUnreachable = 11004;
inline constexpr int kIpDestPortUnreachable = 11005;
inline constexpr int kIpPacketTooBig = 11009;
inline constexpr int kIpRequestTimedOut = 11010;
inline constexpr int kIpTtlExpiredTransit = 11013;
inline constexpr int kIpTtlExpiredReassembly = 11014;
inline constexpr int kIpParamProblem = 11015;
inline constexpr int kIpSourceQuench = 11016;
inline constexpr int kIpGeneralFailure = 11050;

struct EchoReply {
  int status = kIpRequestTimedOut;
  int roundTripMs = 0;
};

class IcmpEcho {
 public:
  virtual ~IcmpEcho() = default;
  // Opens the ICMP handle; false when the system gives none.
  virtual bool Open() = 0;
  // Sends one echo request carrying `data` to `address` (network byte
  // order) and waits at most timeoutMs for its answer. Success only for an
  // echo reply from that address; no answer in time is kIpRequestTimedOut.
  virtual EchoReply Echo(std::uint32_t address, const std::string& data, int timeoutMs) = 0;
  virtual void Close() = 0;
};

// The real one: an unprivileged ping socket where the system allows it,
// else a raw ICMP socket.
std::unique_ptr<IcmpEcho> MakeSocketIcmp();

// ---- Reading what comes back (used by the socket implementation) ----------

// The status an ICMP error message of this type and code stands for.
int IcmpErrorStatus(int type, int code);

// What one received ICMP message (without its IP header), sent by `from`,
// says about our echo request to `target` with this identifier and sequence
// number: a status, or kNotOurs when it is about something else (our own
// request seen on loopback, another program's echo). A ping socket's
// identifier is the system's: checkId false.
inline constexpr int kNotOurs = -2;
int EchoAnswerStatus(const unsigned char* icmp, std::size_t length, std::uint32_t from,
                     std::uint32_t target, std::uint16_t id, std::uint16_t sequence, bool checkId);
// The same for a packet read from a raw socket, which starts with the IP header.
int RawEchoAnswerStatus(const unsigned char* packet, std::size_t length, std::uint32_t target,
                        std::uint16_t id, std::uint16_t sequence);

}  // namespace plat
