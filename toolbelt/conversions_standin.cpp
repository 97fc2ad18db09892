// Stand-in for the two 9-bit code exports until the library's own code
// conversions land on this branch: same names, same results. Remove this
// file when toolbelt/code_conversion.cpp arrives.
#include <array>

#include "toolbelt/toolbelt.h"

namespace {

using Code = std::array<char, 10>;

// Every 9-bit code, indexed by its value, each ending in a NUL.
constexpr std::array<Code, 512> MakeCodes() {
  std::array<Code, 512> codes{};
  for (int v = 0; v < 512; ++v) {
    for (int p = 1; p <= 9; ++p) codes[v][p - 1] = ((v >> (9 - p)) & 1) ? '1' : '0';
    codes[v][9] = '\0';
  }
  return codes;
}

constexpr std::array<Code, 512> kCodes = MakeCodes();

}  // namespace

extern "C" {

// 511 and above give "111111111", negative values "000000000".
const char* ConvertToBinary09(std::int32_t value) {
  if (value < 0) value = 0;
  if (value > 511) value = 511;
  return kCodes[value].data();
}

// Only the character "1" counts; missing positions count as "0"; characters
// after the ninth are not read.
std::int32_t Convert9bitBase2ToB10(const char* code) {
  std::int32_t value = 0;
  if (code == nullptr) return 0;
  for (int p = 1; p <= 9 && code[p - 1] != '\0'; ++p) {
    if (code[p - 1] == '1') value += 1 << (9 - p);
  }
  return value;
}

}  // extern "C"
