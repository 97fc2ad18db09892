// The machine's real network for the programs: POSIX IPv4 datagram sockets,
// non-blocking once switched, and host look-ups through the system's
// resolver. Socket numbers are the system's descriptors. TCP servers go
// through TcpKit (platform/tcp_kit.h): the TCP calls here fail.
//
// The system's look-up can't be stopped once it runs, so each runs on a
// thread of its own that shares its state with the caller: a caller that
// gives up drops its share, and the thread ends when the system answers,
// keeping nothing else alive, also once the program is ending. At most
// kLookUpsMax such threads run at once; a look-up past that finds nothing.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/sockets.h"

namespace plat {

class PosixSockets : public Sockets {
 public:
  static constexpr int kLookUpsMax = 8;

  std::string HostName() override;
  std::unique_ptr<HostLookUp> StartLookUp(const std::string& host) override;

  int OpenUdp(int port) override;
  bool SendUdp(int socket, const std::string& address, int port, const std::string& data) override;
  bool ReceiveUdp(int socket, std::string& data, std::string& fromAddress) override;
  bool WaitUdp(int socket, int waitMs) override;
  int MakeUdp() override;
  bool BindUdp(int socket, const std::string& address, int port) override;
  int NonBlocking(int socket) override;
  int ReceiveRoom(int socket, int wanted) override;
  int LastError() override;

  int ListenTcp(int, WindowId, unsigned) override { return 0; }
  bool ReadTcp(int, std::string&, int) override { return false; }
  bool WriteTcp(int, const std::string&) override { return false; }
  bool TcpConnected(int) override { return false; }

  void Close(int socket) override;

 private:
  // Look-up threads running, this object's or left behind by its callers;
  // shared with them, so that a thread may end after this object.
  std::shared_ptr<std::atomic<int>> lookUpsRunning_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace plat
