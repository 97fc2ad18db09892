#include "platform/posix/channel_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace plat {
namespace {

long long SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr char kMagic[4] = {'M', 'C', 'W', '1'};
constexpr std::uint32_t kMaxCaption = 64 * 1024;
constexpr std::uint32_t kMaxMessages = 1u << 20;
constexpr size_t kMessageBytes = 4 + 8 + 8;
// A client writes its whole request right after connecting; one that stalls
// longer than this is dropped so that it can't hold our GUI thread.
constexpr int kRequestTimeoutMs = 5000;

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

void PutI64(std::string& out, std::int64_t value) {
  auto v = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint64_t GetLe(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

// Reads exactly n bytes from a non-blocking socket, waiting at most
// timeoutMs for each piece.
bool ReadFull(int fd, void* buffer, size_t n, int timeoutMs) {
  auto* p = static_cast<char*>(buffer);
  while (n > 0) {
    ssize_t got = recv(fd, p, n, 0);
    if (got > 0) {
      p += got;
      n -= size_t(got);
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, timeoutMs) <= 0) return false;
  }
  return true;
}

bool WriteAll(int fd, const void* data, size_t n) {
  auto* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t put = send(fd, p, n, MSG_NOSIGNAL);
    if (put > 0) {
      p += put;
      n -= size_t(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{fd, POLLOUT, 0};
      if (poll(&pfd, 1, kRequestTimeoutMs) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == geteuid();
}

// True when a live program accepts connections on the socket file.
bool Alive(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool alive = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return alive;
}

// Removes a socket file nobody listens on any more.
void RemoveStale(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path.c_str());
}

}  // namespace

std::string DefaultChannelFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
    return std::string(runtime) + "/mindcore-channel";
  return "/tmp/mindcore-channel-" + std::to_string(geteuid());
}

SocketChannel::SocketChannel(std::string folder) : folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

SocketChannel::~SocketChannel() {
  for (auto& [caption, listener] : listeners_) Close(listener);
}

bool SocketChannel::PrepareFolder(const std::string& folder, bool create) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || !create) return false;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (lstat(folder.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string SocketChannel::SocketPath(const std::string& caption) const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  if (folder_.size() + 1 + 2 * caption.size() < sizeof(sockaddr_un{}.sun_path)) {
    for (unsigned char c : caption) {
      name.push_back(kHex[c >> 4]);
      name.push_back(kHex[c & 15]);
    }
  } else {
    // Too long for a socket address: a hash stands for the caption. The
    // request carries the caption itself, so a clash is never misdelivered.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : caption) h = (h ^ c) * 1099511628211ull;
    name = "x";
    for (int i = 60; i >= 0; i -= 4) name.push_back(kHex[(h >> i) & 15]);
  }
  return folder_ + "/" + name;
}

bool SocketChannel::Listen(const std::string& caption) {
  if (caption.empty()) return false;
  auto found = listeners_.find(caption);
  if (found != listeners_.end()) {
    ++found->second.count;
    return true;
  }
  if (!PrepareFolder(folder_, true)) return false;
  Listener listener;
  listener.path = SocketPath(caption);
  sockaddr_un addr;
  if (!MakeAddress(listener.path, addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  auto* sa = reinterpret_cast<sockaddr*>(&addr);
  if (bind(fd, sa, sizeof addr) != 0) {
    // A socket file of a program that died is taken over; a live one is not.
    if (errno != EADDRINUSE || Alive(listener.path)) {
      close(fd);
      return false;
    }
    RemoveStale(listener.path);
    if (bind(fd, sa, sizeof addr) != 0) {
      close(fd);
      return false;
    }
  }
  struct stat st {};
  if (listen(fd, SOMAXCONN) != 0 || lstat(listener.path.c_str(), &st) != 0) {
    close(fd);
    return false;
  }
  listener.fd = fd;
  listener.count = 1;
  listener.dev = st.st_dev;
  listener.ino = st.st_ino;
  listeners_.emplace(caption, listener);
  if (watch_) watch_(fd, true);
  return true;
}

void SocketChannel::Unlisten(const std::string& caption) {
  auto found = listeners_.find(caption);
  if (found == listeners_.end() || --found->second.count > 0) return;
  Listener listener = found->second;
  listeners_.erase(found);
  Close(listener);
}

void SocketChannel::Close(Listener& listener) {
  if (listener.fd < 0) return;
  if (watch_) watch_(listener.fd, false);
  close(listener.fd);
  listener.fd = -1;
  // Only our own file: another program may have taken the name meanwhile.
  struct stat st {};
  if (lstat(listener.path.c_str(), &st) == 0 && st.st_dev == listener.dev &&
      st.st_ino == listener.ino)
    unlink(listener.path.c_str());
}

bool SocketChannel::IsListening(const std::string& caption) const {
  return listeners_.count(caption) != 0;
}

std::vector<int> SocketChannel::ListenerFds() const {
  std::vector<int> fds;
  for (const auto& [caption, listener] : listeners_) fds.push_back(listener.fd);
  return fds;
}

int SocketChannel::Poll(int timeoutMs) {
  std::vector<pollfd> fds;
  for (int fd : ListenerFds()) fds.push_back(pollfd{fd, POLLIN, 0});
  if (fds.empty()) {
    if (timeoutMs != 0) poll(nullptr, 0, timeoutMs < 0 ? 0 : timeoutMs);
    return 0;
  }
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return 0;
  int served = 0;
  for (const pollfd& p : fds)
    if (p.revents & POLLIN) served += ServeListener(p.fd);
  return served;
}

int SocketChannel::ServeListener(int fd) {
  int served = 0;
  for (;;) {
    // A handler may have closed this socket while we served the last request.
    std::vector<int> live = ListenerFds();
    if (std::find(live.begin(), live.end(), fd) == live.end()) break;
    int conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (conn < 0) {
      if (errno == EINTR) continue;
      break;
    }
    ServeConnection(conn);
    close(conn);
    ++served;
  }
  return served;
}

void SocketChannel::ServeConnection(int fd) {
  if (!SameUser(fd)) return;
  unsigned char head[8];
  if (!ReadFull(fd, head, sizeof head, kRequestTimeoutMs)) return;
  if (std::memcmp(head, kMagic, 4) != 0) return;
  auto captionLength = std::uint32_t(GetLe(head + 4, 4));
  if (captionLength > kMaxCaption) return;
  std::string caption(captionLength, '\0');
  if (captionLength && !ReadFull(fd, caption.data(), captionLength, kRequestTimeoutMs)) return;
  unsigned char countBytes[4];
  if (!ReadFull(fd, countBytes, 4, kRequestTimeoutMs)) return;
  auto count = std::uint32_t(GetLe(countBytes, 4));
  if (count > kMaxMessages) return;
  std::vector<unsigned char> body(size_t(count) * kMessageBytes);
  if (!body.empty() && !ReadFull(fd, body.data(), body.size(), kRequestTimeoutMs)) return;

  unsigned msg = 0;
  ChannelMessages messages;
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* p = body.data() + size_t(i) * kMessageBytes;
    unsigned m = unsigned(GetLe(p, 4));
    if (i == 0) msg = m;
    // One request carries one message number; a mixed one is malformed.
    if (m != msg) return;
    messages.emplace_back(std::intptr_t(std::int64_t(GetLe(p + 4, 8))),
                          std::intptr_t(std::int64_t(GetLe(p + 12, 8))));
  }
  bool taken = IsListening(caption) && (messages.empty() || Deliver(caption, msg, messages));
  unsigned char answer = taken ? 1 : 0;
  WriteAll(fd, &answer, 1);
}

bool SocketChannel::Deliver(const std::string& caption, unsigned msg,
                            const ChannelMessages& messages) {
  if (!delivery_) return false;
  for (const auto& [wParam, lParam] : messages)
    if (!delivery_(caption, msg, wParam, lParam)) return false;
  return true;
}

int SocketChannel::Connect(const std::string& caption) {
  if (caption.empty() || !PrepareFolder(folder_, false)) return -1;
  std::string path = SocketPath(caption);
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (errno == ECONNREFUSED) RemoveStale(path);
    close(fd);
    return -1;
  }
  return fd;
}

bool SocketChannel::WaitServing(int fd, short events, long long deadline) {
  for (;;) {
    std::vector<pollfd> fds{pollfd{fd, events, 0}};
    for (int l : ListenerFds()) fds.push_back(pollfd{l, POLLIN, 0});
    int wait = -1;
    if (deadline >= 0) {
      const long long left = deadline - SteadyMs();
      if (left <= 0) return false;
      wait = static_cast<int>(std::min<long long>(left, 1000000));
    }
    int rc = poll(fds.data(), fds.size(), wait);
    if (rc == 0) continue;
    if (rc < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fds[0].revents) return true;
    for (size_t i = 1; i < fds.size(); ++i)
      if (fds[i].revents & POLLIN) ServeListener(fds[i].fd);
  }
}

bool SocketChannel::Send(const std::string& caption, unsigned msg,
                         const ChannelMessages& messages) {
  if (IsListening(caption)) return Deliver(caption, msg, messages);
  if (messages.size() > kMaxMessages || caption.size() > kMaxCaption) return false;
  int fd = Connect(caption);
  if (fd < 0) return false;

  std::string request(kMagic, 4);
  PutU32(request, std::uint32_t(caption.size()));
  request += caption;
  PutU32(request, std::uint32_t(messages.size()));
  for (const auto& [wParam, lParam] : messages) {
    PutU32(request, msg);
    PutI64(request, wParam);
    PutI64(request, lParam);
  }

  // The receiver may itself be waiting on a send to us: keep serving while
  // the request goes out and while the answer is awaited.
  bool ok = fcntl(fd, F_SETFL, O_NONBLOCK) == 0;
  const long long deadline = sendLimitMs_ < 0 ? -1 : SteadyMs() + sendLimitMs_;
  size_t done = 0;
  while (ok && done < request.size()) {
    ssize_t put = send(fd, request.data() + done, request.size() - done, MSG_NOSIGNAL);
    if (put > 0) {
      done += size_t(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    ok = put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitServing(fd, POLLOUT, deadline);
  }
  unsigned char answer = 0;
  while (ok) {
    ssize_t got = recv(fd, &answer, 1, 0);
    if (got == 1) break;
    if (got < 0 && errno == EINTR) continue;
    ok = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitServing(fd, POLLIN, deadline);
  }
  close(fd);
  return ok && answer == 1;
}

bool SocketChannel::Exists(const std::string& caption) {
  return IsListening(caption) || Send(caption, 0, {});
}

}  // namespace plat
