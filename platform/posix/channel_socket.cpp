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

constexpr char kMagic[4] = {'M', 'C', 'W', '1'};
constexpr std::uint32_t kMaxCaption = 64 * 1024;
constexpr std::uint32_t kMaxMessages = 1u << 20;
constexpr size_t kMessageBytes = 4 + 8 + 8;
// A client writes its whole request right after connecting; one whose
// request is not whole this long after it connected is dropped.
constexpr int kRequestTimeoutMs = 5000;
// Clients whose requests are not whole yet; a further one drops the oldest.
constexpr size_t kMaxClients = 64;
// The longest a send waits for its receiver, connect included, unless the
// program sets its own limit: a stalled window never freezes the sender.
constexpr int kDefaultSendLimitMs = 2000;
// A receiver whose queue of connections is full is asked again this often.
constexpr int kConnectRetryMs = 10;
constexpr size_t kReadPiece = 64 * 1024;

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

// The bytes a request still lacks: 0 when it is whole, -1 when it is
// malformed (a wrong start or a length over its cap).
long long Missing(const std::string& request) {
  const auto* p = reinterpret_cast<const unsigned char*>(request.data());
  const size_t have = request.size();
  if (have < 8) return static_cast<long long>(8 - have);
  if (std::memcmp(p, kMagic, 4) != 0) return -1;
  const auto captionLength = std::uint32_t(GetLe(p + 4, 4));
  if (captionLength > kMaxCaption) return -1;
  const size_t countAt = 8 + size_t(captionLength);
  if (have < countAt + 4) return static_cast<long long>(countAt + 4 - have);
  const auto count = std::uint32_t(GetLe(p + countAt, 4));
  if (count > kMaxMessages) return -1;
  const size_t whole = countAt + 4 + size_t(count) * kMessageBytes;
  return have >= whole ? 0 : static_cast<long long>(whole - have);
}

bool SameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
  return cred.uid == geteuid();
}

// True when a live program listens on the socket file. Asked without
// waiting: a program whose queue of connections is full is alive too.
bool Alive(const std::string& path) {
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  int rc;
  do {
    rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  } while (rc != 0 && errno == EINTR);
  const bool alive = rc == 0 || errno == EAGAIN || errno == EINPROGRESS;
  close(fd);
  return alive;
}

constexpr std::uint64_t kHashStart = 1469598103934665603ull, kHashFactor = 1099511628211ull;

std::string Hex16(std::uint64_t h) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 60; i >= 0; i -= 4) text.push_back(kHex[(h >> i) & 15]);
  return text;
}

// A name no other channel, here or in another program, stages under at
// the same time: it mixes the process, the channel and the count.
std::string StagingName(const void* channel, unsigned count) {
  std::uint64_t h = kHashStart;
  for (std::uint64_t part : {std::uint64_t(getpid()), std::uint64_t(reinterpret_cast<std::uintptr_t>(channel)),
                             std::uint64_t(count)})
    h = (h ^ part) * kHashFactor;
  return "t" + Hex16(h);
}

// Removes a socket file nobody listens on any more, while it is still the
// one seen as `seen`.
void RemoveStale(const std::string& path, const struct stat& seen) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == seen.st_dev &&
      st.st_ino == seen.st_ino)
    unlink(path.c_str());
}

}  // namespace

std::string DefaultChannelFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime && *runtime && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
    return std::string(runtime) + "/mindcore-channel";
  return "/tmp/mindcore-channel-" + std::to_string(geteuid());
}

SocketChannel::SocketChannel(std::string folder)
    : folder_(std::move(folder)), requestLimitMs_(kRequestTimeoutMs), sendLimitMs_(kDefaultSendLimitMs) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

SocketChannel::~SocketChannel() {
  while (!clients_.empty()) DropClient(clients_.front().fd);
  for (auto& [caption, listener] : listeners_) Close(listener);
}

bool SocketChannel::PrepareFolder(const std::string& folder, bool create) {
  return FolderProblem(folder, create).empty();
}

std::string SocketChannel::FolderProblem(const std::string& folder, bool create) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || !create) return "the folder " + folder + ": " + std::strerror(errno);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      return "the folder " + folder + " can't be made: " + std::strerror(errno);
    if (lstat(folder.c_str(), &st) != 0) return "the folder " + folder + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
  if (st.st_uid != geteuid())
    return "the folder " + folder + " belongs to user " + std::to_string(st.st_uid) + ", not to this user (" +
           std::to_string(geteuid()) + ")";
  if ((st.st_mode & 077) != 0) return "the folder " + folder + " is open to other users";
  return "";
}

std::string SocketChannel::Problem(const std::string& caption) const {
  auto found = problems_.find(caption);
  return found == problems_.end() ? std::string() : found->second;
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
    std::uint64_t h = kHashStart;
    for (unsigned char c : caption) h = (h ^ c) * kHashFactor;
    name = "x" + Hex16(h);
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
  std::string& problem = problems_[caption];
  problem = FolderProblem(folder_, true);
  if (!problem.empty()) return false;
  Listener listener;
  listener.path = SocketPath(caption);
  sockaddr_un addr;
  if (!MakeAddress(listener.path, addr)) {
    problem = "the socket name " + listener.path + " is too long";
    return false;
  }
  // The socket is bound and listening under a name of its own before it
  // takes the caption's name: a sender never finds the caption's file
  // without a listener behind it (it would take it for a dead program's).
  const std::string staging = folder_ + "/." + StagingName(this, ++staged_);
  sockaddr_un stagingAddr;
  if (!MakeAddress(staging, stagingAddr)) {
    problem = "the socket name " + staging + " is too long";
    return false;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    problem = std::string("no socket: ") + std::strerror(errno);
    return false;
  }
  unlink(staging.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&stagingAddr), sizeof stagingAddr) != 0 || listen(fd, SOMAXCONN) != 0) {
    problem = std::string("the socket can't listen: ") + std::strerror(errno);
    close(fd);
    unlink(staging.c_str());
    return false;
  }
  // link() takes the name only when nobody has it; a file of a program that
  // died is taken over, a live one is not.
  int rc = link(staging.c_str(), listener.path.c_str());
  struct stat seen {};
  if (rc != 0 && errno == EEXIST && lstat(listener.path.c_str(), &seen) == 0 && !Alive(listener.path)) {
    RemoveStale(listener.path, seen);
    rc = link(staging.c_str(), listener.path.c_str());
  }
  const int linkError = rc == 0 ? 0 : errno;
  unlink(staging.c_str());
  struct stat st {};
  if (rc != 0 || lstat(listener.path.c_str(), &st) != 0) {
    problem = rc != 0 && linkError == EEXIST ? "another running program has a window of this title"
                                              : std::string("the socket can't be bound: ") + std::strerror(linkError);
    close(fd);
    return false;
  }
  problems_.erase(caption);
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
  DropLateClients();
  std::vector<pollfd> fds;
  for (int fd : ServedFds()) fds.push_back(pollfd{fd, POLLIN, 0});
  if (fds.empty()) {
    if (timeoutMs != 0) poll(nullptr, 0, timeoutMs < 0 ? 0 : timeoutMs);
    return 0;
  }
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return 0;
  int served = 0;
  for (const pollfd& p : fds)
    if (p.revents != 0) served += ServeListener(p.fd);
  return served;
}

std::vector<int> SocketChannel::ServedFds() const {
  std::vector<int> fds = ListenerFds();
  for (const Client& client : clients_) fds.push_back(client.fd);
  return fds;
}

std::int64_t SocketChannel::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int SocketChannel::ServeListener(int fd) {
  DropLateClients();
  for (const Client& client : clients_)
    if (client.fd == fd) return ServeClient(fd);
  return Accept(fd);
}

int SocketChannel::Accept(int fd) {
  int served = 0;
  // Bounded: clients that keep connecting can't hold us here.
  for (size_t taken = 0; taken < 2 * kMaxClients; ++taken) {
    // A handler may have closed this socket while we served the last request.
    std::vector<int> live = ListenerFds();
    if (std::find(live.begin(), live.end(), fd) == live.end()) break;
    int conn = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (conn < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!SameUser(conn)) {
      close(conn);
      continue;
    }
    if (clients_.size() >= kMaxClients) DropClient(clients_.front().fd);
    clients_.push_back(Client{conn, {}, Now() + requestLimitMs_});
    if (watch_) watch_(conn, true);
    served += ServeClient(conn);
  }
  return served;
}

int SocketChannel::ServeClient(int fd) {
  auto it = std::find_if(clients_.begin(), clients_.end(), [fd](const Client& c) { return c.fd == fd; });
  if (it == clients_.end()) return 0;
  for (;;) {
    const long long missing = Missing(it->data);
    if (missing < 0) {
      DropClient(fd);
      return 0;
    }
    if (missing == 0) break;
    char piece[kReadPiece];
    const ssize_t got = recv(fd, piece, std::min<size_t>(size_t(missing), sizeof piece), 0);
    if (got > 0) {
      it->data.append(piece, size_t(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The rest comes later; a client past its time is dropped.
      if (Now() > it->deadline) DropClient(fd);
      return 0;
    }
    DropClient(fd);
    return 0;
  }
  // Whole: out of the waiting clients before the handler runs, since the
  // handler may serve the channel again.
  std::string request = std::move(it->data);
  clients_.erase(it);
  if (watch_) watch_(fd, false);
  Answer(fd, request);
  close(fd);
  return 1;
}

void SocketChannel::Answer(int fd, const std::string& request) {
  const auto* p = reinterpret_cast<const unsigned char*>(request.data());
  const auto captionLength = std::uint32_t(GetLe(p + 4, 4));
  std::string caption(request, 8, captionLength);
  const size_t countAt = 8 + size_t(captionLength);
  const auto count = std::uint32_t(GetLe(p + countAt, 4));
  const unsigned char* body = p + countAt + 4;
  unsigned msg = 0;
  ChannelMessages messages;
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* at = body + size_t(i) * kMessageBytes;
    unsigned m = unsigned(GetLe(at, 4));
    if (i == 0) msg = m;
    // One request carries one message number; a mixed one is malformed.
    if (m != msg) return;
    messages.emplace_back(std::intptr_t(std::int64_t(GetLe(at + 4, 8))),
                          std::intptr_t(std::int64_t(GetLe(at + 12, 8))));
  }
  bool taken = IsListening(caption) && (messages.empty() || Deliver(caption, msg, messages));
  // One byte into a fresh connection: it never has to wait.
  const unsigned char answer = taken ? 1 : 0;
  while (send(fd, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
  }
}

void SocketChannel::DropClient(int fd) {
  auto it = std::find_if(clients_.begin(), clients_.end(), [fd](const Client& c) { return c.fd == fd; });
  if (it == clients_.end()) return;
  clients_.erase(it);
  if (watch_) watch_(fd, false);
  close(fd);
}

void SocketChannel::DropLateClients() {
  const std::int64_t now = Now();
  std::vector<int> late;
  for (const Client& client : clients_)
    if (now > client.deadline) late.push_back(client.fd);
  for (int fd : late) DropClient(fd);
}

bool SocketChannel::Deliver(const std::string& caption, unsigned msg,
                            const ChannelMessages& messages) {
  if (!delivery_) return false;
  for (const auto& [wParam, lParam] : messages)
    if (!delivery_(caption, msg, wParam, lParam)) return false;
  return true;
}

int SocketChannel::Connect(const std::string& caption, std::int64_t deadline) {
  if (caption.empty() || !PrepareFolder(folder_, false)) return -1;
  std::string path = SocketPath(caption);
  sockaddr_un addr;
  if (!MakeAddress(path, addr)) return -1;
  // Never blocks: a receiver that does not take its connections costs the
  // sender no more than its time limit.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  for (;;) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (errno == EINTR) continue;
    if (errno == EINPROGRESS) {
      int error = 0;
      socklen_t len = sizeof error;
      if (WaitServing(fd, POLLOUT, deadline) && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 &&
          error == 0)
        return fd;
      break;
    }
    // The receiver's queue is full: asked again until the time runs out.
    // A refused sender leaves the file alone: by the time it could remove
    // it, a new window may have taken the name (the next window of that
    // name takes a dead program's file over).
    if (errno != EAGAIN) break;
    const std::int64_t now = Now();
    if (deadline >= 0 && now >= deadline) break;
    const std::int64_t retry = now + kConnectRetryMs;
    WaitServing(-1, 0, deadline < 0 ? retry : std::min(deadline, retry));
  }
  close(fd);
  return -1;
}

bool SocketChannel::WaitServing(int fd, short events, std::int64_t deadline) {
  for (;;) {
    DropLateClients();
    // fd -1 is left out of the poll: the wait is for the deadline alone.
    std::vector<pollfd> fds{pollfd{fd, events, 0}};
    for (int l : ServedFds()) fds.push_back(pollfd{l, POLLIN, 0});
    // Wake for the send limit and for the first client whose time runs out.
    std::int64_t wake = deadline;
    for (const Client& client : clients_) wake = wake < 0 ? client.deadline : std::min(wake, client.deadline);
    int wait = -1;
    if (wake >= 0) wait = static_cast<int>(std::clamp<std::int64_t>(wake - Now(), 0, 1000000));
    if (deadline >= 0 && Now() >= deadline) return fd < 0;
    int rc = poll(fds.data(), fds.size(), wait);
    if (rc == 0) continue;
    if (rc < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (fd >= 0 && fds[0].revents) return true;
    for (size_t i = 1; i < fds.size(); ++i)
      if (fds[i].revents != 0) ServeListener(fds[i].fd);
  }
}

std::string SocketChannel::Request(const std::string& caption, unsigned msg, const ChannelMessages& messages) {
  std::string request(kMagic, 4);
  PutU32(request, std::uint32_t(caption.size()));
  request += caption;
  PutU32(request, std::uint32_t(messages.size()));
  for (const auto& [wParam, lParam] : messages) {
    PutU32(request, msg);
    PutI64(request, wParam);
    PutI64(request, lParam);
  }
  return request;
}

bool SocketChannel::Send(const std::string& caption, unsigned msg,
                         const ChannelMessages& messages) {
  if (IsListening(caption)) return Deliver(caption, msg, messages);
  if (messages.size() > kMaxMessages || caption.size() > kMaxCaption) return false;
  // The time limit covers the connect, the request and the answer.
  const std::int64_t deadline = sendLimitMs_ < 0 ? -1 : Now() + sendLimitMs_;
  int fd = Connect(caption, deadline);
  if (fd < 0) return false;

  const std::string request = Request(caption, msg, messages);

  // The receiver may itself be waiting on a send to us: keep serving while
  // the request goes out and while the answer is awaited.
  bool ok = true;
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
