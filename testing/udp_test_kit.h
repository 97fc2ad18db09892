// A plain UDP socket of a test that stands for the peer of the Ai's UDP
// transport, and a port kept for the test.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <string>

#include "gtest/gtest.h"
#include "mind/mind.h"

namespace udptest {

inline sockaddr_in Address(const std::string& ip, int port) {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, ip.c_str(), &at.sin_addr);
  return at;
}

// UDP on, sending and receiving, this Mind on `own`, its peer on `other`,
// one port; the transport restarts at the next DoUDP, as after the start-up.
inline void Configure(Mind& m, const std::string& own, const std::string& other, int port,
                      const std::string& ownPass, const std::string& peerPass) {
  Shell& sh = m.shell;
  sh.EnableUDP = 1;
  sh.UDPTXOn = 1;
  sh.UDPRXOn = 1;
  sh.ReceiveFromIp = own;
  sh.SendToIp = other;
  sh.UDPPort = std::to_string(port);
  sh.OwnPass = ownPass;
  sh.PeerPass = peerPass;
  m.msg.UDPStep = -1;
}

// A UDP port for the test's sockets on 127.0.0.1, .2 and .3, kept for the
// object's life. A port the system hands out (a bind to port 0), closed and
// bound again, can be given to another program's socket in between; this one
// lies outside the range the system hands out, so no socket gets it unasked,
// and a socket of the object's own on 127.0.0.254 claims it against the
// other tests that pick a port so. Port() is 0 when none was found.
class ClaimedPort {
 public:
  ClaimedPort() {
    // The system's range for ports handed out ("32768 60999" as a rule); the
    // port comes from below it, else from above it.
    int low = 32768, high = 60999;
    if (std::FILE* f = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
      if (std::fscanf(f, "%d %d", &low, &high) != 2) low = 32768, high = 60999;
      std::fclose(f);
    }
    int from = 1024, to = std::clamp(low, 1024, 65536) - 1;
    if (to - from < 1000) from = std::clamp(high, 1024, 65535) + 1, to = 65535;
    if (to - from < 1000) from = 1024, to = 65535;
    std::mt19937 pick{std::random_device{}()};
    for (int attempt = 0; attempt < 500 && port_ == 0; ++attempt) {
      const int port = std::uniform_int_distribution<int>(from, to)(pick);
      const int claim = Bound("127.0.0.254", port);
      if (claim < 0) continue;
      bool free = true;
      for (const char* ip : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
        const int probe = Bound(ip, port);
        free = free && probe >= 0;
        if (probe >= 0) ::close(probe);
      }
      if (free) {
        claim_ = claim;
        port_ = port;
      } else {
        ::close(claim);
      }
    }
  }
  ~ClaimedPort() {
    if (claim_ >= 0) ::close(claim_);
  }
  ClaimedPort(const ClaimedPort&) = delete;
  ClaimedPort& operator=(const ClaimedPort&) = delete;
  int Port() const { return port_; }

 private:
  // A UDP socket bound to ip:port; -1 when the bind fails.
  static int Bound(const std::string& ip, int port) {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const sockaddr_in at = Address(ip, port);
    if (s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) return s;
    if (s >= 0) ::close(s);
    return -1;
  }

  int claim_ = -1;
  int port_ = 0;
};

// True once a datagram waits for the Mind's next receive poll, on its
// receive socket or in the inbox its reader fills; waits up to waitMs.
inline bool DatagramWaiting(Mind& m, int waitMs) {
  // Each round's poll waits a millisecond for the socket: the rounds count
  // the time, so no clock is read.
  for (int waited = 0;; ++waited) {
    {
      std::lock_guard hold(m.msg.Inbox.lock);
      if (!m.msg.Inbox.items.empty()) return true;
    }
    pollfd p{m.msg.RXSocket, POLLIN, 0};
    if (::poll(&p, 1, waited < waitMs ? 1 : 0) > 0) return true;
    if (waited >= waitMs) return false;
  }
}

class Peer {
 public:
  Peer(const std::string& ip, int port) : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in at = Address(ip, port);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0) << ip << ":" << port;
  }
  ~Peer() { ::close(fd_); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // The next datagram, waiting up to waitMs; "" when none came.
  std::string Receive(int waitMs = 10000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return "";
    std::string data(65536, '\0');
    const ssize_t n = ::recv(fd_, data.data(), data.size(), 0);
    data.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return data;
  }
  void SendTo(const std::string& ip, int port, const std::string& data) {
    sockaddr_in to = Address(ip, port);
    EXPECT_EQ(::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(data.size()));
  }

 private:
  int fd_;
};

}  // namespace udptest
