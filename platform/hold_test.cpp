#include "platform/hold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace plat {
namespace {

using LockA = HoldLock<struct LockATag>;
using LockB = HoldLock<struct LockBTag>;

TEST(HoldTest, EachThreadCountsItsOwnDepthPerKindOfLock) {
  LockA a;
  LockB b;
  EXPECT_EQ(HoldsHeld(), 0);
  std::atomic<bool> workerHolds{false};
  int workerSawHolds = -1, workerSawDepth = -1;
  std::thread worker;
  {
    Hold outer(a);
    {
      Hold inner(a);  // recursive: the same thread takes it again
      Hold other(b);
      EXPECT_EQ(LockA::Depth(), 2);
      EXPECT_EQ(LockB::Depth(), 1);
      EXPECT_EQ(HoldsHeld(), 3);
      // Another thread counts none of these, and waits for the lock.
      worker = std::thread([&] {
        workerSawHolds = HoldsHeld();
        workerSawDepth = LockA::Depth();
        Hold hold(a);
        workerHolds = true;
        EXPECT_EQ(LockA::Depth(), 1);
        EXPECT_EQ(HoldsHeld(), 1);
      });
    }
    EXPECT_EQ(LockA::Depth(), 1);
    EXPECT_EQ(LockB::Depth(), 0);
    EXPECT_EQ(HoldsHeld(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(workerHolds);  // held once more still
  }
  worker.join();
  EXPECT_TRUE(workerHolds);
  EXPECT_EQ(workerSawHolds, 0);
  EXPECT_EQ(workerSawDepth, 0);
  EXPECT_EQ(LockA::Depth(), 0);
  EXPECT_EQ(HoldsHeld(), 0);
}

}  // namespace
}  // namespace plat
