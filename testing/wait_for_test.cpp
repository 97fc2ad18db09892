/*
 * Tries the waiting helpers with a condition set by another thread, with one that the pump itself
 * makes true, and with one that cannot hold. The last test changes the process environment and
 * unsets the variable again at its end.
 */
#include "testing/wait_for.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(WaitFor, HoldsOnceAnotherThreadMakesItTrue) {
  std::atomic<int> count{0};
  std::jthread writer([&] {
    for (int i = 0; i < 5; ++i) count.fetch_add(1);
  });
  EXPECT_TRUE(testkit::WaitFor([&] { return count.load() == 5; }));
}

TEST(WaitFor, PumpsBetweenPollsAndFailsWithWhatItLastSaw) {
  int pumped = 0;
  EXPECT_TRUE(testkit::WaitForPumping([&] { ++pumped; }, [&] { return pumped == 3; }));
  // Zero seconds and a condition that stays false bring out the failure text without a long wait.
  const testing::AssertionResult failed =
      testkit::WaitForWithin(0, [] {}, [] { return false; }, [] { return std::string("3 lines"); });
  EXPECT_FALSE(failed);
  EXPECT_STREQ("the condition did not hold within 0 s; last seen: 3 lines", failed.message());
}

TEST(WaitFor, FactorComesFromTheEnvironmentWithinBounds) {
  const struct {
    const char* value;
    int factor;
  } cases[] = {{nullptr, 1}, {"3", 3}, {"0", 1}, {"-4", 1}, {"junk", 1}, {"1000", 100}};
  for (const auto& c : cases) {
    if (c.value)
      setenv("MINDCORE_TEST_WAIT_FACTOR", c.value, 1);
    else
      unsetenv("MINDCORE_TEST_WAIT_FACTOR");
    // The factor has to follow each change of the variable: 1000 is cut to 100, giving 12000
    // seconds.
    EXPECT_EQ(c.factor, testkit::WaitFactor()) << (c.value ? c.value : "unset");
    EXPECT_EQ(120 * c.factor, testkit::WaitSeconds());
  }
  unsetenv("MINDCORE_TEST_WAIT_FACTOR");
}

}  // namespace
