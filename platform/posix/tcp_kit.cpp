/*
 * Runs a fixed table of non-blocking IPv4 TCP sockets, data sockets in the first slots and
 * listening ones after them, and hands out slot indexes in place of descriptors. Start sizes the
 * table and comes before Server and Accept, which fill free slots. A readiness event goes through
 * Notify, which disarms the slot before telling the window; reading, accepting or asking again
 * arms it once more. Events come from Poll or from an outside watcher kept in step through the
 * watch callbacks.
 */
#include "platform/tcp_kit.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace plat {

namespace {

constexpr int kPutWaitMs = 250;
constexpr int kPutTries = 12;
constexpr int kPutCalls = 10;

// Waits for the events on fd; the events seen, 0 on time-out.
short WaitFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = ::poll(&p, 1, ms);
  } while (r < 0 && errno == EINTR);
  return r > 0 ? p.revents : 0;
}

}  // namespace

TcpKit::~TcpKit() { Release(); }

// The result is at least 1 below zero, so a caller's test for a negative number holds even for
// error 0: 9 gives -9, 0 gives -1.
int TcpKit::Fail(int error) {
  lastError_ = error;
  return -std::max(1, error);
}

// An index out of range and a free slot both give null, so callers need one test. The pointer is
// good only until Release clears the table.
TcpKit::Entry* TcpKit::Find(int socket) {
  if (socket < 0 || socket >= static_cast<int>(entries_.size())) return nullptr;
  return entries_[socket].fd >= 0 ? &entries_[socket] : nullptr;
}

const TcpKit::Entry* TcpKit::Find(int socket) const {
  return const_cast<TcpKit*>(this)->Find(socket);
}

// Tells the watcher only of a change. A slot without a window stays unarmed, so Accept and GetData
// may arm it whether or not a notice was asked for.
void TcpKit::Arm(Entry& e, bool on) {
  bool was = e.armed;
  e.armed = on && e.window != 0;
  if (was != e.armed && watch_) watch_(e.fd, e.armed);
}

void TcpKit::ArmWrite(Entry& e, bool on) {
  bool was = e.writeArmed;
  e.writeArmed = on && e.writeWindow != 0;
  if (was != e.writeArmed && writeWatch_) writeWatch_(e.fd, e.writeArmed);
}

int TcpKit::Start(int dataSockets, int serverSockets) {
  if (started_) return Fail(EALREADY);
  entries_.assign(std::max(0, dataSockets) + std::max(0, serverSockets), Entry{});
  // The border between the two kinds: Start(2, 1) makes slots 0 and 1 data sockets and slot 2 a
  // listening one.
  dataCount_ = std::max(0, dataSockets);
  started_ = true;
  return 0;
}

void TcpKit::Release() {
  for (int i = 0; i < static_cast<int>(entries_.size()); ++i) Close(i);
  entries_.clear();
  dataCount_ = 0;
  started_ = false;
}

int TcpKit::Server(const std::string& host, int port, int backlog) {
  auto slot = std::find_if(entries_.begin() + dataCount_, entries_.end(),
                           [](const Entry& e) { return e.fd < 0; });
  if (!started_ || slot == entries_.end()) return Fail(EMFILE);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  if (!host.empty() && ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return Fail(EINVAL);
  if (port < 0 || port > 65535) return Fail(EINVAL);
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail(errno);
  int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, backlog) != 0) {
    // Kept before close, which may change errno.
    int error = errno;
    ::close(fd);
    return Fail(error);
  }
  *slot = Entry{};
  slot->fd = fd;
  slot->server = true;
  return static_cast<int>(slot - entries_.begin());
}

int TcpKit::LocalPort(int socket) const {
  const Entry* e = Find(socket);
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  // Reads the port back from the system, which picks a free one when Server was given port 0.
  if (!e || ::getsockname(e->fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
  return ntohs(addr.sin_port);
}

int TcpKit::AskNotice(WindowId w, int socket, unsigned msg) {
  Entry* e = Find(socket);
  if (!e || w == 0) return Fail(EBADF);
  e->window = w;
  e->msg = msg;
  Arm(*e, true);
  return 0;
}

void TcpKit::StopNotice(int socket) {
  if (Entry* e = Find(socket)) Arm(*e, false);
}

int TcpKit::AskWriteNotice(WindowId w, int socket, unsigned msg) {
  Entry* e = Find(socket);
  if (!e || e->server || w == 0) return Fail(EBADF);
  e->writeWindow = w;
  e->writeMsg = msg;
  ArmWrite(*e, true);
  return 0;
}

int TcpKit::Accept(int server) {
  Entry* s = Find(server);
  if (!s || !s->server) return Fail(EBADF);
  Arm(*s, true);  // the next pending connection is told again
  auto end = entries_.begin() + dataCount_;
  auto slot = std::find_if(entries_.begin(), end, [](const Entry& e) { return e.fd < 0; });
  // The slot is looked for before accept4, so with all data sockets taken the connection stays
  // queued for a later call.
  if (slot == end) {
    lastError_ = EMFILE;
    return kAllTaken;
  }
  int fd = ::accept4(s->fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return Fail(errno);
  *slot = Entry{};
  slot->fd = fd;
  return static_cast<int>(slot - entries_.begin());
}

std::string TcpKit::RemoteAddress(int socket) const {
  const Entry* e = Find(socket);
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (!e || ::getpeername(e->fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return "";
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
  return text;
}

bool TcpKit::AwaitData(int socket, int ms) {
  Entry* e = Find(socket);
  // A hang-up or an error also ends the wait as true, since poll reports them unasked; the GetData
  // that follows tells which it was.
  return e && !e->server && WaitFor(e->fd, POLLIN, ms) != 0;
}

int TcpKit::GetData(int socket, char* buffer, int room) {
  Entry* e = Find(socket);
  if (!e || e->server) return Fail(EBADF);
  if (room <= 0) return 0;
  ssize_t n;
  do {
    n = ::recv(e->fd, buffer, static_cast<size_t>(room), MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    Arm(*e, true);  // reading lets the next data be told
    return static_cast<int>(n);
  }
  // Not armed again here: a closed socket stays readable and would be told over and over.
  if (n == 0) return -1;  // closed: nothing more will come
  if (errno == EAGAIN || errno == EWOULDBLOCK) {
    Arm(*e, true);
    return 0;
  }
  int r = Fail(errno);
  return r == -1 ? -2 : r;  // -1 means closed
}

// Gathers pieces until room is full or pieceMs passes without one; each piece starts the wait
// anew. With room 4080, 4 bytes and then 11 within pieceMs give 15.
int TcpKit::Read(int socket, std::string& out, int room, int pieceMs) {
  out.assign(static_cast<size_t>(std::max(0, room)), '\0');
  int n = 0;
  int last = 0;
  while (n < room) {
    last = GetData(socket, out.data() + n, room - n);
    if (last < 0) break;
    n += last;
    if (n >= room || !AwaitData(socket, pieceMs)) break;
  }
  out.resize(static_cast<size_t>(n));
  // Bytes already read go before a close or error met after them. With none read, 0 means that
  // nothing came in time.
  return n > 0 ? n : std::min(last, 0);
}

long long TcpKit::Send(int socket, std::string_view data) {
  Entry* e = Find(socket);
  if (!e || e->server) return Fail(EBADF);
  if (data.empty()) return 0;
  for (;;) {
    // MSG_NOSIGNAL turns a write to a gone peer into an EPIPE error instead of a SIGPIPE, which by
    // default ends the process.
    ssize_t n = ::send(e->fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return static_cast<long long>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return Fail(errno);
  }
}

long long TcpKit::PutData(int socket, std::string_view data) {
  Entry* e = Find(socket);
  if (!e || e->server) return Fail(EBADF);
  size_t sent = 0;
  int failed = 0;
  // Counts only waits in a row without room, as bytes taken reset it: 12 waits of 250 ms give up
  // after about 3 seconds of standstill, while a slow but steady reader can keep the call going
  // longer.
  while (sent < data.size() && failed < kPutTries) {
    ssize_t n = ::send(e->fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      failed = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      int r = Fail(errno);
      // After a partial send the caller gets the count, and the error shows only in lastError_.
      return sent ? static_cast<long long>(sent) : r;
    }
    if (!(WaitFor(e->fd, POLLOUT, kPutWaitMs) & POLLOUT)) ++failed;
  }
  if (sent == 0 && !data.empty()) return Fail(ETIMEDOUT);
  return static_cast<long long>(sent);
}

long long TcpKit::Put(int socket, std::string_view data) {
  size_t sent = 0;
  long long last = 0;
  for (int call = 0; call < kPutCalls && sent < data.size(); ++call) {
    last = PutData(socket, data.substr(sent));
    // Returned even when earlier rounds sent bytes, so a negative result doesn't mean that nothing
    // went out.
    if (last < 0) return last;
    sent += static_cast<size_t>(last);
  }
  return static_cast<long long>(sent);
}

int TcpKit::Connected(int socket) {
  Entry* e = Find(socket);
  if (!e || e->server) return kBadIndex;
  short seen = WaitFor(e->fd, POLLIN | POLLOUT, 0);
  if ((seen & (POLLERR | POLLHUP)) || !(seen & POLLOUT)) return 0;
  // Readable means either data or the peer's close. Peeking at one byte tells them apart, and
  // leaves the data for GetData.
  if (seen & POLLIN) {
    char c;
    ssize_t n = ::recv(e->fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n <= 0) return 0;
  }
  return 1;
}

void TcpKit::Close(int socket) {
  Entry* e = Find(socket);
  if (!e) return;
  // Both watches go off before the descriptor is closed, since the system may give its number to
  // the next socket opened.
  Arm(*e, false);
  ArmWrite(*e, false);
  ::close(e->fd);
  *e = Entry{};
}

void TcpKit::Notify(int fd, bool write) {
  // Matching the armed flag too drops an event that arrives after its notice was switched off.
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [fd, write](const Entry& e) { return e.fd == fd && (write ? e.writeArmed : e.armed); });
  if (it == entries_.end()) return;
  WindowId w = write ? it->writeWindow : it->window;
  unsigned msg = write ? it->writeMsg : it->msg;
  // One notice until the program asks again (reads, accepts or asks to write).
  if (write) ArmWrite(*it, false);
  else Arm(*it, false);
  // Uses copies and comes last: the handler may close sockets or release the kit, after which the
  // slot can't be touched.
  if (notice_) notice_(w, msg);
}

void TcpKit::Readable(int fd) { Notify(fd, false); }
void TcpKit::Writable(int fd) { Notify(fd, true); }

std::vector<int> TcpKit::WatchedFds() const {
  std::vector<int> fds;
  for (const Entry& e : entries_)
    if (e.fd >= 0 && e.armed) fds.push_back(e.fd);
  return fds;
}

std::vector<int> TcpKit::WriteWatchedFds() const {
  std::vector<int> fds;
  for (const Entry& e : entries_)
    if (e.fd >= 0 && e.writeArmed) fds.push_back(e.fd);
  return fds;
}

int TcpKit::Poll(int timeoutMs) {
  int sent = 0;
  // One notice at a time: a handler may close and reopen sockets.
  for (int round = 0; round < 64; ++round) {
    // Built afresh each round from the slots still armed. Only the first round waits; the others
    // take what is ready already, and the limit of 64 ends the call even if handlers keep arming
    // their sockets again.
    std::vector<pollfd> fds;
    for (int fd : WatchedFds()) fds.push_back({fd, POLLIN, 0});
    for (int fd : WriteWatchedFds()) fds.push_back({fd, POLLOUT, 0});
    if (fds.empty()) break;
    int r = ::poll(fds.data(), fds.size(), round == 0 ? timeoutMs : 0);
    if (r <= 0) break;
    auto ready = std::find_if(fds.begin(), fds.end(), [](const pollfd& p) { return p.revents != 0; });
    if (ready == fds.end()) break;
    // A socket armed both ways has two entries here, so the event asked for, not the descriptor,
    // tells which notice is due.
    if (ready->events == POLLOUT) Writable(ready->fd);
    else Readable(ready->fd);
    ++sent;
  }
  return sent;
}

}  // namespace plat
