// Numbers to codes of "0" and "1" and back: the 9-bit code of cell input and
// output codes (position 1 worth 256, position 9 worth 1), the byte code and
// the 24-digit code.
#include "common/common.h"
#include "toolbelt/library.h"

namespace toolbelt {
namespace {

std::string Digits(std::int64_t rest, std::int64_t weight) { return common::BinaryDigits(rest, weight); }

// The value of "A" to "F" (upper case) or 0.
std::int32_t HexLetter(const std::string& text) {
  if (text.size() != 1 || text[0] < 'A' || text[0] > 'F') return 0;
  return 10 + (text[0] - 'A');
}

}  // namespace

std::string ConvertToBinary09(std::int32_t value) { return Digits(value, 256); }

std::string ConvertToBinary24(std::int32_t value) { return Digits(value, 8388608); }

// Only the low byte counts, taken unsigned: -1 gives "11111111".
std::string ConvertToBinary(std::int32_t value) {
  return Digits(static_cast<std::uint32_t>(value) & 255u, 128);
}

// Only the character "1" counts; missing positions count as "0" and
// characters after the ninth are not read, so no text is an error.
std::int32_t Convert9bitBase2ToB10(const std::string& code) {
  std::int32_t value = 0;
  for (size_t p = 1; p <= 9 && p <= code.size(); ++p) {
    if (code[p - 1] == '1') value += 1 << (9 - p);
  }
  return value;
}

std::int32_t ConvertBase2ToB10(const std::string& code) { return Convert9bitBase2ToB10(code); }

// Kept as the library has always had it: the value of the first character
// times the value of the whole text, each a decimal number or, failing that,
// a single hexadecimal letter.
std::int32_t HexToDec(const std::string& text) {
  std::string first = text.substr(0, 1);
  auto firstValue = static_cast<std::int32_t>(common::TextToInt(first));
  if (firstValue == 0) firstValue = HexLetter(first);
  auto wholeValue = static_cast<std::int32_t>(common::TextToInt(text));
  if (wholeValue == 0) wholeValue = HexLetter(text);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(firstValue) * wholeValue);
}

}  // namespace toolbelt
