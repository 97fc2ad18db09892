/*
 * Checks RC4 and RC4MixUp against fixed ciphertexts, by enciphering twice, and at the edges: a
 * dropped zero character and an empty key.
 */
#include <gtest/gtest.h>

#include "toolbelt/library.h"

namespace toolbelt {
namespace {

// The loop reads unsigned bytes so that both digit indexes stay within 0 to 15 even from 0x80 up:
// 0xBB gives 11 and 11, "BB".
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Rc4, PublishedTestVectors) {
  EXPECT_EQ(Hex(RC4("Plaintext", "Key")), "BBF316E8D940AF0AD3");
  EXPECT_EQ(Hex(RC4("pedia", "Wiki")), "1021BF0420");
  EXPECT_EQ(Hex(RC4("Attack at dawn", "Secret")), "459448701A190F4FA514250A38D4");
}

TEST(Rc4, TwiceWithTheSameKeyGivesTheTextBack) {
  const std::string text = "The reply of the Ai, scrambled.";
  // A dropped character would put the second pass out of step, so the length is checked before the
  // round trip.
  ASSERT_EQ(RC4(text, "k3y").size(), text.size());
  EXPECT_EQ(RC4(RC4(text, "k3y"), "k3y"), text);
  EXPECT_EQ(RC4MixUp(RC4MixUp(text, "k3y"), "k3y"), text);
  EXPECT_NE(RC4MixUp(text, "k3y"), RC4(text, "k3y"));
  EXPECT_EQ(RC4("", "key"), "");
  EXPECT_EQ(RC4MixUp("", "key"), "");
}

TEST(Rc4, ACharacterThatComesOutAsZeroIsLeftOut) {
  // The first keystream byte of the key "Key" is 0xEB ("P" ^ 0xBB): a text
  // starting with that byte gives a zero there.
  std::string text = std::string(1, static_cast<char>(0xEB)) + "laintext";
  std::string once = RC4(text, "Key");
  EXPECT_EQ(once.size(), text.size() - 1);
  // The 8 remaining characters were made with keystream bytes 2 to 9, but the second pass starts
  // again at byte 1.
  EXPECT_NE(RC4(once, "Key"), text.substr(1));
}

TEST(Rc4, EmptyKeyIsAKeyOfZeros) {
  EXPECT_EQ(RC4("some text", ""), RC4("some text", std::string(1, '\0')));
  EXPECT_EQ(RC4MixUp("some text", ""), RC4MixUp("some text", std::string(3, '\0')));
}

}  // namespace
}  // namespace toolbelt
