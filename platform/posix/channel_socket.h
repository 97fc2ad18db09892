// The window-message channel between programs: each top-level window with a
// caption listens on a Unix domain socket named for that caption, in a folder
// only this user can enter. A send connects to the socket of the caption,
// hands over the whole burst of messages and waits until the receiving
// program's handler has taken every one of them.
//
// While a sender waits it keeps serving requests made to its own sockets, so
// two programs that send to each other at the same time never deadlock.
//
// Wire format (little-endian): a request is "MCW1", the caption length (u32)
// and bytes, the message count (u32), then per message msg (u32), wParam (i64)
// and lParam (i64). The answer is one byte: 1 when a window took the
// messages, 0 when the program has no window with that caption.
//
// A client is served without waiting on it: what it has sent is kept until
// its request is whole, so one slow or silent client never holds the thread.
// A request must be whole within a time limit from its connection, else the
// client is dropped; at most a fixed number of clients wait at once (the
// oldest goes first).
//
// One SocketChannel belongs to one thread (the GUI thread of a program); its
// delivery callback runs on that thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plat {

using ChannelMessages = std::vector<std::pair<std::intptr_t, std::intptr_t>>;

// The folder of the channel's sockets: $XDG_RUNTIME_DIR/mindcore-channel when
// that variable names a folder, else /tmp/mindcore-channel-<uid>.
std::string DefaultChannelFolder();

class SocketChannel {
 public:
  // Hands one message to the window with that caption; false when this
  // program has no such window (any more).
  using Delivery = std::function<bool(const std::string& caption, unsigned msg,
                                      std::intptr_t wParam, std::intptr_t lParam)>;
  // Told when a listening socket or a client's connection opens (true) and
  // just before it closes (false), so that an event loop can watch it and
  // call ServeListener when it is readable.
  using Watch = std::function<void(int fd, bool open)>;
  // Milliseconds of a steady clock.
  using Clock = std::function<std::int64_t()>;

  explicit SocketChannel(std::string folder = DefaultChannelFolder());
  ~SocketChannel();
  SocketChannel(const SocketChannel&) = delete;
  SocketChannel& operator=(const SocketChannel&) = delete;

  const std::string& Folder() const { return folder_; }
  void SetDelivery(Delivery delivery) { delivery_ = std::move(delivery); }
  void SetWatch(Watch watch) { watch_ = std::move(watch); }
  // The longest a send waits for the receiver, its connect included, in
  // milliseconds (-1: no limit; 2000 unless set); a send that runs past it
  // fails.
  void SetSendLimit(int ms) { sendLimitMs_ = ms; }
  // The clock of the request time limit (tests set their own).
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  // The time a client has from its connection to a whole request.
  void SetRequestLimit(int ms) { requestLimitMs_ = ms; }
  // The clients whose requests are not whole yet.
  size_t WaitingClients() const { return clients_.size(); }

  // Makes the caption reachable. Several windows of this program may share a
  // caption (counted). False when the caption is empty, the folder is not
  // safe, or a live program already listens under that caption; Problem()
  // then says why.
  bool Listen(const std::string& caption);
  // Why the last Listen of that caption failed; "" after one that worked.
  std::string Problem(const std::string& caption) const;
  void Unlisten(const std::string& caption);
  bool IsListening(const std::string& caption) const;
  std::vector<int> ListenerFds() const;

  // Serves the requests waiting on the listening sockets; waits at most
  // timeoutMs (0: not at all, -1: no limit) for the first. Returns the number
  // of requests served.
  int Poll(int timeoutMs);
  // Serves what is waiting on one watched descriptor, a listening socket or
  // a client's connection (for an event loop that watches the descriptors).
  int ServeListener(int fd);

  // True when some program of this user has a window with that caption.
  bool Exists(const std::string& caption);
  // Sends the messages to the window with that caption and returns when its
  // handler has taken all of them. False when no window has that caption;
  // nothing is sent then.
  bool Send(const std::string& caption, unsigned msg, const ChannelMessages& messages);

  // The bytes a sender writes for the messages to a caption.
  static std::string Request(const std::string& caption, unsigned msg, const ChannelMessages& messages);
  // The socket file that stands for a caption.
  std::string SocketPath(const std::string& caption) const;
  // Checks the folder (creating it when missing): a real folder of this user
  // that nobody else may enter.
  static bool PrepareFolder(const std::string& folder, bool create);
  // The same check; "" when the folder serves, else what is wrong with it.
  static std::string FolderProblem(const std::string& folder, bool create);

 private:
  struct Listener {
    int fd = -1;
    int count = 0;
    std::string path;
    unsigned long long dev = 0, ino = 0;  // of the socket file we bound
  };

  // A connection whose request is not whole yet.
  struct Client {
    int fd = -1;
    std::string data;
    std::int64_t deadline = 0;
  };

  // A connection to the caption's socket, made within the deadline (Now()
  // milliseconds, -1: none); -1 when none could be made.
  int Connect(const std::string& caption, std::int64_t deadline);
  bool Deliver(const std::string& caption, unsigned msg, const ChannelMessages& messages);
  // Accepts the connections waiting on a listener.
  int Accept(int fd);
  // Reads what a client has sent; a whole request is answered and the client
  // closed. Returns 1 when a request was served.
  int ServeClient(int fd);
  void Answer(int fd, const std::string& request);
  void DropClient(int fd);
  void DropLateClients();
  std::int64_t Now() const;
  // Our listeners and clients: what a wait serves.
  std::vector<int> ServedFds() const;
  // Waits until fd is ready for `events`, serving our own listeners and
  // clients meanwhile; false once `deadline` (Now() milliseconds, -1: none)
  // has passed. With fd -1 it waits, serving, until the deadline and is true.
  bool WaitServing(int fd, short events, std::int64_t deadline);
  void Close(Listener& listener);

  std::string folder_;
  Delivery delivery_;
  Watch watch_;
  Clock clock_;
  int requestLimitMs_;
  int sendLimitMs_;
  unsigned staged_ = 0;  // names of sockets not yet published
  std::map<std::string, Listener> listeners_;
  std::map<std::string, std::string> problems_;
  std::deque<Client> clients_;
};

}  // namespace plat
