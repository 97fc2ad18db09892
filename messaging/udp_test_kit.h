// A plain UDP socket of a test that stands for the peer of the Ai's UDP
// transport, and a port that is free now.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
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

// A UDP port nobody holds on 127.0.0.1 or 127.0.0.2 right now.
inline int FreePort() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at = Address("127.0.0.1", 0);
    ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t size = sizeof at;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
    const int port = ntohs(at.sin_port);
    const int other = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in second = Address("127.0.0.2", port);
    const bool free = ::bind(other, reinterpret_cast<sockaddr*>(&second), sizeof second) == 0;
    ::close(other);
    ::close(s);
    if (free) return port;
  }
  return 0;
}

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
