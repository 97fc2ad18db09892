// The location map's file: "data\LocationFile.dat", 320 x 240 positions, one
// 292-byte little-endian record each, numbered from 1 (record p stands for
// column (p - 1) mod 320 and row (p - 1) div 320 of a map built with step 1).
#pragma once

#include <cstdint>
#include <string>

struct Mind;

namespace mapfmt {

inline constexpr std::int64_t kRecordSize = 292;
inline constexpr std::int32_t kColumns = 320;
inline constexpr std::int32_t kRows = 240;
inline constexpr std::int32_t kRecordCount = kColumns * kRows;
// Where a scan from outside the map starts: column 159, row 120.
inline constexpr std::int32_t kCentre = 38560;

// Field offsets in a record.
inline constexpr int kXOffset = 0;
inline constexpr int kYOffset = 4;
inline constexpr int kValueOffset = 8;
inline constexpr int kMarksOffset = 12;
inline constexpr int kMarksSize = 260;
inline constexpr int kColourOffset = 272;
inline constexpr int kStepOffset = 276;
inline constexpr int kReservedOffset = 280;
inline constexpr int kOriginOffset = 284;
inline constexpr int kStateOffset = 288;
inline constexpr int kPaddingOffset = 289;

// Colours as red + 256 green + 65536 blue.
inline constexpr std::int32_t kBlack = 0;
inline constexpr std::int32_t kRed = 255;
inline constexpr std::int32_t kGreen = 255 * 256;
inline constexpr std::int32_t kBlue = 255 * 65536;
inline constexpr std::int32_t kWhite = 0xFFFFFF;

// The states of a position.
inline constexpr std::uint8_t kSeen = 1;
inline constexpr std::uint8_t kHit = 2;

// The mark of a position that was near a scan.
inline constexpr const char* kNearMark = "oj1";

}  // namespace mapfmt

// One position of the map.
struct MapRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Hit score: +10 a hit, -1 a showing while 1..34.
  std::int32_t value = 0;
  // The marks text (at most 259 characters: a NUL ends it in the file).
  std::string marks;
  std::int32_t colour = mapfmt::kBlack;
  // The ray step of the last visit and where that scan started.
  std::int32_t step = 0;
  std::int32_t reserved = 0;
  std::int32_t origin = 0;
  std::uint8_t state = 0;

  bool operator==(const MapRecord&) const = default;
};

// A record from its 292 bytes, and into them (the padding written as 0, the
// marks cut to 259 characters and NUL-filled).
MapRecord DecodeMapRecord(const unsigned char* bytes);
void EncodeMapRecord(const MapRecord& record, unsigned char* bytes);

// The map file in the start folder.
std::string LocationFilePath(const Mind& ai);
