// The machine's real network for the programs: POSIX IPv4 datagram sockets,
// non-blocking once switched, and host look-ups through the system's
// resolver. Socket numbers are the system's descriptors. TCP servers go
// through TcpKit (platform/tcp_kit.h): the TCP calls here fail.
#pragma once

#include <string>

#include "platform/sockets.h"

namespace plat {

class PosixSockets : public Sockets {
 public:
  std::string HostName() override;
  std::string LocalAddress() override;
  std::string Resolve(const std::string& host) override;

  int OpenUdp(int port) override;
  bool SendUdp(int socket, const std::string& address, int port, const std::string& data) override;
  bool ReceiveUdp(int socket, std::string& data, std::string& fromAddress) override;
  int MakeUdp() override;
  bool BindUdp(int socket, const std::string& address, int port) override;
  int NonBlocking(int socket) override;
  int LastError() override;

  int ListenTcp(int, WindowId, unsigned) override { return 0; }
  bool ReadTcp(int, std::string&, int) override { return false; }
  bool WriteTcp(int, const std::string&) override { return false; }
  bool TcpConnected(int) override { return false; }

  void Close(int socket) override;
};

}  // namespace plat
