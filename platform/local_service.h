// A companion program the Ai keeps running while it runs: it serves pages on
// 127.0.0.1 (the dictionary's look-up and search pages) on a port the Ai
// holds for it.
//
// ProgramService (platform/posix/program_service.h) is the real one.
// FixedService, for tests, answers a port a test sets and starts nothing.
#pragma once

#include <atomic>

namespace plat {

class LocalService {
 public:
  virtual ~LocalService() = default;
  // The port on 127.0.0.1 where the service answers. The program is started
  // first when it does not run, and started again when it has ended. 0 when
  // it can't run. Any thread may call it.
  virtual int Port() = 0;
  // Ends the program; a later Port() starts it again.
  virtual void Stop() = 0;
};

class FixedService : public LocalService {
 public:
  int Port() override {
    ++asked;
    return port;
  }
  void Stop() override { ++stopped; }

  std::atomic<int> port{0};
  std::atomic<int> asked{0};
  std::atomic<int> stopped{0};
};

}  // namespace plat
