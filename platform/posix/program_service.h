// The local service as a program of its own, the Ai's child.
//
// The Ai makes the listening socket itself (127.0.0.1, a port the system
// picks) and hands it to the program as descriptor 3, so the port is known
// at once, is never lost between a check and a bind, and stays the same when
// the program is started again: connections made while it starts wait in the
// socket's queue. Descriptor 4 is the read end of a pipe whose write end only
// the Ai holds: when the Ai ends, however it ends, the program sees the pipe
// close and ends too. Two Ais on one machine each have their own port.
//
// The program is started again when it has ended (killed, crashed), at most
// once every two seconds; one that ends with kCannotServe (its data is
// missing) is not started again until Stop().
#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/local_service.h"

namespace plat {

class ProgramService : public LocalService {
 public:
  // The program's exit code when it can never serve.
  static constexpr int kCannotServe = 2;
  // The descriptors the program gets.
  static constexpr int kListenFd = 3;
  static constexpr int kParentFd = 4;

  // `program` (a path) runs with `arguments` after its own name.
  ProgramService(std::string program, std::vector<std::string> arguments);
  ~ProgramService() override;
  ProgramService(const ProgramService&) = delete;
  ProgramService& operator=(const ProgramService&) = delete;

  int Port() override;
  void Stop() override;
  // The running program's process id, 0 when none.
  pid_t Pid();

 private:
  bool Listen();
  bool Spawn();
  void Reap();

  std::mutex lock_;
  std::string program_;
  std::vector<std::string> arguments_;
  int listen_ = -1;
  int port_ = 0;
  int parentWrite_ = -1;
  pid_t pid_ = 0;
  bool given_up_ = false;
  std::chrono::steady_clock::time_point lastStart_{};
  bool started_ = false;
};

}  // namespace plat
