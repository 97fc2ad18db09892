#include "braindb/detail_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Details made of few letters, so that texts of every length are often held
// and often not.
std::string RandomText(std::mt19937& random, size_t longest) {
  const char letters[] = "abcdeAB ";
  std::string text(1 + random() % longest, ' ');
  for (char& c : text) c = letters[random() % (sizeof letters - 1)];
  return text;
}

// The look-up against a walk over every record, on details added in order
// (as a file is opened, its common parts with buckets of their own), then
// changed and added one by one past the room the index was made with (as
// cells are written and learned).
TEST(DetailIndex, FindsWhatAWalkOverEveryRecordFinds) {
  std::mt19937 random(5);
  std::vector<std::string> details(1 + 3000);
  for (size_t n = 1; n < details.size(); ++n)
    if (random() % 4 != 0) details[n] = RandomText(random, 12);
  // Some of the details choose the common pairs and threes.
  std::vector<std::string_view> sample;
  for (size_t n = 1; n < details.size(); n += 10) sample.push_back(details[n]);
  DetailIndex index;
  index.Reset(3000, sample);
  for (std::int32_t n = 1; n <= 3000; ++n) index.AddInOrder(n, details[static_cast<size_t>(n)]);
  index.EndOrder();

  auto check = [&](int rounds) {
    const auto count = static_cast<std::int32_t>(details.size() - 1);
    for (int i = 0; i < rounds; ++i) {
      const std::string text = RandomText(random, 6);
      std::int32_t first = 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(count));
      std::int32_t last = 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(count));
      if (first > last) std::swap(first, last);
      std::int32_t walked = 0;
      for (std::int32_t n = last; n >= first && walked == 0; --n)
        if (details[static_cast<size_t>(n)].find(text) != std::string::npos) walked = n;
      const std::int32_t found = index.Last(text, first, last, [&](std::int32_t n) {
        return details[static_cast<size_t>(n)].find(text) != std::string::npos ? 1 : 0;
      });
      ASSERT_EQ(found, walked) << "\"" << text << "\" " << first << ".." << last;
    }
  };
  check(3000);

  for (int i = 0; i < 500; ++i) {
    const size_t n = 1 + random() % 3000;
    details[n] = RandomText(random, 12);
    index.Add(static_cast<std::int32_t>(n), details[n]);
  }
  while (details.size() <= 9000) {
    details.push_back(RandomText(random, 12));
    index.Add(static_cast<std::int32_t>(details.size() - 1), details.back());
  }
  check(3000);
}

TEST(DetailIndex, EdgesOfTheLookUp) {
  DetailIndex index;
  index.Reset(100);
  index.Add(8, "red dog");
  index.Add(9, "dog");
  index.Add(64 * 8 + 1, "dog");
  auto holds = [](std::int32_t n) { return n == 8 || n == 9 || n == 64 * 8 + 1 ? 1 : 0; };
  EXPECT_EQ(index.Last("dog", 1, 1000, holds), 64 * 8 + 1);
  EXPECT_EQ(index.Last("dog", 1, 64 * 8, holds), 9);
  EXPECT_EQ(index.Last("dog", 1, 8, holds), 8) << "the last record of a group";
  EXPECT_EQ(index.Last("dog", 9, 9, holds), 9) << "the first record of a group";
  EXPECT_EQ(index.Last("dog", 10, 64 * 8, holds), 0);
  EXPECT_EQ(index.Last("", 1, 1000, holds), 0);
  EXPECT_EQ(index.Last("dog", 5, 4, holds), 0);
  EXPECT_EQ(index.Last("cat", 1, 1000, holds), 0);
  // A look that finds the store cut short ends the look-up with nothing.
  int asked = 0;
  EXPECT_EQ(index.Last("dog", 1, 1000, [&](std::int32_t) { return ++asked, -1; }), 0);
  EXPECT_EQ(asked, 1);
}

}  // namespace
