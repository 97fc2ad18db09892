/*
 * Runs random changes on a WordIndex and on a plain vector of words, and requires the same answer
 * from both after each step. The vector plays the part of the records: the index reads words from
 * it through a callback, and a linear walk over it gives the expected result. Each change
 * therefore goes to the vector first and then to the index, as Remove and then Add.
 */
#include "braindb/word_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The index against a walk over every cell, while cells change their words,
// the file grows and lists of cells sharing a word form and dissolve.
TEST(WordIndex, FindsWhatAWalkOverTheCellsFinds) {
  struct Case {
    int distinctWords;
    int cells;
  };
  // Few words over many cells make long lists; more words than cells make mostly single-cell slots
  // that come and go.
  for (const Case c : {Case{3, 300}, Case{40, 2000}, Case{5000, 3000}}) {
    SCOPED_TRACE(c.distinctWords);
    // The fixed seed repeats the same steps in each run, so a failure can be reproduced.
    std::mt19937 random(static_cast<unsigned>(c.distinctWords));
    // Element 0 is only a filler that makes cell numbers equal to positions, as 0 means "none" to
    // Find.
    std::vector<std::string> words(1);  // words[n]: cell n's word
    WordIndex index([&](std::int32_t n) { return std::string_view(words[static_cast<size_t>(n)]); });
    auto randomWord = [&] {
      const int k = static_cast<int>(random() % static_cast<unsigned>(c.distinctWords));
      // The empty word is drawn too, since it is indexed like the others.
      return k == 0 ? std::string() : "w" + std::to_string(k);
    };
    for (int n = 1; n <= c.cells / 2; ++n) words.push_back(randomWord());
    index.Reset(static_cast<std::int32_t>(words.size() - 1));
    for (size_t n = 1; n < words.size(); ++n) index.Add(words[n], static_cast<std::int32_t>(n));

    auto walk = [&](const std::string& word, std::int32_t first, std::int32_t last) {
      for (std::int32_t n = std::max(first, 1); n <= last && n < static_cast<std::int32_t>(words.size()); ++n)
        if (words[static_cast<size_t>(n)] == word) return n;
      return 0;
    };
    for (int step = 0; step < 6000; ++step) {
      const auto count = static_cast<std::int32_t>(words.size() - 1);
      if (random() % 3 == 0 && count < c.cells) {
        words.push_back(randomWord());
        index.Add(words.back(), count + 1);
      } else {
        const auto n = static_cast<std::int32_t>(1 + random() % static_cast<unsigned>(count));
        // The old word must be copied before it is overwritten: Remove finds the slot by its hash.
        const std::string was = words[static_cast<size_t>(n)];
        words[static_cast<size_t>(n)] = randomWord();  // the record is written before the index hears of it
        index.Remove(was, n);
        index.Add(words[static_cast<size_t>(n)], n);
      }
      const std::string word = random() % 10 == 0 ? "absent" : randomWord();
      // The ranges may start at 0 or end beyond the last cell, so the limits are tested too.
      const auto first = static_cast<std::int32_t>(random() % static_cast<unsigned>(count + 2));
      const auto last = static_cast<std::int32_t>(first + random() % static_cast<unsigned>(count + 2));
      ASSERT_EQ(index.Find(word, first, last), walk(word, first, last)) << word << " " << first << " " << last;
    }
    for (int k = 0; k < c.distinctWords; ++k) {
      const std::string word = k == 0 ? std::string() : "w" + std::to_string(k);
      ASSERT_EQ(index.Find(word, 1, c.cells), walk(word, 1, c.cells)) << word;
    }
  }
}

}  // namespace
