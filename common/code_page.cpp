// Windows-1252 <-> UTF-8 at the edges that speak UTF-8.
#include <cstdint>

#include "common/code_page.h"
#include "common/common.h"

namespace common {

namespace {

// Three bytes are the longest form needed, because Cp1252CodePoint returns 16 bits: 0x20AC becomes
// E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Outside 0x80 to 0x9F byte and code point are equal; inside, the table is searched backwards.
// 0x81 finds its own byte, but 0x80 is in no entry and gives "?".
int ByteOf(std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int b = 0x80; b < 0xA0; ++b)
    if (Cp1252CodePoint(static_cast<unsigned char>(b)) == cp) return b;
  return '?';
}

// Decodes one UTF-8 sequence at `i`; returns its length, 0 when malformed.
size_t Decode(std::string_view s, size_t i, std::uint32_t& cp) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the length; a continuation byte in this place gives 0.
  size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // The least code point for each length, so that overlong forms fail: C0 80 decodes to 0, below
  // 0x80.
  constexpr std::uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    AppendUtf8(out, Cp1252CodePoint(b));
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  // Enough for the whole result, as each sequence or stray byte gives one byte.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    std::uint32_t cp = 0;
    size_t len = Decode(text, i, cp);
    if (len == 0) {  // a stray byte stands for no character
      out += '?';
      ++i;
      continue;
    }
    out += static_cast<char>(ByteOf(cp));
    i += len;
  }
  return out;
}

}  // namespace common
