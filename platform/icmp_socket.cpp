// ICMP echo over a ping socket (SOCK_DGRAM, IPPROTO_ICMP) or a raw socket.
#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/icmp.h"

namespace plat {

namespace {

constexpr unsigned char kEchoReply = 0;
constexpr unsigned char kUnreachable = 3;
constexpr unsigned char kSourceQuench = 4;
constexpr unsigned char kEchoRequest = 8;
constexpr unsigned char kTimeExceeded = 11;
constexpr unsigned char kParamProblem = 12;
constexpr std::size_t kIcmpHeader = 8;

// Reads two bytes in network order, high byte first: 0x12 0x34 gives 0x1234 on any machine.
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
// Copies the bytes as they lie, so the result stays in network order and compares directly with
// s_addr. memcpy because p may not be aligned for a 32-bit read.
std::uint32_t GetAddress(const unsigned char* p) {
  std::uint32_t a;
  std::memcpy(&a, p, 4);
  return a;
}

// The Internet checksum: 16-bit words are summed, an odd last byte counts as a high half, carries
// are folded back in, and the result is inverted. An echo request with id 0x1234, sequence 7 and
// no data sums to 0x0800 + 0x1234 + 0x0007 = 0x1A3B, giving 0xE5C4.
std::uint16_t Checksum(const unsigned char* p, std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < n; i += 2) sum += Get16(p + i);
  if (n % 2) sum += static_cast<std::uint32_t>(p[n - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// The IP header's length, or 0 when the packet is too short for it.
std::size_t IpHeaderLength(const unsigned char* p, std::size_t n) {
  if (n < 20) return 0;
  // The low four bits count 32-bit words: 0x45 means 5 * 4 = 20 bytes. A count below 20 or past
  // the packet's end is refused, so callers may index the fixed fields.
  const std::size_t length = static_cast<std::size_t>(p[0] & 0x0F) * 4;
  return length >= 20 && length <= n ? length : 0;
}

// Holds one socket over many echoes. raw_ decides how answers are read, and sequence_ runs on
// across calls so that a late reply to an earlier echo does not match the current one. Nothing
// here locks, so calls on one object must not overlap.
class SocketIcmp : public IcmpEcho {
 public:
  ~SocketIcmp() override { Close(); }

  bool Open() override {
    Close();
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    raw_ = fd_ < 0;
    // The raw socket is tried only when the ping socket is refused; it usually needs extra
    // privileges.
    if (raw_) fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd_ < 0) return false;
    if (!raw_) {
      // Makes the kernel queue ICMP errors for this socket, which ReadDatagram collects; without
      // it an unreachable host would look like a timeout.
      const int on = 1;
      ::setsockopt(fd_, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
    }
    return true;
  }

  EchoReply Echo(std::uint32_t address, const std::string& data, int timeoutMs) override {
    EchoReply reply;
    // Without an open socket the default reply goes back: kIpRequestTimedOut after 0 ms.
    if (fd_ < 0) return reply;
    // The low 16 bits of the process id. Only a raw socket's answers are checked against it, as a
    // ping socket puts in an identifier of its own.
    const std::uint16_t id = static_cast<std::uint16_t>(::getpid());
    const std::uint16_t sequence = ++sequence_;
    std::string packet(kIcmpHeader, '\0');
    packet[0] = static_cast<char>(kEchoRequest);
    packet[4] = static_cast<char>(id >> 8);
    packet[5] = static_cast<char>(id & 0xFF);
    packet[6] = static_cast<char>(sequence >> 8);
    packet[7] = static_cast<char>(sequence & 0xFF);
    packet += data;
    // The checksum bytes 2 and 3 must still be zero here, and the data already appended, since the
    // sum covers the whole message.
    const std::uint16_t sum = Checksum(reinterpret_cast<const unsigned char*>(packet.data()), packet.size());
    packet[2] = static_cast<char>(sum >> 8);
    packet[3] = static_cast<char>(sum & 0xFF);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    const auto start = std::chrono::steady_clock::now();
    if (::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0) {
      reply.status = errno == ENETUNREACH   ? kIpDestNetUnreachable
                     : errno == EHOSTUNREACH ? kIpDestHostUnreachable
                                             : kIpGeneralFailure;
      return reply;
    }
    // The deadline is fixed once, so packets about something else cannot prolong the wait.
    const auto end = start + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= end) return reply;
      pollfd p{fd_, POLLIN, 0};
      // Rounded up: with 0.4 ms left, rounding down would give poll a timeout of 0 and spin until
      // the deadline.
      const int left = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count());
      // A poll that timed out or failed, as on a signal, goes back to the deadline check, which
      // alone ends the wait.
      if (::poll(&p, 1, left) <= 0) continue;
      const int status = raw_ ? ReadRaw(address, id, sequence) : ReadDatagram(p.revents, address, sequence);
      if (status == kNotOurs) continue;
      reply.status = status;
      reply.roundTripMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - start)
                                               .count());
      return reply;
    }
  }

  // Resetting fd_ to -1 makes a second call do nothing, so Open, the caller and the destructor can
  // each close.
  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int ReadRaw(std::uint32_t target, std::uint16_t id, std::uint16_t sequence) {
    unsigned char buffer[1500];
    // Does not block even if the packet is gone after poll, which keeps Echo within its deadline.
    // A packet longer than the buffer is cut, but the headers being checked lie at its front.
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) return kNotOurs;
    return RawEchoAnswerStatus(buffer, static_cast<std::size_t>(n), target, id, sequence);
  }

  // A ping socket brings echo replies as data and ICMP errors on its error
  // queue.
  int ReadDatagram(short events, std::uint32_t target, std::uint16_t sequence) {
    unsigned char buffer[1500];
    sockaddr_in from{};
    // The error queue is read only with MSG_ERRQUEUE. The error's type and code come in a control
    // message, not in the data buffer.
    if (events & POLLERR) {
      char control[512];
      iovec io{buffer, sizeof buffer};
      msghdr m{};
      m.msg_name = &from;
      m.msg_namelen = sizeof from;
      m.msg_iov = &io;
      m.msg_iovlen = 1;
      m.msg_control = control;
      m.msg_controllen = sizeof control;
      if (::recvmsg(fd_, &m, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) return kNotOurs;
      for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
        if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
        sock_extended_err err;
        std::memcpy(&err, CMSG_DATA(c), sizeof err);
        if (err.ee_origin == SO_EE_ORIGIN_ICMP) return IcmpErrorStatus(err.ee_type, err.ee_code);
        // An error raised by this machine's own network stack carries no ICMP type to translate.
        if (err.ee_origin == SO_EE_ORIGIN_LOCAL) return kIpGeneralFailure;
      }
      return kNotOurs;
    }
    socklen_t length = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
    if (n <= 0) return kNotOurs;
    // The identifier passed is a dummy 0, ignored because checkId is false.
    return EchoAnswerStatus(buffer, static_cast<std::size_t>(n), from.sin_addr.s_addr, target, 0, sequence, false);
  }

  int fd_ = -1;
  bool raw_ = false;
  std::uint16_t sequence_ = 0;
};

}  // namespace

int IcmpErrorStatus(int type, int code) {
  switch (type) {
    case kUnreachable:
      // Codes 0 to 3 run in the same order as the status numbers: code 3 (port) gives 11002 + 3 =
      // 11005.
      if (code >= 0 && code <= 3) return kIpDestNetUnreachable + code;
      if (code == 4) return kIpPacketTooBig;
      return kIpDestHostUnreachable;
    case kTimeExceeded:
      return code == 1 ? kIpTtlExpiredReassembly : kIpTtlExpiredTransit;
    case kParamProblem:
      return kIpParamProblem;
    case kSourceQuench:
      return kIpSourceQuench;
    default:
      return kIpGeneralFailure;
  }
}

int EchoAnswerStatus(const unsigned char* icmp, std::size_t length, std::uint32_t from,
                     std::uint32_t target, std::uint16_t id, std::uint16_t sequence, bool checkId) {
  if (length < kIcmpHeader) return kNotOurs;
  const unsigned char type = icmp[0];
  if (type == kEchoReply) {
    // Only the target itself may send the reply, whereas an error below may come from any router
    // on the way.
    if (from != target || Get16(icmp + 6) != sequence) return kNotOurs;
    if (checkId && Get16(icmp + 4) != id) return kNotOurs;
    return kIpSuccess;
  }
  if (type != kUnreachable && type != kTimeExceeded && type != kParamProblem && type != kSourceQuench)
    return kNotOurs;
  // An error message quotes the IP header and the first 8 bytes of the
  // packet it is about: it must be our request.
  const unsigned char* quoted = icmp + kIcmpHeader;
  // The smallest error accepted is 36 bytes: its own 8-byte header, a quoted IP header of 20 and 8
  // bytes of the echo.
  const std::size_t quotedLength = length - kIcmpHeader;
  const std::size_t header = IpHeaderLength(quoted, quotedLength);
  if (header == 0 || quotedLength < header + kIcmpHeader) return kNotOurs;
  const unsigned char* echo = quoted + header;
  // In the quoted IP header byte 9 is the protocol and bytes 16 to 19 the destination, which must
  // be the address we sent to.
  if (quoted[9] != IPPROTO_ICMP || GetAddress(quoted + 16) != target || echo[0] != kEchoRequest ||
      Get16(echo + 6) != sequence || (checkId && Get16(echo + 4) != id))
    return kNotOurs;
  return IcmpErrorStatus(type, icmp[1]);
}

int RawEchoAnswerStatus(const unsigned char* packet, std::size_t length, std::uint32_t target,
                        std::uint16_t id, std::uint16_t sequence) {
  const std::size_t header = IpHeaderLength(packet, length);
  if (header == 0) return kNotOurs;
  // Bytes 12 to 15 hold the sender's address. The identifier is checked because a raw socket also
  // receives answers meant for other programs.
  return EchoAnswerStatus(packet + header, length - header, GetAddress(packet + 12), target, id, sequence, true);
}

std::unique_ptr<IcmpEcho> MakeSocketIcmp() { return std::make_unique<SocketIcmp>(); }

}  // namespace plat
