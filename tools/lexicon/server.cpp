/*
 * Serves the dictionary pages over HTTP from a single thread, with one poll loop over non-blocking
 * sockets. Each visitor is a Client that gathers input until its request head is whole or too
 * long, gets one answer and is closed. Pages are built inside the loop, so a slow one holds up the
 * other visitors. Serve runs until endFd reports an event or polling fails, and leaves both
 * descriptors it was given open for the caller.
 */
#include "tools/lexicon/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "tools/lexicon/pages.h"

namespace lexicon {

namespace {

using Clock = std::chrono::steady_clock;

struct Client {
  int fd = -1;
  std::string in;
  std::string out;
  size_t sent = 0;
  bool answering = false;
  // Set once at accept and never extended, so a visitor that trickles bytes cannot keep its place.
  Clock::time_point deadline;
};

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Where a request head ends (after its blank line), npos while it has not.
size_t HeadEnd(const std::string& text) {
  const size_t crlf = text.find("\r\n\r\n");
  const size_t lf = text.find("\n\n");
  if (crlf == std::string::npos && lf == std::string::npos) return std::string::npos;
  if (crlf == std::string::npos) return lf + 2;
  if (lf == std::string::npos) return crlf + 4;
  // Both kinds of blank line are accepted and the earlier one ends the head.
  return std::min(crlf + 4, lf + 2);
}

void StartAnswer(const WordNet& wn, Client& c) {
  const size_t end = HeadEnd(c.in);
  // No head end here means the input grew too long, hence the 400.
  c.out = end == std::string::npos ? BadRequest() : Answer(wn, std::string_view(c.in).substr(0, end));
  c.in.clear();
  c.in.shrink_to_fit();
  c.answering = true;
}

// Reads what has come; false when the connection is done with.
bool ReadSome(const WordNet& wn, Client& c) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.in.append(buffer, static_cast<size_t>(n));
    if (HeadEnd(c.in) != std::string::npos || c.in.size() > kRequestMax) {
      // npos is the largest size_t, so this also holds when no blank line has come. A head that
      // ends at byte 9000 loses its blank line in the cut, and StartAnswer refuses it.
      if (HeadEnd(c.in) > kRequestMax) c.in.resize(kRequestMax + 1);
      StartAnswer(wn, c);
      return true;
    }
  }
}

// Sends what it can; false when the answer is out (or can't be sent).
bool WriteSome(Client& c) {
  while (c.sent < c.out.size()) {
    const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    c.sent += static_cast<size_t>(n);
  }
  shutdown(c.fd, SHUT_WR);
  return false;
}

void Accept(int listenFd, std::vector<Client>& clients) {
  // Needs a non-blocking listening socket, or accept4 would block once the queue is empty.
  // Visitors beyond kClients stay in the kernel's queue.
  while (clients.size() < static_cast<size_t>(kClients)) {
    const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    Client c;
    c.fd = fd;
    c.deadline = Clock::now() + std::chrono::seconds(kClientSeconds);
    clients.push_back(std::move(c));
  }
}

}  // namespace

int ListenOnLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, kClients) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int PortOf(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_family != AF_INET) return 0;
  return ntohs(addr.sin_port);
}

bool OnLoopback(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  return getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 && addr.sin_family == AF_INET &&
         addr.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

bool Serve(const WordNet& wn, int listenFd, int endFd) {
  if (!SetNonBlocking(listenFd)) return false;
  std::vector<Client> clients;
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    // Slot 0 is the end signal, slot 1 the listening socket, slot i + 2 client i. An endFd of -1
    // is ignored by poll, so Serve then has no end signal.
    fds.push_back({endFd, POLLIN, 0});
    // When full, no events are asked for; otherwise a waiting connection would make poll return at
    // once, over and over.
    fds.push_back({listenFd, static_cast<short>(clients.size() < static_cast<size_t>(kClients) ? POLLIN : 0), 0});
    auto next = Clock::now() + std::chrono::seconds(kClientSeconds);
    for (const Client& c : clients) {
      fds.push_back({c.fd, static_cast<short>(c.answering ? POLLOUT : POLLIN), 0});
      next = std::min(next, c.deadline);
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    // The cast cuts off fractions, so 1 ms is added: with 0.6 ms left, a wait of 0 would spin
    // until the deadline.
    const int ready = poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait) + 1));
    // After EINTR every revents is still 0, so the round only checks deadlines.
    if (ready < 0 && errno != EINTR) return false;
    if (fds[0].revents != 0) break;
    const auto now = Clock::now();
    std::vector<Client> kept;
    for (size_t i = 0; i < clients.size(); ++i) {
      Client& c = clients[i];
      const short got = fds[i + 2].revents;
      bool open = true;
      if (got & (POLLERR | POLLNVAL)) {
        open = false;
      } else if (c.answering && (got & (POLLOUT | POLLHUP))) {
        open = WriteSome(c);
      } else if (!c.answering && (got & (POLLIN | POLLHUP))) {
        // A finished head is answered at once, without another poll; WriteSome returns true only
        // when the socket is full or the send was interrupted.
        open = ReadSome(wn, c) && (!c.answering || WriteSome(c));
      }
      if (open && now >= c.deadline) open = false;
      if (open) {
        kept.push_back(std::move(c));
      } else {
        close(c.fd);
      }
    }
    clients = std::move(kept);
    // Accepted only after the loop above, so that clients and fds keep matching indexes.
    if (fds[1].revents & POLLIN) Accept(listenFd, clients);
  }
  for (Client& c : clients) close(c.fd);
  return true;
}

}  // namespace lexicon
