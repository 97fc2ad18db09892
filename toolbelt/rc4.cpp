// The RC4 stream cipher over a text, and its variant RC4MixUp whose key
// scheduling covers only the table entries 65 to 90.
#include <array>
#include <utility>

#include "toolbelt/library.h"

namespace toolbelt {
namespace {

using Table = std::array<unsigned char, 256>;

// Key bytes for table entries first..last: the key's characters in turn,
// starting again after the last one; an empty key gives zeros.
Table KeyTable(const std::string& key, int first, int last) {
  Table k{};
  for (int x = first, p = 0; x <= last && !key.empty(); ++x, p = (p + 1) % static_cast<int>(key.size())) {
    k[x] = static_cast<unsigned char>(key[p]);
  }
  return k;
}

Table Identity() {
  Table s{};
  for (int x = 0; x < 256; ++x) s[x] = static_cast<unsigned char>(x);
  return s;
}

void Schedule(Table& s, const Table& k, int first, int last) {
  int j = 0;
  for (int x = first; x <= last; ++x) {
    j = (j + s[x] + k[x]) % 256;
    std::swap(s[x], s[j]);
  }
}

// The keystream XOR the text. A character that comes out as code 0 is left
// out of the result; the keystream still moves on.
std::string Generate(Table& s, const std::string& text) {
  std::string out;
  int i = 0, j = 0;
  for (char c : text) {
    i = (i + 1) % 256;
    j = (j + s[i]) % 256;
    std::swap(s[i], s[j]);
    unsigned char d = static_cast<unsigned char>(c) ^ s[(s[i] + s[j]) % 256];
    if (d != 0) out += static_cast<char>(d);
  }
  return out;
}

}  // namespace

std::string RC4(const std::string& text, const std::string& key) {
  Table s = Identity();
  Schedule(s, KeyTable(key, 0, 255), 0, 255);
  return Generate(s, text);
}

// The entries outside 65..90 start as in RC4 (entry x holds x), so the
// result depends on the text and the key alone.
std::string RC4MixUp(const std::string& text, const std::string& key) {
  Table s = Identity();
  Schedule(s, KeyTable(key, 65, 90), 65, 90);
  return Generate(s, text);
}

}  // namespace toolbelt
