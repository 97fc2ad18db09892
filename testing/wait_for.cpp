/*
 * Repeats a pumping step until a condition holds or a deadline passes, and returns a gtest result
 * that says what was last seen. WaitFor sleeps as its step and hands over to WaitForPumping, which
 * adds the default limit and calls WaitForWithin.
 */
#include "testing/wait_for.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testkit {

int WaitFactor() {
  const char* text = std::getenv("MINDCORE_TEST_WAIT_FACTOR");
  if (!text) return 1;
  const int factor = std::atoi(text);
  // Keeps the factor between 1 and 100: "500" gives 100, and "abc" gives 1 because atoi makes it
  // 0.
  return factor < 1 ? 1 : factor > 100 ? 100 : factor;
}

int WaitSeconds() { return 120 * WaitFactor(); }

testing::AssertionResult WaitForWithin(int seconds, const std::function<void()>& pump,
                                       const std::function<bool()>& done, const std::function<std::string()>& seen) {
  // The deadline only ends a wait that would otherwise hang the suite: it is
  // real time by nature, no rule of the program.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // The condition is checked before the clock, so one that already holds succeeds even with a
  // limit of 0 seconds.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) {
      testing::AssertionResult failure = testing::AssertionFailure();
      failure << "the condition did not hold within " << seconds << " s";
      if (seen) failure << "; last seen: " << seen();
      return failure;
    }
    pump();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult WaitForPumping(const std::function<void()>& pump, const std::function<bool()>& done,
                                        const std::function<std::string()>& seen) {
  return WaitForWithin(WaitSeconds(), pump, done, seen);
}

testing::AssertionResult WaitFor(const std::function<bool()>& done, const std::function<std::string()>& seen) {
  return WaitForPumping([] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, done, seen);
}

}  // namespace testkit
