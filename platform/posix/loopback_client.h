// For tests: a plain blocking TCP client of 127.0.0.1, as a browser would
// connect to a server of the TCP kit.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace plat {

// A connected socket, or -1 when nobody listens on the port.
inline int ConnectLoopback(int port, const char* from = nullptr) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // From another loopback address (127.0.0.N) when asked: a visitor of its own.
  sockaddr_in own{};
  own.sin_family = AF_INET;
  if (from && (::inet_pton(AF_INET, from, &own.sin_addr) != 1 ||
               ::bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0)) {
    ::close(fd);
    return -1;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace plat
