// The characters of Windows-1252, the code page of the brain's texts.
#pragma once

#include <cstdint>

namespace common {

// The code point of a Windows-1252 byte. The five bytes that Windows-1252
// leaves undefined map to the C1 control of the same number, so that every
// byte survives a round trip.
inline std::uint16_t Cp1252CodePoint(unsigned char b) {
  constexpr std::uint16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
  };
  return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
}

}  // namespace common
