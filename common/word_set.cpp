/*
 * Builds and searches the hash table behind the word look-up. Assign stores the text before
 * filling the slots, since they hold offsets that WordAt turns back into words; Probe serves both
 * filling and searching.
 */
#include "common/word_set.h"

#include <algorithm>
#include <functional>

namespace common {

std::string_view WordSet::WordAt(std::uint32_t place) const {
  const size_t end = text_.find(' ', place);
  return std::string_view(text_).substr(place, end == std::string::npos ? std::string::npos : end - place);
}

size_t WordSet::Probe(std::string_view word) const {
  const size_t mask = slots_.size() - 1;
  // Ends because at least half the slots stay empty.
  for (size_t slot = std::hash<std::string_view>{}(word) & mask;; slot = (slot + 1) & mask)
    if (slots_[slot] == 0 || WordAt(slots_[slot] - 1) == word) return slot;
}

void WordSet::Assign(std::string text) {
  text_ = std::move(text);
  used_ = 0;
  size_t words = 0;
  // Repeated words count too, so the table may be larger than needed.
  for (size_t i = 0; i < text_.size(); ++i) words += text_[i] != ' ' && (i == 0 || text_[i - 1] == ' ');
  size_t size = 16;
  while (size < 2 * words) size *= 2;
  slots_.assign(size, 0);
  for (size_t at = 0; at < text_.size();) {
    const size_t end = std::min(text_.find(' ', at), text_.size());
    if (end > at) {
      const size_t slot = Probe(std::string_view(text_).substr(at, end - at));
      if (slots_[slot] == 0) {
        slots_[slot] = static_cast<std::uint32_t>(at + 1);
        ++used_;
      }
    }
    at = end + 1;
  }
}

bool WordSet::Contains(std::string_view word) const {
  // Before the first Assign there are no slots, so used_ is tested before Probe.
  return used_ != 0 && !word.empty() && word.find(' ') == std::string_view::npos && slots_[Probe(word)] != 0;
}

}  // namespace common
