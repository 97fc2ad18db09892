// The pixel colour classifier and the helpers the image scans share
// (senses/colour_classifier.cpp); the scans themselves are declared in
// senses/senses.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

struct Mind;

// ---- The pixel colour classifier ----------------------------------------------
// One pixel through the functions that ISFFlag switches on, with the keyword
// cell in the record buffer (field 2, the tolerance in field 3, the channel
// texts of fields 7, 8 and 10, the grey pivot in field 11). inRange 1 or 4:
// the pixel lies in the band area. Returns the new colour packed as red +
// 256 green + 65536 blue without holding the channels to 0..255 (a channel
// above 255 carries into the next); sets PixelCode, BandHitFlag, PixelGrey
// and the running counts. A negative tolerance returns the colour unchanged
// and is told once a scan.
std::int32_t CPPixelColour(Mind& ai, std::int32_t colour, std::int32_t inRange);
// The start of a scan: the running counts and the error note back to 0
// (the grey history is kept).
void ResetPixelColourState(Mind& ai);

// ---- Shared by the scans ------------------------------------------------------
// The codes of the region code map that the scans read and write.
inline constexpr int kRegionMapWidth = 655;
inline constexpr int kRegionMapHeight = 495;
// The code the grey-level classification marks its edge points with.
inline constexpr std::uint8_t kEdgeCode = 19;
// The highest slot of the region code list.
inline constexpr int kLastCodeSlot = 9999;

// True while the DX window setting is on.
bool DXSettingOn(const Mind& ai);
// RegionCodeMap(x, y); 0 outside the map, and a write there is dropped.
std::uint8_t MapCode(const Mind& ai, int x, int y);
void SetMapCode(Mind& ai, int x, int y, std::uint8_t code);
// A line and a rectangle outline on the DX screen (nothing without one). The
// rectangle is drawn from its corner (x, y) w x h pixels; a negative width or
// height reaches left or up from the corner instead.
void ScreenLine(Mind& ai, int x0, int y0, int x1, int y1, plat::Rgb c);
void ScreenRectangle(Mind& ai, int x, int y, int w, int h, plat::Rgb c);
// The grey level of a colour: its three channels' mean.
inline std::int32_t GreyOf(std::int32_t p) { return (p % 256 + (p / 256) % 256 + p / 65536) / 3; }
// The region code list. A look-up compares the code with slots 2 to the last
// used (slot 1's number): each equal slot's counter goes up by 1 and starts
// again at 1 past 10000; the last equal slot reports its counter as it was
// before that restart (countBeforeRestart) or after it.
struct CodeMatch {
  bool matched = false;
  int slot = 0;
  std::int32_t count = 0;
};
CodeMatch MatchRegionCode(Mind& ai, const std::string& code, bool countBeforeRestart);
// Puts the code into the slot after the last used, or into slot 2 after
// `lastSlot`; slot 1 names it. Gives the slot.
int AddRegionCode(Mind& ai, const std::string& code, int lastSlot);
// A code found again: the result cell's input code becomes the 9-bit code of
// the count, SwopVar the code, and the cell is activated.
void ActivateOnMatch(Mind& ai, std::int32_t cell, std::int32_t count, const std::string& code, const std::string& caller);
// "K:   ISF:   " log lines of both scans.
inline constexpr const char* kIsfLog = "K:   ISF:   ";
// Counts of bands 1..10 (entry 0 unused); bands 1..9 are reported.
using BandCounts = std::array<std::int64_t, 11>;
// The 9-character code of the bands counted above the threshold, each traced;
// with `draw` a band's "1" draws its red mark across the row, at x = 31 k
// (62 k in the large mode) from row - 10 to row + 10.
std::string ColumnBandCode(Mind& ai, const BandCounts& counts, std::int64_t threshold, int row, bool draw);
