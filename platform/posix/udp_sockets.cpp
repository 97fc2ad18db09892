#include "platform/posix/udp_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The largest datagram IPv4 carries.
constexpr size_t kDatagramMax = 65536;

// Errors are kept per thread, as the system keeps errno.
thread_local int lastError = 0;

bool Failed() {
  lastError = errno;
  return false;
}

bool MakeAddress(const std::string& address, int port, sockaddr_in& to) {
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  return ::inet_pton(AF_INET, address.c_str(), &to.sin_addr) == 1;
}

}  // namespace

std::string PosixSockets::HostName() {
  char name[257] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

namespace {

// The dotted IPv4 address of a host name through the system's resolver; ""
// when not found. It may take as long as the system's resolver takes.
std::string Resolve(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return "";
  char text[INET_ADDRSTRLEN] = {};
  const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
  ::freeaddrinfo(found);
  return ok ? text : "";
}

// What a look-up's thread and its caller share; the last to let go of it
// frees it.
struct LookUpState {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;       // guarded by lock
  std::string address;     // guarded by lock
};

class ThreadLookUp : public HostLookUp {
 public:
  explicit ThreadLookUp(std::shared_ptr<LookUpState> state) : state_(std::move(state)) {}
  bool Ended(int waitMs) override {
    std::unique_lock hold(state_->lock);
    return state_->ended.wait_for(hold, std::chrono::milliseconds(std::max(0, waitMs)),
                                  [this] { return state_->done; });
  }
  std::string Address() override {
    std::lock_guard hold(state_->lock);
    return state_->address;
  }

 private:
  std::shared_ptr<LookUpState> state_;
};

}  // namespace

std::unique_ptr<HostLookUp> PosixSockets::StartLookUp(const std::string& host) {
  if (host.empty()) return std::make_unique<EndedLookUp>();
  // Threads that the resolver keeps waiting pile up no further than this.
  if (lookUpsRunning_->fetch_add(1) >= kLookUpsMax) {
    lookUpsRunning_->fetch_sub(1);
    return std::make_unique<EndedLookUp>();
  }
  auto state = std::make_shared<LookUpState>();
  // The thread holds only shares of its own: the name, the state and the
  // count, none of which ends before it.
  auto run = [host, state, running = lookUpsRunning_] {
    std::string address = Resolve(host);
    {
      std::lock_guard hold(state->lock);
      state->address = std::move(address);
      state->done = true;
    }
    state->ended.notify_all();
    running->fetch_sub(1);
  };
  try {
    std::thread(std::move(run)).detach();
  } catch (const std::system_error&) {
    lookUpsRunning_->fetch_sub(1);
    return std::make_unique<EndedLookUp>();
  }
  return std::make_unique<ThreadLookUp>(std::move(state));
}

int PosixSockets::OpenUdp(int port) {
  const int s = MakeUdp();
  if (s < 0) return 0;
  if (!BindUdp(s, "0.0.0.0", port)) {
    Close(s);
    return 0;
  }
  return s;
}

int PosixSockets::MakeUdp() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (s < 0) lastError = errno;
  return s < 0 ? -1 : s;
}

bool PosixSockets::BindUdp(int socket, const std::string& address, int port) {
  sockaddr_in at;
  if (!MakeAddress(address, port, at)) {
    lastError = EINVAL;
    return false;
  }
  if (::bind(socket, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) return Failed();
  return true;
}

int PosixSockets::NonBlocking(int socket) {
  const int flags = ::fcntl(socket, F_GETFL);
  if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) {
    lastError = errno;
    return -1;
  }
  return 0;
}

int PosixSockets::ReceiveRoom(int socket, int wanted) {
  if (socket < 0) return -1;
  // Past the system's usual cap where the program may go past it, else up
  // to that cap.
  if (::setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &wanted, sizeof wanted) != 0 &&
      ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &wanted, sizeof wanted) != 0) {
    lastError = errno;
  }
  int got = 0;
  socklen_t size = sizeof got;
  if (::getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &got, &size) != 0) {
    lastError = errno;
    return -1;
  }
  // The system reports twice the room given: the other half is for its own
  // bookkeeping of each datagram.
  return got / 2;
}

int PosixSockets::LastError() { return lastError; }

bool PosixSockets::SendUdp(int socket, const std::string& address, int port, const std::string& data) {
  sockaddr_in to;
  if (socket < 0 || !MakeAddress(address, port, to)) {
    lastError = socket < 0 ? EBADF : EINVAL;
    return false;
  }
  const ssize_t n = ::sendto(socket, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT,
                             reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (n < 0) return Failed();
  return static_cast<size_t>(n) == data.size();
}

bool PosixSockets::ReceiveUdp(int socket, std::string& data, std::string& fromAddress) {
  data.clear();
  fromAddress.clear();
  if (socket < 0) return false;
  // The next datagram's length first, then the datagram straight into the
  // caller's text: a burst of small ones is read without making room for
  // the largest possible one each time.
  const ssize_t length = ::recv(socket, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  if (length < 0) return Failed();
  data.resize(std::min(static_cast<size_t>(length), kDatagramMax));
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t n =
      ::recvfrom(socket, data.data(), data.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &size);
  if (n < 0) {
    data.clear();
    return Failed();
  }
  data.resize(static_cast<size_t>(n));
  char text[INET_ADDRSTRLEN] = {};
  if (::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)) fromAddress = text;
  return true;
}

bool PosixSockets::WaitUdp(int socket, int waitMs) {
  if (socket < 0) return false;
  pollfd p{socket, POLLIN, 0};
  return ::poll(&p, 1, std::max(0, waitMs)) > 0 && (p.revents & POLLIN) != 0;
}

void PosixSockets::Close(int socket) {
  if (socket >= 0) ::close(socket);
}

}  // namespace plat
