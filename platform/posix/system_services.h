// The real clock, random numbers and debug output of a program, the same
// under every window toolkit.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>

#include "platform/platform.h"

namespace plat {

// Local time of the machine.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
  std::int64_t Ticks() const override;
  void Sleep(int milliseconds) override;
};

// std::mt19937, seeded from the system unless Seed() is called; a seed gives
// the same numbers as the in-memory platform's generator.
class SystemRandom : public Random {
 public:
  SystemRandom();
  void Seed(std::uint32_t seed) override { gen_.seed(seed); }
  double Next() override { return static_cast<double>(gen_()) / 4294967296.0; }

 private:
  std::mt19937 gen_;
};

// True while an interface other than the loopback is up, running and has an
// IPv4 or IPv6 address: the machine's internet connection state.
bool HasNetworkLink();

// Trace lines go to standard error, as UTF-8.
class StderrDebugOut : public DebugOut {
 public:
  void Write(const std::string& line) override;
};

}  // namespace plat
