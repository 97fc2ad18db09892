// The flat table of cell words: linear probing, deletion by moving the
// following slots of the run back.
#include "braindb/word_index.h"

#include <algorithm>

namespace {

// The size of the smallest table that has slots. It must be a power of two, because slot positions
// are found with a mask of size - 1.
constexpr size_t kFirstSlots = 1024;

}  // namespace

std::uint32_t WordIndex::Hash(std::string_view word) {
  // FNV-1a, 32 bits.
  std::uint32_t h = 2166136261u;
  for (const char c : word) {
    // The cast gives bytes above 127 the same hash whether char is signed or not.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

void WordIndex::Reset(std::int32_t words) {
  // Doubling keeps the size a power of two and the table at most half full: 1000 words need 2000
  // slots and get 2048. With 0 words there are no slots, and the first Add makes them.
  size_t size = words > 0 ? kFirstSlots : 0;
  while (size < static_cast<size_t>(std::max(words, 0)) * 2) size *= 2;
  slots_.assign(size, Slot{});
  used_ = 0;
  lists_.clear();
  freeLists_.clear();
}

std::int32_t WordIndex::FirstCell(const Slot& slot) const {
  // A ref of -1 means list 0, -2 means list 1. A list is never empty, so front() is valid.
  return slot.ref > 0 ? slot.ref : lists_[static_cast<size_t>(-slot.ref - 1)].front();
}

// The table must have slots. The loop ends because at least half of them are empty. Words are
// compared through the records, so a slot's first cell must still hold the word it was added
// under; after a record changes, Remove has to come before the next Probe.
size_t WordIndex::Probe(std::string_view word, std::uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.ref == 0) return at;
    if (slot.hash == hash && wordOf_(FirstCell(slot)) == word) return at;
  }
}

void WordIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::max(kFirstSlots, old.size() * 2), Slot{});
  const size_t mask = slots_.size() - 1;
  // The words are distinct and the hashes are stored, so the slots are placed without reading any
  // record. Their refs stay valid, as the lists do not move.
  for (const Slot& slot : old) {
    if (slot.ref == 0) continue;
    size_t at = slot.hash & mask;
    while (slots_[at].ref != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void WordIndex::Add(std::string_view word, std::int32_t n) {
  // Growing comes before Probe, since it moves the slots and gives an empty table its first ones.
  // With 512 of 1024 slots in use, the next Add doubles the table.
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const std::uint32_t hash = Hash(word);
  Slot& slot = slots_[Probe(word, hash)];
  if (slot.ref == 0) {
    slot = Slot{hash, n};
    ++used_;
    return;
  }
  if (slot.ref > 0) {
    if (slot.ref == n) return;
    std::int32_t list;
    if (freeLists_.empty()) {
      list = static_cast<std::int32_t>(lists_.size());
      lists_.emplace_back();
    } else {
      list = freeLists_.back();
      freeLists_.pop_back();
    }
    // The list starts with the cell the slot held; n joins it below, before or after that one.
    lists_[static_cast<size_t>(list)] = {slot.ref};
    slot.ref = -1 - list;
  }
  std::vector<std::int32_t>& cells = lists_[static_cast<size_t>(-slot.ref - 1)];
  if (cells.back() < n) {
    cells.push_back(n);
    return;
  }
  // The last cell is not below n here, so `at` is never the end and can be read.
  const auto at = std::lower_bound(cells.begin(), cells.end(), n);
  if (*at != n) cells.insert(at, n);
}

void WordIndex::Remove(std::string_view word, std::int32_t n) {
  if (slots_.empty()) return;
  // Cell n may hold another word by now: the slot is known by the hash and
  // by holding n, which is in one slot only.
  const std::uint32_t hash = Hash(word);
  const size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask; slots_[at].ref != 0; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.hash != hash) continue;
    if (slot.ref == n) {
      EraseSlot(at);
      return;
    }
    if (slot.ref > 0) continue;
    const auto list = static_cast<size_t>(-slot.ref - 1);
    std::vector<std::int32_t>& cells = lists_[list];
    const auto found = std::lower_bound(cells.begin(), cells.end(), n);
    // Another word can have the same hash, so the walk goes on until a slot holds n or the run
    // ends.
    if (found == cells.end() || *found != n) continue;
    cells.erase(found);
    // A list holds at least two cells; with one left, the slot takes the cell itself. The swap
    // gives the memory back, and the list's number is kept for reuse so that the other lists keep
    // their places.
    if (cells.size() == 1) {
      slot.ref = cells.front();
      std::vector<std::int32_t>().swap(cells);
      freeLists_.push_back(static_cast<std::int32_t>(list));
    }
    return;
  }
}

void WordIndex::EraseSlot(size_t at) {
  const size_t mask = slots_.size() - 1;
  slots_[at] = Slot{};
  --used_;
  // The slots after it in the run move back where their probe would find
  // them no more.
  for (size_t next = (at + 1) & mask; slots_[next].ref != 0; next = (next + 1) & mask) {
    // Example: slots 5, 6 and 7 have the homes 5, 5 and 7. When 5 is erased, 6 moves into it, or
    // its probe would stop at the gap. Slot 7 stays, because a move to 6 would put it before its
    // home.
    const size_t home = slots_[next].hash & mask;
    // `next` may move to `at` when `at` lies between its home and it (cyclically).
    const bool movable = at <= next ? (home <= at || home > next) : (home <= at && home > next);
    if (!movable) continue;
    slots_[at] = slots_[next];
    slots_[next] = Slot{};
    at = next;
  }
}

std::int32_t WordIndex::Find(std::string_view word, std::int32_t first, std::int32_t last) const {
  if (slots_.empty()) return 0;
  const Slot& slot = slots_[Probe(word, Hash(word))];
  if (slot.ref == 0) return 0;
  if (slot.ref > 0) return slot.ref >= first && slot.ref <= last ? slot.ref : 0;
  const std::vector<std::int32_t>& cells = lists_[static_cast<size_t>(-slot.ref - 1)];
  // With the cells 3, 8 and 12, a search from 5 to 10 gives 8, and one from 5 to 7 gives 0.
  const auto at = std::lower_bound(cells.begin(), cells.end(), first);
  return at == cells.end() || *at > last ? 0 : *at;
}

size_t WordIndex::HeapBytes() const {
  size_t bytes = slots_.capacity() * sizeof(Slot) + lists_.capacity() * sizeof(lists_[0]) +
                 freeLists_.capacity() * sizeof(std::int32_t);
  for (const auto& cells : lists_) bytes += cells.capacity() * sizeof(std::int32_t);
  return bytes;
}
