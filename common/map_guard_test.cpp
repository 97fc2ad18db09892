// The SIGBUS guard of file maps: a read of a map whose file was cut short is
// caught inside a guarded range and passed on everywhere else; the table of
// ranges runs out and gives released slots again.
#include "common/map_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

// A file of two pages, mapped read-only and then cut to nothing: a read of
// either page of the map faults.
class CutMap {
 public:
  CutMap() : page_(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))) {
    char name[] = "/tmp/map_guard_XXXXXX";
    fd_ = ::mkstemp(name);
    ::unlink(name);
    const std::string bytes(2 * page_, 'x');
    if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return;
    void* at = ::mmap(nullptr, 2 * page_, PROT_READ, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED || ::ftruncate(fd_, 0) != 0) return;
    map_ = static_cast<const char*>(at);
  }
  ~CutMap() {
    if (map_) ::munmap(const_cast<char*>(map_), 2 * page_);
    if (fd_ >= 0) ::close(fd_);
  }
  CutMap(const CutMap&) = delete;
  CutMap& operator=(const CutMap&) = delete;

  bool Made() const { return map_ != nullptr; }
  const char* Begin() const { return map_; }
  std::size_t Size() const { return 2 * page_; }
  std::size_t Page() const { return page_; }
  // A byte of the map, read as a guarded reader reads it: the flag is
  // tested after the read.
  char Read(std::size_t at) const {
    const char c = *static_cast<const volatile char*>(map_ + at);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return c;
  }

 private:
  std::size_t page_;
  int fd_ = -1;
  const char* map_ = nullptr;
};

TEST(MapGuard, AFaultInsideAGuardedRangeReadsZerosAndSetsItsFlag) {
  CutMap map;
  ASSERT_TRUE(map.Made());
  std::atomic<bool> lost{false};
  common::MapGuard guard;
  ASSERT_TRUE(guard.Guard(map.Begin(), map.Size(), &lost));
  EXPECT_EQ(map.Read(map.Page() + 10), 0);
  EXPECT_TRUE(lost);
  // The page before the lost one faults on its own, and is laid over too.
  lost = false;
  EXPECT_EQ(map.Read(0), 0);
  EXPECT_TRUE(lost);
  guard.Release();
  EXPECT_FALSE(guard.Guarding());
}

// In a child process of its own (death tests run anew): the test's own
// SIGBUS handler, which ends the child with 7, or none; then a read of a cut
// map that the guard's table does not cover.
enum class Unguarded { kAnotherMapGuarded, kRangeReleased, kPastTheGuardedRange };

[[noreturn]] void ReadUnguarded(Unguarded how, bool ownHandler) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = ownHandler ? [](int) { ::_exit(7); } : SIG_DFL;
  ::sigaction(SIGBUS, &action, nullptr);
  CutMap map, other;
  std::atomic<bool> lost{false};
  common::MapGuard guard;
  switch (how) {
    case Unguarded::kAnotherMapGuarded: guard.Guard(other.Begin(), other.Size(), &lost); break;
    case Unguarded::kRangeReleased:
      guard.Guard(map.Begin(), map.Size(), &lost);
      guard.Release();
      break;
    case Unguarded::kPastTheGuardedRange: guard.Guard(map.Begin(), map.Page(), &lost); break;
  }
  map.Read(map.Size() - 1);
  // Not reached when the fault was passed on.
  ::_exit(lost ? 3 : 0);
}

TEST(MapGuard, AFaultOutsideEveryGuardedRangeGoesToTheHandlerBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (Unguarded how : {Unguarded::kAnotherMapGuarded, Unguarded::kRangeReleased, Unguarded::kPastTheGuardedRange}) {
    SCOPED_TRACE(static_cast<int>(how));
    EXPECT_EXIT(ReadUnguarded(how, true), ::testing::ExitedWithCode(7), "");
    EXPECT_EXIT(ReadUnguarded(how, false), ::testing::KilledBySignal(SIGBUS), "");
  }
}

TEST(MapGuard, TheSlotsRunOutAndAReleasedSlotServesAgain) {
  CutMap map;
  ASSERT_TRUE(map.Made());
  // Ranges that never fault fill the table.
  static const char area[64] = {};
  std::atomic<bool> fillerLost{false};
  std::vector<std::unique_ptr<common::MapGuard>> guards;
  for (int i = 0; i < 1000; ++i) {
    auto guard = std::make_unique<common::MapGuard>();
    if (!guard->Guard(area + i % 64, 1, &fillerLost)) break;
    guards.push_back(std::move(guard));
  }
  ASSERT_FALSE(guards.empty());
  ASSERT_LT(guards.size(), 1000u);
  // Full: a new range is not guarded.
  std::atomic<bool> lost{false};
  common::MapGuard guard;
  EXPECT_FALSE(guard.Guard(map.Begin(), map.Size(), &lost));
  EXPECT_FALSE(guard.Guarding());
  // One slot given back serves the new range, again and again: guarding
  // anew lets go of the range before.
  guards.erase(guards.begin() + static_cast<long>(guards.size() / 2));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(guard.Guard(map.Begin(), map.Size(), &lost)) << i;
  EXPECT_EQ(map.Read(map.Page()), 0);
  EXPECT_TRUE(lost);
  EXPECT_FALSE(fillerLost);
  // Still full for any other range.
  common::MapGuard another;
  EXPECT_FALSE(another.Guard(area, 1, &fillerLost));
}

}  // namespace
