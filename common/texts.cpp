// Case folding, trimming and 1-based searches over Windows-1252 texts.
#include "common/code_page.h"
#include "common/common.h"

namespace common {

// The byte is compared as unsigned because a plain char may be signed, and 0xC9 would then be
// negative and miss the ranges. E acute shows the common step: 0xC9 + 32 = 0xE9.
char LowerChar(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // Latin-1 capitals, except the multiplication sign.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  // These four pairs do not lie 32 apart, so they are listed: 0x8A to 0x9A is 16, 0x9F to 0xFF is
  // 96.
  switch (u) {
    case 0x8A: return static_cast<char>(0x9A);  // S caron
    case 0x8C: return static_cast<char>(0x9C);  // OE
    case 0x8E: return static_cast<char>(0x9E);  // Z caron
    case 0x9F: return static_cast<char>(0xFF);  // Y diaeresis
    default: return c;
  }
}

// The mirror of LowerChar: a pair added to one must be added to the other, or folding there and
// back no longer returns the same byte. 0xFF stays out of the range below because 0xFF - 32 is
// 0xDF, the sharp s.
char UpperChar(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  // Latin-1 small letters, except the division sign; sharp s has no capital.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
  }
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

namespace {
// CR and LF are not blanks here, so the trims leave line ends where they are.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string TrimLeft(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

std::string Trim(std::string_view text) { return TrimLeft(TrimRight(text)); }

// Blanks and tabs around the word are ignored, but its case counts.
bool IsStopWord(std::string_view text) {
  const std::string word = Trim(text);
  return word == "exitai" || word == "coalhole" || word == "rerelaunch";
}

// Each control is overwritten by one blank, so the length and all positions stay the same. With
// keepTabs only the tab survives; CR and LF still become blanks.
std::string BlankControls(std::string_view text, bool keepTabs) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    // The bytes Windows-1252 leaves undefined stand for the C1 controls of
    // the same number (common/code_page.h); its other bytes from 128 to 159
    // are letters and signs.
    const bool c1 = b >= 0x80 && b < 0xA0 && Cp1252CodePoint(b) == b;
    if ((b < 32 && !(keepTabs && c == '\t')) || b == 127 || c1) c = ' ';
  }
  return out;
}

// Positions count from 1, which leaves 0 free for "not found". For "l" in "hello" from 4, the
// search begins at offset 3 and gives 4.
size_t InStr(std::string_view text, std::string_view what, size_t start) {
  if (what.empty()) return 0;
  if (start == 0) start = 1;
  if (start > text.size()) return 0;
  size_t at = text.find(what, start - 1);
  return at == std::string_view::npos ? 0 : at + 1;
}

size_t InStrRev(std::string_view text, std::string_view what) {
  if (what.empty()) return 0;
  size_t at = text.rfind(what);
  return at == std::string_view::npos ? 0 : at + 1;
}

bool Contains(std::string_view text, std::string_view what) { return InStr(text, what) != 0; }

std::string Mid(std::string_view text, size_t start, size_t length) {
  if (start == 0) start = 1;
  // Without this check substr would throw for a start well past the end. A length that is too long
  // needs no check, as substr cuts it.
  if (start > text.size()) return "";
  return std::string(text.substr(start - 1, length));
}

std::string Left(std::string_view text, size_t length) {
  return std::string(text.substr(0, length));
}

std::string Right(std::string_view text, size_t length) {
  // Keeps the unsigned subtraction below from wrapping when more is asked for than there is.
  if (length >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - length));
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty text would be found at every position without moving on, and the loop would never
  // end.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  while (true) {
    size_t at = text.find(from, pos);
    if (at == std::string_view::npos) break;
    out.append(text.substr(pos, at - pos));
    out.append(to);
    // The search resumes after the match in the source, so inserted text is never searched:
    // "a-b-c" with "-" made "--" ends as "a--b--c".
    pos = at + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (true) {
    size_t at = text.find(separator, pos);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(pos, at - pos));
    pos = at + 1;
  }
  // The rest is added even when empty, so n separators give n + 1 parts and an empty text gives
  // one empty part.
  parts.emplace_back(text.substr(pos));
  return parts;
}

// A single pass over the source, so the ampersands it inserts are not escaped again.
std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Encodes byte by byte without changing the code page: 0xE9 becomes "%E9".
std::string PercentEncode(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Unsigned, so that the shift below gives an index from 0 to 15.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += ch;
      continue;
    }
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Separators become plus signs while a plus inside a word becomes "%2B", so the two stay distinct:
// "a b+c" split at blanks gives "a+b%2Bc".
std::string PercentEncodeWords(std::string_view text, char separator) {
  std::string out;
  bool first = true;
  for (const std::string& word : Split(text, separator)) {
    if (!first) out += '+';
    first = false;
    out += PercentEncode(word);
  }
  return out;
}

// A percent sign without two hex digits after it is kept as it stands, so "100%" comes back
// unchanged.
std::string PercentDecode(std::string_view text) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      // With the loop's own step this passes the whole escape, and the decoded byte is not read
      // again: "%2541" gives "%41".
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace common
