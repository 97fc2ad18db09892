/*
 * Checks membership before any text is given, after one is set, and after it is replaced by a
 * blank or a much longer one.
 */
#include "common/word_set.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

TEST(WordSet, HoldsTheWholeWordsOfItsText) {
  WordSet set;
  EXPECT_FALSE(set.Contains("dog"));
  set.Assign(" dog cat  dog house ");
  for (const char* word : {"dog", "cat", "house"}) EXPECT_TRUE(set.Contains(word)) << word;
  // Parts of words, longer words, another case and a pair spanning a blank must all miss.
  for (const char* word : {"do", "og", "hous", "houses", "", " ", "dog cat", "Dog"}) EXPECT_FALSE(set.Contains(word)) << word;
  EXPECT_EQ(set.Text(), " dog cat  dog house ");

  set.Assign(" ");
  EXPECT_TRUE(set.Empty());
  EXPECT_FALSE(set.Contains("dog"));

  // Many words: the table grows with them.
  std::string text = " ";
  for (int i = 0; i < 5000; ++i) text += "w" + std::to_string(i) + " ";
  set.Assign(text);
  EXPECT_TRUE(set.Contains("w0"));
  EXPECT_TRUE(set.Contains("w4999"));
  EXPECT_FALSE(set.Contains("w5000"));
}

}  // namespace
}  // namespace common
