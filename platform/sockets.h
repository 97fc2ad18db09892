// The network as the programs use it: the machine's name, host look-up, UDP
// datagrams and a TCP server whose notices come to a window.
//
// A host look-up goes on while its caller waits for it in steps (serving its
// windows meanwhile) and can be given up at any time: the caller keeps a
// time limit of its own on it.
//
// Sockets are numbered from 1; 0 is a failure (MakeUdp: -1). A TCP notice is a private
// message `msg` to the window given to ListenTcp, posted (Ui::Post) from
// whichever thread saw it: wParam the connection, lParam a TcpNotice.
//
// NoNetwork: look-ups find nothing and every socket fails to open.
// PosixSockets (platform/posix/udp_sockets.h) are the programs' real UDP
// sockets and look-ups.
// RecordingSockets keeps every send for tests and hands out what a test
// queues.
#pragma once

#include <cstdint>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace plat {

enum TcpNotice : int { kTcpAccept = 1, kTcpRead = 2, kTcpClose = 3 };

// A host look-up under way. Dropping it gives it up, ended or not: what the
// system still does for it then ends on its own and touches nothing of the
// caller's.
class HostLookUp {
 public:
  virtual ~HostLookUp() = default;
  // Waits up to waitMs (0: not at all) for the look-up to end; true once it
  // has.
  virtual bool Ended(int waitMs) = 0;
  // The dotted IPv4 address found; "" when the name was not found or the
  // look-up has not ended.
  virtual std::string Address() = 0;
};

// A look-up that ended as it began: with this address ("" for none).
class EndedLookUp : public HostLookUp {
 public:
  explicit EndedLookUp(std::string address = "") : address_(std::move(address)) {}
  bool Ended(int) override { return true; }
  std::string Address() override { return address_; }

 private:
  std::string address_;
};

class Sockets {
 public:
  virtual ~Sockets() = default;
  // This machine's name.
  virtual std::string HostName() = 0;
  // Starts looking up the dotted IPv4 address of a host name.
  virtual std::unique_ptr<HostLookUp> StartLookUp(const std::string& host) = 0;

  // A UDP socket bound to port (0: any port).
  virtual int OpenUdp(int port) = 0;
  virtual bool SendUdp(int socket, const std::string& address, int port, const std::string& data) = 0;
  // The next datagram that has come, without waiting; false when none.
  virtual bool ReceiveUdp(int socket, std::string& data, std::string& fromAddress) = 0;
  // Waits up to waitMs for a datagram to come to the socket; true when one
  // waits. Another thread may close the socket meanwhile: the wait then ends
  // by its time at the latest.
  virtual bool WaitUdp(int socket, int waitMs) = 0;

  // ---- UDP set up step by step, as the Ai's transport does it ----------
  // A new IPv4 datagram socket, not bound; -1 when none can be made.
  virtual int MakeUdp() = 0;
  // Binds it to a dotted IPv4 address and a port; false when that fails.
  virtual bool BindUdp(int socket, const std::string& address, int port) = 0;
  // Switches it to non-blocking mode: 0, or -1 when that fails.
  virtual int NonBlocking(int socket) = 0;
  // Asks for room for `wanted` bytes of datagrams waiting to be read on the
  // socket: the room the system gives (less when it caps it), or -1 when it
  // can't tell. Sockets that keep no such room give what is asked.
  virtual int ReceiveRoom(int socket, int wanted) { return socket < 0 ? -1 : wanted; }
  // The system's error number of the last socket call that failed (0: none).
  virtual int LastError() = 0;

  // A TCP server on port; its notices go to the window as described above.
  virtual int ListenTcp(int port, WindowId notify, unsigned msg) = 0;
  // What a connection has brought, waiting up to waitMs for the first byte.
  virtual bool ReadTcp(int connection, std::string& data, int waitMs) = 0;
  virtual bool WriteTcp(int connection, const std::string& data) = 0;
  virtual bool TcpConnected(int connection) = 0;

  // Closes a socket, server or connection; an unknown number is harmless.
  virtual void Close(int socket) = 0;
};

class NoNetwork : public Sockets {
 public:
  std::string HostName() override { return "localhost"; }
  std::unique_ptr<HostLookUp> StartLookUp(const std::string&) override { return std::make_unique<EndedLookUp>(); }
  int OpenUdp(int) override { return 0; }
  bool SendUdp(int, const std::string&, int, const std::string&) override { return false; }
  bool ReceiveUdp(int, std::string&, std::string&) override { return false; }
  bool WaitUdp(int, int) override { return false; }
  int MakeUdp() override { return -1; }
  bool BindUdp(int, const std::string&, int) override { return false; }
  int NonBlocking(int) override { return -1; }
  int LastError() override { return 0; }
  int ListenTcp(int, WindowId, unsigned) override { return 0; }
  bool ReadTcp(int, std::string&, int) override { return false; }
  bool WriteTcp(int, const std::string&) override { return false; }
  bool TcpConnected(int) override { return false; }
  void Close(int) override {}
};

// Calls from any thread. Sockets open on any port; sends are recorded;
// receives and reads come from what a test queues; a look-up ends at once
// with the address a test set, except for a silent host's, which never ends.
class RecordingSockets : public Sockets {
 public:
  std::string HostName() override;
  std::unique_ptr<HostLookUp> StartLookUp(const std::string& host) override;
  int OpenUdp(int port) override;
  bool SendUdp(int socket, const std::string& address, int port, const std::string& data) override;
  bool ReceiveUdp(int socket, std::string& data, std::string& fromAddress) override;
  bool WaitUdp(int socket, int waitMs) override;
  int MakeUdp() override;
  bool BindUdp(int socket, const std::string& address, int port) override;
  int NonBlocking(int) override { return 0; }
  int LastError() override { return 0; }
  int ListenTcp(int port, WindowId notify, unsigned msg) override;
  bool ReadTcp(int connection, std::string& data, int waitMs) override;
  bool WriteTcp(int connection, const std::string& data) override;
  bool TcpConnected(int connection) override;
  void Close(int socket) override;

  struct Datagram {
    int socket = 0;
    std::string address;
    int port = 0;
    std::string data;
  };
  // ---- What a test sets ----
  // This machine's name, and the address a look-up of it finds.
  void SetHost(const std::string& name, const std::string& address);
  void SetAddress(const std::string& host, const std::string& address);  // for look-ups
  // A look-up of this host never ends, as with a resolver that stays silent.
  void SetSilent(const std::string& host);
  void QueueUdp(int socket, const std::string& fromAddress, const std::string& data);
  void QueueTcp(int connection, const std::string& data);
  // ---- What a test reads ----
  std::vector<Datagram> Sent() const;    // UDP sends and TCP writes (port 0)
  int LookUps() const;                   // look-ups started
  bool IsOpen(int socket) const;
  size_t QueuedUdp(int socket) const;    // datagrams not received yet
  int PortOf(int socket) const;          // 0 when not open

 private:
  mutable std::mutex lock_;
  std::condition_variable queued_;  // a datagram queued or a socket closed
  std::string hostName_ = "testhost";
  std::map<std::string, std::string> addresses_;
  std::set<std::string> silent_;
  int lookUps_ = 0;
  std::map<int, int> open_;  // socket -> port
  int next_ = 1;
  std::map<int, std::deque<std::pair<std::string, std::string>>> incoming_;  // socket -> (from, data)
  std::vector<Datagram> sent_;
};

}  // namespace plat
