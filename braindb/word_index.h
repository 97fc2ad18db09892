// The cells of every cell word (field 6), as one flat open-addressed table:
// a slot per distinct word holds the word's hash and its one cell, or, for a
// word that more than one cell holds, the place of that word's ascending
// list of cells. The words themselves are not copied: they are read from the
// records through `WordOf`.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

class WordIndex {
 public:
  // The word that cell n holds now.
  using WordOf = std::function<std::string_view(std::int32_t)>;

  explicit WordIndex(WordOf wordOf) : wordOf_(std::move(wordOf)) {}

  // Empties the index and makes room for `words` distinct words, so that
  // indexing a whole file is one pass with no growing.
  void Reset(std::int32_t words = 0);
  // Cell n, which holds `word` now, joins the index.
  void Add(std::string_view word, std::int32_t n);
  // Cell n leaves the index; `word` is what it held when it was added (it
  // may hold something else by now).
  void Remove(std::string_view word, std::int32_t n);
  // The smallest cell from `first` to `last` holding `word`; 0 when none.
  std::int32_t Find(std::string_view word, std::int32_t first, std::int32_t last) const;
  // The heap the index holds, in bytes.
  size_t HeapBytes() const;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    // 0: empty; above 0: the word's one cell; below 0: -(1 + its list).
    std::int32_t ref = 0;
  };
  static std::uint32_t Hash(std::string_view word);
  std::int32_t FirstCell(const Slot& slot) const;
  // The slot of `word`, or the empty slot where it would go.
  size_t Probe(std::string_view word, std::uint32_t hash) const;
  void Grow();
  void EraseSlot(size_t at);

  WordOf wordOf_;
  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  size_t used_ = 0;
  std::vector<std::vector<std::int32_t>> lists_;
  std::vector<std::int32_t> freeLists_;
};
