/*
 * Checks the system-backed random numbers and clock: the first against the in-memory generator
 * under an equal seed, the second against the C library's local time.
 */
#include "platform/posix/system_services.h"

#include <gtest/gtest.h>
#include <time.h>

#include "platform/memory/memory.h"

namespace plat {
namespace {

TEST(SystemServicesTest, SeededRandomMatchesTheMemoryPlatform) {
  SystemRandom real;
  SeededRandom memory;
  real.Seed(42);
  memory.Seed(42);
  for (int i = 0; i < 100; ++i) {
    double a = real.Next();
    EXPECT_EQ(a, memory.Next());
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 1.0);
  }
  // Both generators have made 100 draws by now, so this compares how each turns a draw into a
  // range.
  EXPECT_EQ(real.Between(1, 6), memory.Between(1, 6));
}

TEST(SystemServicesTest, ClockReadsLocalTime) {
  SystemClock clock;
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  DateTime t = clock.Now();
  EXPECT_EQ(t.year, local.tm_year + 1900);
  EXPECT_EQ(t.weekday, local.tm_wday);
  EXPECT_GE(t.millisecond, 0);
  EXPECT_LT(t.millisecond, 1000);
  std::int64_t before = clock.Ticks();
  clock.Sleep(2);
  EXPECT_GE(clock.Ticks(), before + 2);
}

}  // namespace
}  // namespace plat
