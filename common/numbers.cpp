// Numbers to text and text to numbers, the one way the whole system does it.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/common.h"

namespace common {

std::string Cut(std::string_view text, size_t max) {
  return std::string(text.substr(0, max));
}

std::string BareNum(long long value) { return std::to_string(value); }

std::string NumText(long long value) { return " " + BareNum(value); }

std::string NumText(double value, int decimals) {
  if (std::isnan(value) || std::isinf(value)) return " 0";
  if (decimals < 0) decimals = 0;
  if (decimals > 17) decimals = 17;
  // The longest text fits: a sign, 309 digits, the point and 17 decimals make 328 characters.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  std::string out = buf;
  // "-0.00" says nothing a "0.00" does not.
  if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
  return " " + out;
}

std::string NumText(double value) {
  if (std::isnan(value) || std::isinf(value)) return " 0";
  if (value == std::trunc(value)) {
    // Below 9.0e18 the cast to long long can't overflow; larger whole values are printed from the
    // double itself, without decimals.
    if (std::fabs(value) < 9.0e18) return NumText(static_cast<long long>(value));
    return NumText(value, 0);
  }
  return NumText(value, 2);
}

// Copies only a sign, digits and one point for strtod, so exponents and hex are never read: "1e5"
// gives 1 and "0x10" gives 0.
double TextToNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      ++digits;
    }
  }
  if (digits == 0) return 0.0;
  double value = std::strtod(number.c_str(), nullptr);
  // Too many digits make strtod return infinity; the largest finite double of that sign takes its
  // place.
  if (std::isinf(value)) return value > 0 ? std::numeric_limits<double>::max()
                                          : -std::numeric_limits<double>::max();
  return value;
}

long long RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // Just under the long long limit (about 9.22e18), so the cast below stays in range; values from
  // here on saturate.
  constexpr double kMax = 9.2e18;
  if (value >= kMax) return std::numeric_limits<long long>::max();
  if (value <= -kMax) return std::numeric_limits<long long>::min();
  double whole = std::floor(value);
  // floor goes down for negatives too: -2.5 gives whole -3 and rest 0.5, and as -3 is odd the
  // result is -2.
  double rest = value - whole;
  if (rest > 0.5) whole += 1;
  else if (rest == 0.5 && std::fmod(whole, 2.0) != 0) whole += 1;
  return static_cast<long long>(whole);
}

std::int32_t RoundToInt32(double value) {
  // Clamped while still a long long, so 3e9 becomes 2147483647 instead of wrapping.
  return static_cast<std::int32_t>(std::clamp<long long>(RoundHalfEven(value), std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
}

long long TextToInt(std::string_view text) { return RoundHalfEven(TextToNumber(text)); }

// Takes each weight that still fits off the rest, halving it down to 1: rest 5 with weight 8 gives
// "0101". A weight below 1 gives an empty text.
std::string BinaryDigits(std::int64_t rest, std::int64_t weight) {
  std::string code;
  for (; weight >= 1; weight /= 2) {
    if (rest - weight < 0) {
      code += '0';
      continue;
    }
    rest -= weight;
    code += '1';
  }
  return code;
}

}  // namespace common
