// The SIGBUS handler of guarded file maps (see map_guard.h).
#include "common/map_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <mutex>

namespace common {

namespace {

// One registered range. `begin` is written last when a range is registered and
// cleared first when it is released: the handler takes a slot whose begin is
// not 0 as whole.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<std::atomic<bool>*> lost{nullptr};
};

// Process-wide by necessity: the handler reaches nothing else (see map_guard.h).
struct Table {
  std::array<Slot, 64> slots;
  std::once_flag installed;
  bool handlerSet = false;       // written once, inside the call_once
  struct sigaction previous {};  // likewise
  std::uintptr_t pageSize = 4096;
};
Table table;

void PassOn(int sig, siginfo_t* info, void* context) {
  const struct sigaction& before = table.previous;
  if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
    before.sa_sigaction(sig, info, context);
    return;
  }
  if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler != nullptr) {
    before.sa_handler(sig);
    return;
  }
  // Not one of ours: the program ends as it would have without us.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(sig, &plain, nullptr);
  raise(sig);
}

void OnBusError(int sig, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& slot : table.slots) {
    const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    if (begin == 0 || at < begin) continue;
    const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
    if (at >= end) continue;
    const std::uintptr_t page = at & ~(table.pageSize - 1);
    // Zero pages from the lost one to the end of the range: the faulting read
    // is made again on them, and every later read there finds empty bytes.
    void* zeros = mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    if (zeros == MAP_FAILED) break;
    if (std::atomic<bool>* lost = slot.lost.load(std::memory_order_acquire)) lost->store(true, std::memory_order_relaxed);
    return;
  }
  PassOn(sig, info, context);
}

void Install() {
  const long page = sysconf(_SC_PAGESIZE);
  if (page > 0) table.pageSize = static_cast<std::uintptr_t>(page);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  sigemptyset(&action.sa_mask);
  // SA_NODEFER: the handler may leave by no other way than returning, and a
  // fault on another guarded map inside it must still reach it.
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  table.handlerSet = sigaction(SIGBUS, &action, &table.previous) == 0;
}

}  // namespace

bool MapGuard::Guard(const void* begin, std::size_t length, std::atomic<bool>* lost) {
  Release();
  std::call_once(table.installed, Install);
  if (!table.handlerSet || begin == nullptr || length == 0) return false;
  for (size_t i = 0; i < table.slots.size(); ++i) {
    Slot& slot = table.slots[i];
    bool free = false;
    if (!slot.taken.compare_exchange_strong(free, true)) continue;
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    slot.lost.store(lost, std::memory_order_release);
    slot.end.store(from + length, std::memory_order_release);
    slot.begin.store(from, std::memory_order_release);
    slot_ = static_cast<int>(i);
    return true;
  }
  return false;
}

void MapGuard::Release() {
  if (slot_ < 0) return;
  Slot& slot = table.slots[static_cast<size_t>(slot_)];
  slot.begin.store(0, std::memory_order_release);
  slot.end.store(0, std::memory_order_release);
  slot.lost.store(nullptr, std::memory_order_release);
  slot.taken.store(false, std::memory_order_release);
  slot_ = -1;
}

}  // namespace common
