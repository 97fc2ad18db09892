// Reading a file through a shared map while another program may cut the file
// short. A read of a mapped page that lies past the file's end raises SIGBUS,
// which would end the program; checking the file's size before every read
// costs a system call each time, more than the read itself.
//
// Instead the range of each such map is registered here, and one handler of
// SIGBUS, installed for the whole process at the first registration, serves
// them all: a fault inside a registered range lays zero pages over the range
// from the faulting page to its end (an anonymous private map, read-only, so
// the faulting read and every later read there find empty bytes) and sets the
// owner's flag. The owner tests its flag after a read and treats the read as
// lost; it then opens the file anew, which maps it again as it now is. A
// fault outside every registered range goes to the handler that was there
// before (the default one ends the program as it would have).
//
// Why process-wide state: a signal handler can reach nothing else. The table
// of ranges is a fixed array of slots whose every member is atomic, so the
// handler reads it without a lock on any thread; registration claims a free
// slot with a compare-and-swap. The flag itself belongs to the owner (the
// cell store), which keeps all its other state. Two threads reading the same
// map and faulting together both lay the same zero pages and set the same
// flag: harmless. Unregistering must not race with reads of the range (the
// owner unmaps it then anyway); the cell store's hold sees to that.
//
// A reader orders its flag test after its read of the map with
// std::atomic_signal_fence (the handler runs on the reading thread).
#pragma once

#include <atomic>
#include <cstddef>

namespace common {

class MapGuard {
 public:
  MapGuard() = default;
  ~MapGuard() { Release(); }
  MapGuard(const MapGuard&) = delete;
  MapGuard& operator=(const MapGuard&) = delete;

  // Registers [begin, begin + length), a read-only map, with `lost` set when
  // a read in it faults. Releases an earlier range first. False when the
  // handler can't be installed or every slot is taken: reads there are then
  // unguarded.
  bool Guard(const void* begin, std::size_t length, std::atomic<bool>* lost);
  // Takes the range out of the table (before it is unmapped).
  void Release();
  bool Guarding() const { return slot_ >= 0; }

 private:
  int slot_ = -1;
};

}  // namespace common
