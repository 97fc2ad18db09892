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
// One SocketChannel belongs to one thread (the GUI thread of a program); its
// delivery callback runs on that thread.
#pragma once

#include <cstdint>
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
  // Told when a listening socket opens (true) and just before it closes
  // (false), so that an event loop can watch it.
  using Watch = std::function<void(int fd, bool open)>;

  explicit SocketChannel(std::string folder = DefaultChannelFolder());
  ~SocketChannel();
  SocketChannel(const SocketChannel&) = delete;
  SocketChannel& operator=(const SocketChannel&) = delete;

  const std::string& Folder() const { return folder_; }
  void SetDelivery(Delivery delivery) { delivery_ = std::move(delivery); }
  void SetWatch(Watch watch) { watch_ = std::move(watch); }
  // The longest a send waits for the receiver, in milliseconds (-1: no
  // limit); a send that runs past it fails.
  void SetSendLimit(int ms) { sendLimitMs_ = ms; }

  // Makes the caption reachable. Several windows of this program may share a
  // caption (counted). False when the caption is empty, the folder is not
  // safe, or a live program already listens under that caption.
  bool Listen(const std::string& caption);
  void Unlisten(const std::string& caption);
  bool IsListening(const std::string& caption) const;
  std::vector<int> ListenerFds() const;

  // Serves the requests waiting on the listening sockets; waits at most
  // timeoutMs (0: not at all, -1: no limit) for the first. Returns the number
  // of requests served.
  int Poll(int timeoutMs);
  // Serves the requests waiting on one listening socket (for an event loop
  // that watches the descriptors).
  int ServeListener(int fd);

  // True when some program of this user has a window with that caption.
  bool Exists(const std::string& caption);
  // Sends the messages to the window with that caption and returns when its
  // handler has taken all of them. False when no window has that caption;
  // nothing is sent then.
  bool Send(const std::string& caption, unsigned msg, const ChannelMessages& messages);

  // The socket file that stands for a caption.
  std::string SocketPath(const std::string& caption) const;
  // Checks the folder (creating it when missing): a real folder of this user
  // that nobody else may enter.
  static bool PrepareFolder(const std::string& folder, bool create);

 private:
  struct Listener {
    int fd = -1;
    int count = 0;
    std::string path;
    unsigned long long dev = 0, ino = 0;  // of the socket file we bound
  };

  int Connect(const std::string& caption);
  bool Deliver(const std::string& caption, unsigned msg, const ChannelMessages& messages);
  void ServeConnection(int fd);
  // Waits until fd is ready for `events`, serving our own listeners meanwhile;
  // false once the send limit has passed (deadline: steady milliseconds).
  bool WaitServing(int fd, short events, long long deadline);
  void Close(Listener& listener);

  std::string folder_;
  Delivery delivery_;
  Watch watch_;
  int sendLimitMs_ = -1;
  std::map<std::string, Listener> listeners_;
};

}  // namespace plat
