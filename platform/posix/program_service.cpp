#include "platform/posix/program_service.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/posix/child_start.h"

namespace plat {

namespace {

constexpr auto kRestartEvery = std::chrono::seconds(2);
// How long Stop() gives the program to end once its pipe has closed.
constexpr auto kEndWait = std::chrono::seconds(2);
constexpr int kBacklog = 64;
// Where the child keeps the end of the pipe that tells a failed exec.
constexpr int kErrorFd = 5;

// Closes every descriptor from `from` up: the program must hold no copy of
// the pipe's write end (it would never see it close) nor anything else of
// the Ai's. Closed outright, not marked: not every kernel keeps the mark
// close_range can set.
void CloseFrom(int from) {
  if (close_range(static_cast<unsigned>(from), ~0U, 0) == 0) return;
  const long limit = sysconf(_SC_OPEN_MAX);
  for (long fd = from; fd < (limit > 0 && limit < 65536 ? limit : 65536); ++fd) close(static_cast<int>(fd));
}

// The child's part, after the fork: only calls that are safe there.
[[noreturn]] void RunChild(const char* program, char* const* argv, int listenFd, int parentFd, int errorPipe) {
  ResetSignalsForExec();
  // Its own process group: a Ctrl-C meant for the Ai's terminal does not
  // reach it; the pipe ends it.
  setpgid(0, 0);
  // The error pipe goes to 5, the two handed over to 3 and 4 (through
  // copies above them: either may be 3 or 4 now), and everything else closes.
  const int errorCopy = fcntl(errorPipe, F_DUPFD_CLOEXEC, 10);
  const int listenCopy = fcntl(listenFd, F_DUPFD, 10);
  const int parentCopy = fcntl(parentFd, F_DUPFD, 10);
  if (errorCopy < 0 || listenCopy < 0 || parentCopy < 0 || dup2(listenCopy, ProgramService::kListenFd) < 0 ||
      dup2(parentCopy, ProgramService::kParentFd) < 0 || dup3(errorCopy, kErrorFd, O_CLOEXEC) < 0)
    ChildFailed(errorPipe);
  CloseFrom(kErrorFd + 1);
  execv(program, argv);
  ChildFailed(kErrorFd);
}

}  // namespace

ProgramService::ProgramService(std::string program, std::vector<std::string> arguments)
    : program_(std::move(program)), arguments_(std::move(arguments)) {}

ProgramService::~ProgramService() {
  Stop();
  if (listen_ >= 0) close(listen_);
}

bool ProgramService::Listen() {
  if (listen_ >= 0) return true;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, kBacklog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    return false;
  }
  listen_ = fd;
  port_ = ntohs(addr.sin_port);
  return true;
}

void ProgramService::Reap() {
  if (pid_ <= 0) return;
  int status = 0;
  const pid_t got = waitpid(pid_, &status, WNOHANG);
  if (got == 0) return;
  if (got == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == kCannotServe) given_up_ = true;
  pid_ = 0;
  if (parentWrite_ >= 0) close(parentWrite_);
  parentWrite_ = -1;
}

bool ProgramService::Spawn() {
  std::vector<std::string> words;
  words.push_back(program_);
  words.insert(words.end(), arguments_.begin(), arguments_.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int parentPipe[2], errorPipe[2];
  if (pipe2(parentPipe, O_CLOEXEC) != 0) return false;
  if (pipe2(errorPipe, O_CLOEXEC) != 0) {
    close(parentPipe[0]);
    close(parentPipe[1]);
    return false;
  }
  const pid_t child = fork();
  if (child == 0) RunChild(program_.c_str(), argv.data(), listen_, parentPipe[0], errorPipe[1]);
  close(parentPipe[0]);
  close(errorPipe[1]);
  if (child < 0) {
    close(parentPipe[1]);
    close(errorPipe[0]);
    return false;
  }
  // Nothing comes through the error pipe when the exec worked: it closed there.
  int failure = 0;
  ssize_t got;
  do {
    got = read(errorPipe[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(errorPipe[0]);
  if (got != 0) {
    close(parentPipe[1]);
    waitpid(child, nullptr, 0);
    return false;
  }
  pid_ = child;
  parentWrite_ = parentPipe[1];
  return true;
}

int ProgramService::Port() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!Listen()) return 0;
  Reap();
  if (given_up_) return 0;
  if (pid_ > 0) return port_;
  const auto now = std::chrono::steady_clock::now();
  if (started_ && now - lastStart_ < kRestartEvery) return port_;
  started_ = true;
  lastStart_ = now;
  if (!Spawn()) {
    // A program that can't be run at all is not tried again.
    given_up_ = true;
    return 0;
  }
  return port_;
}

pid_t ProgramService::Pid() {
  std::lock_guard<std::mutex> hold(lock_);
  Reap();
  return pid_;
}

void ProgramService::Stop() {
  std::lock_guard<std::mutex> hold(lock_);
  if (parentWrite_ >= 0) close(parentWrite_);
  parentWrite_ = -1;
  if (pid_ > 0) {
    const auto until = std::chrono::steady_clock::now() + kEndWait;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  pid_ = 0;
  given_up_ = false;
  started_ = false;
}

}  // namespace plat
