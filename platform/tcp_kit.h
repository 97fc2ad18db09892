// A small TCP server kit over POSIX sockets: listening sockets and data
// sockets reached by index, reads that wait a little for each piece, writes
// that retry while the peer is slow, and notices to a window as private
// messages when a connection is pending or data has arrived.
//
// Notices: a socket asked for a notice gets one message when it becomes
// readable (a pending connection, arrived data, or the peer's close); the
// next comes only after the program has accepted from it or read from it,
// so a socket left unread never floods its window. A socket asked for a
// write notice gets one message when it can take more bytes. The event loop
// tells the kit which descriptors are ready: the Qt loop watches them (Watch
// and WriteWatch), the in-memory loop of the tests calls Poll().
//
// One kit belongs to one thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace plat {

class TcpKit {
 public:
  // Hands the message to the window's handler.
  using Notice = std::function<void(WindowId, unsigned msg)>;
  // Told when a descriptor should be watched for reading (true) and when it
  // should not any more (false; always before it is closed).
  using Watch = std::function<void(int fd, bool on)>;

  static constexpr int kAllTaken = -17;  // every data socket is in use
  static constexpr int kBadIndex = -2;

  TcpKit() = default;
  ~TcpKit();
  TcpKit(const TcpKit&) = delete;
  TcpKit& operator=(const TcpKit&) = delete;

  void SetNotice(Notice notice) { notice_ = std::move(notice); }
  void SetWatch(Watch watch) { watch_ = std::move(watch); }
  // The same for watching a descriptor for room to write.
  void SetWriteWatch(Watch watch) { writeWatch_ = std::move(watch); }

  // Makes room for that many data and listening sockets: 0, or negative when
  // the kit is already started.
  int Start(int dataSockets, int serverSockets);
  // Closes every socket and ends the kit's use.
  void Release();

  // Listens on the port of the given address ("" for every local address).
  // Returns the socket's index (after the data sockets) or a negative error.
  int Server(const std::string& host, int port, int backlog);
  // The port a listening socket is bound to (its own choice for port 0).
  int LocalPort(int socket) const;
  // Asks for `msg` to the window whenever the socket has an event.
  int AskNotice(WindowId w, int socket, unsigned msg);
  // No more read notices for the socket until the next AskNotice.
  void StopNotice(int socket);
  // Asks for one `msg` to the window when the socket can take more bytes.
  int AskWriteNotice(WindowId w, int socket, unsigned msg);
  // Takes a pending connection: its data socket index, or a negative error
  // (kAllTaken when every data socket is in use).
  int Accept(int server);
  // The remote address of a data socket, dotted decimal.
  std::string RemoteAddress(int socket) const;

  // True when data is waiting or arrives within ms milliseconds.
  bool AwaitData(int socket, int ms);
  // Reads what has arrived, at most `room` bytes: the count, 0 when nothing
  // is there, -1 when the peer has closed, another negative number on error.
  int GetData(int socket, char* buffer, int room);
  // What has arrived, then each further piece that comes within pieceMs,
  // until `room` bytes, no more pieces or the peer's close: the byte count, or
  // negative when nothing could be read.
  int Read(int socket, std::string& out, int room, int pieceMs);

  // Sends what the socket takes now, without waiting: the bytes taken (0
  // when it has no room), negative when the peer has gone.
  long long Send(int socket, std::string_view data);
  // Sends bytes; when the peer takes none for 250 ms that is a failed try,
  // and 12 failed tries in a row end it. Returns the bytes taken, or negative
  // when none could be sent.
  long long PutData(int socket, std::string_view data);
  // Sends a whole buffer, calling PutData up to 10 times for the part not yet
  // taken. Returns the bytes sent, or negative when the last try failed.
  long long Put(int socket, std::string_view data);

  // 1 while the peer is there, 0 when it has gone, negative for a bad index.
  int Connected(int socket);
  void Close(int socket);
  // The error number of the last call that failed.
  int LastError() const { return lastError_; }

  // The event loop saw fd readable: sends the notice when one is due.
  void Readable(int fd);
  // The event loop saw fd writable: sends the write notice when one is due.
  void Writable(int fd);
  // Waits at most timeoutMs for a watched descriptor to become ready and
  // sends the notices due; returns how many were sent.
  int Poll(int timeoutMs);
  // The descriptors being watched now for reading, and for writing.
  std::vector<int> WatchedFds() const;
  std::vector<int> WriteWatchedFds() const;

 private:
  struct Entry {
    int fd = -1;
    bool server = false;
    WindowId window = 0;
    unsigned msg = 0;
    bool armed = false;  // a notice is due at the next readable event
    WindowId writeWindow = 0;
    unsigned writeMsg = 0;
    bool writeArmed = false;  // a notice is due when the socket can be written
  };

  Entry* Find(int socket);
  const Entry* Find(int socket) const;
  void Arm(Entry& e, bool on);
  void ArmWrite(Entry& e, bool on);
  void Notify(int fd, bool write);
  int Fail(int error);

  std::vector<Entry> entries_;  // data sockets first, then listening ones
  int dataCount_ = 0;
  bool started_ = false;
  int lastError_ = 0;
  Notice notice_;
  Watch watch_;
  Watch writeWatch_;
};

}  // namespace plat
