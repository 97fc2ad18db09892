// The words of a long blank-separated text, to ask quickly whether a word is
// one of them: the text is kept whole and each distinct word is found
// through one open-addressed table of its place in the text, so that a list
// of a hundred thousand words costs little more than its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

class WordSet {
 public:
  // Takes the words of `text`, split at blanks (empty words left out).
  void Assign(std::string text);
  // The text the words were taken from.
  const std::string& Text() const { return text_; }
  bool Empty() const { return used_ == 0; }
  bool Contains(std::string_view word) const;

 private:
  std::string_view WordAt(std::uint32_t place) const;
  // The slot of `word`, or the empty slot where it would go.
  size_t Probe(std::string_view word) const;

  std::string text_;
  // One more than a word's place in the text; 0 for an empty slot. A power
  // of two of them, at most half in use.
  std::vector<std::uint32_t> slots_;
  size_t used_ = 0;
};

}  // namespace common
