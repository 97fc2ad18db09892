// The pixel colour classifier of the image scan, and the small helpers that
// the scans of the pixel buffer share.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/image_scan.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

namespace {

// The source of a channel of function 0 named by a field text; -1 keeps the
// first choice.
std::int64_t ChannelSource(std::string_view name, std::int64_t red, std::int64_t green, std::int64_t blue,
                           std::int64_t keep) {
  // The names must match exactly. Any other text, an empty one included, falls through to keep,
  // while "clear" gives 0.
  if (name == "red") return red;
  if (name == "green") return green;
  if (name == "blue") return blue;
  if (name == "clear") return 0;
  return keep;
}

}  // namespace

// Call before each scan. PixelCounter has to start at 0 so that the n-th pixel meets the n-th grey
// of the last scan. GreyHistory is left alone here, since it carries that comparison over.
// Clearing PixelErrorShown lets a bad tolerance be told again.
void ResetPixelColourState(Mind& ai) {
  Senses& se = ai.senses;
  se.PixelCounter = 0;
  se.ChangeCounter = 0;
  se.BrightCount = 0;
  se.DarkCount = 0;
  se.PixelCode = 0;
  se.BandHitFlag = 0;
  se.PixelErrorShown = 0;
}

// Returns the painted colour of one pixel. The functions run in a fixed order, so the last one
// that paints sets the colour and the last that calls code sets PixelCode; the two may come from
// different functions. The caller must have the classifying cell's record in NNExpandedFields,
// because all fields and the tolerance T are read from there.
std::int32_t CPPixelColour(Mind& ai, std::int32_t colour, std::int32_t inRange) {
  Senses& se = ai.senses;
  const CellRecord& cell = ai.bd.NNExpandedFields;
  // Counted before use, so after a reset the first pixel has position 1. Pixels returned early for
  // a bad tolerance are counted too.
  ++se.PixelCounter;
  se.BandHitFlag = 0;
  se.PixelCode = 0;
  // The input channels; every test below reads these, never the new colour.
  const std::int32_t q = colour / 256;
  // Red is the lowest byte. 3302600 gives q = 12900, so R = 200, G = 100 and B = 50. Division
  // truncates towards zero, so a negative colour leaves remainders of zero or less, which the max
  // turns into 0.
  const std::int64_t R = std::max(0, colour - 256 * q);
  const std::int64_t G = std::max(0, q - 256 * (q / 256));
  const std::int64_t B = std::max(0, q / 256);
  std::int64_t r = R, g = G, b = B;
  const std::int64_t T = cell.Translation3;
  if (T < 0) {
    // A bad tolerance in one cell is told once a scan; the pixels stay as
    // they are and the program runs on.
    if (se.PixelErrorShown == 0) {
      se.PixelErrorShown = 1;
      ShowMessage(ai, "Error", "Stop");
    }
    // Leaves before the grey step, so PixelGrey and the bright and dark counts keep their values.
    return colour;
  }
  const auto& on = se.ISFFlag;
  const bool inBand = inRange == 1 || inRange == 4;
  const auto code = [&](std::int32_t n) {
    // Only a function that reports a code can raise BandHitFlag; those that just paint, such as 0,
    // 1, 11 and 12, leave it as it is.
    se.PixelCode = n;
    if (inBand) se.BandHitFlag = 1;
  };
  const auto paint = [&](std::int64_t nr, std::int64_t ng, std::int64_t nb) {
    r = nr;
    g = ng;
    b = nb;
  };

  if (on[0]) {
    // With no known name in the fields the channels rotate: (10, 20, 30) becomes (30, 10, 20).
    r = ChannelSource(cell.Translation7.View(), R, G, B, B);
    g = ChannelSource(cell.Translation8.View(), R, G, B, R);
    b = ChannelSource(cell.Translation10.View(), R, G, B, G);
  }
  if (on[1]) {
    const std::int64_t grey = (R + G + B) / 3;
    paint(grey, grey, grey);
  }
  // The comparisons are strict, so a tie for the highest channel matches none of functions 2 to 4.
  if (on[2] && R > G && R > B) {
    paint(127, 0, 0);
    code(2);
  }
  if (on[3]) {
    if (G > R && G > B) {
      paint(0, 127, 0);
      code(3);
    } else if (cell.Translation2 == 1) {
      // Reached by every pixel whose green does not dominate, greys included. Field 2 is also the
      // change limit of functions 13 and 14.
      paint(127, 127, 127);
      code(35);
    }
  }
  if (on[4] && B > R && B > G) {
    paint(0, 0, 127);
    code(4);
  }
  // The grey step runs whatever is on.
  const std::int64_t sum = std::max<std::int64_t>(R + G + B, 3);
  // The floor of 3 on the sum keeps grey at 1 or more, even for black.
  const std::int64_t grey = sum / 3;
  se.PixelGrey = static_cast<std::int32_t>(grey);
  if (grey > 127)
    ++se.BrightCount;
  else
    ++se.DarkCount;

  // T is the margin above grey: (200, 100, 100) has grey 133, so it passes with T 0 but not with T
  // 70, where 203 is needed.
  if (on[5] && R > grey + T) {
    paint(255, 0, 0);
    code(5);
  }
  if (on[6] && G > grey + T) {
    paint(0, 255, 0);
    code(6);
  }
  if (on[7] && B > grey + T) {
    paint(0, 0, 255);
    code(7);
  }
  if (on[8]) {
    // Since T is not negative, this test and the next can't both hold: one needs red below the
    // other two, the other needs it above them.
    if (R + T < B && R + T < G) {
      paint(0, G, B);
      code(8);
    }
    if (B + T < R && G + T < R) {
      paint(255, G, B);
      code(85);
    }
  }
  if (on[9]) {
    if (G + T < B && G + T < R) {
      paint(R, 0, B);
      code(9);
    }
    if (B + T < G && R + T < G) {
      paint(R, 255, B);
      code(95);
    }
  }
  if (on[10]) {
    if (B + T < R && B + T < G) {
      paint(R, G, 0);
      code(10);
    }
    if (R + T < B && G + T < B) {
      paint(R, G, 255);
      code(105);
    }
  }
  if (on[11]) {
    // Function 11 spreads contrast around the pivot. With T 20 and pivot 127, (250, 100, 100) has
    // grey 150 and becomes (255, 120, 120).
    std::int64_t pivot = common::TextToInt(cell.Translation11.View());
    if (pivot < 1) pivot = 127;
    if (grey > pivot)
      paint(std::min<std::int64_t>(255, R + T), std::min<std::int64_t>(255, G + T), std::min<std::int64_t>(255, B + T));
    else
      paint(std::max<std::int64_t>(0, R - T), std::max<std::int64_t>(0, G - T), std::max<std::int64_t>(0, B - T));
  }
  // Rounds each channel down to a multiple of T: with T 64, 200 gives 192 and 50 gives 0. The T >
  // 0 test prevents a division by zero.
  if (on[12] && T > 0) paint(R / T * T, G / T * T, B / T * T);
  // The upper limit also ensures that grey fits the byte stored in GreyHistory.
  if ((on[13] || on[14]) && grey - T > 3 && grey + T < 256) {
    // The change test against the same pixel of the last scan; a pass that
    // runs past the history's end has nothing to compare with.
    const auto at = static_cast<size_t>(se.PixelCounter);
    if (at < se.GreyHistory.size()) {
      const std::int64_t before = se.GreyHistory[at];
      if (grey - T <= before && before <= grey + T) {
        // ChangeCounter is a running balance over the pixels: a changed one adds 1, an unchanged
        // one takes 1 off, never below 0.
        if (se.ChangeCounter > 0) --se.ChangeCounter;
      } else {
        ++se.ChangeCounter;
        if (se.ChangeCounter > cell.Translation2) {
          paint(255, 100, 0);
          code(13);
        } else if (on[14]) {
          paint(255, 255, 0);
        }
      }
      // Stored for unchanged pixels too, so a slow drift that stays within T from scan to scan
      // never counts as a change.
      se.GreyHistory[at] = static_cast<std::uint8_t>(grey);
    }
  }
  if (on[18] && R + G + B > 3) {
    // Grey bands 1..9, 10..18, ..., 235..243: band k starts at 9(k - 1) + 1.
    const std::int64_t level = (R + G + B) / 3;
    // Level 9 gives band 1, level 10 band 2 and level 243 band 27. Level 244 gives 28, which the
    // test below rejects before the array is read.
    const std::int64_t k = (level - 1) / 9 + 1;
    if (k <= 27 && se.GreyBandSelect[static_cast<size_t>(k)] == 1) {
      const std::int64_t a = 9 * (k - 1);
      paint(255 - a, level, a);
      code(18);
    }
  }
  const std::int64_t refR = se.ParsedRGB[1], refG = se.ParsedRGB[2], refB = se.ParsedRGB[3];
  // Functions 20 and 21 paint the dominant channel's pair bright.
  const auto dominancePaint = [&] {
    // Green is not preset: unless green or red dominates, it keeps what the earlier functions
    // left.
    r = 127;
    b = 127;
    if (R > G && R > B) r = g = 255;
    if (G > R && G > B) g = b = 255;
    if (B > R && B > G) b = r = 255;
  };
  // The window is one-sided: with ref 100 and T 10 it takes 100 to 110, but not 99.
  const auto within = [&](std::int64_t v, std::int64_t ref) { return ref <= v && v <= ref + T; };
  if (on[20] && within(R, refR) && within(G, refG) && within(B, refB)) {
    dominancePaint();
    code(20);
  }
  if (on[21] && (within(grey, refR) || within(grey, refG) || within(grey, refB))) {
    dominancePaint();
    code(21);
  }
  if (on[22]) {
    const auto lift = [&](std::int64_t in, std::int64_t ref, std::int64_t& out) {
      // The limit is tested on the input, but T is added to the colour painted so far.
      if (in > ref && ref < 256) out = in + T >= 255 ? 255 : out + T;
    };
    lift(R, refR, r);
    lift(G, refG, g);
    lift(B, refB, b);
  }
  if (on[23]) {
    const auto lower = [&](std::int64_t in, std::int64_t ref, std::int64_t& out) {
      if (in < ref && ref > 0) out = in - T <= 0 ? 0 : out - T;
    };
    lower(R, refR, r);
    lower(G, refG, g);
    lower(B, refB, b);
  }
  if (on[24]) {
    bool redBlue;
    if (refR >= refB) {
      // Function 24 compares channel differences, so an evenly brighter colour still matches. For
      // reference (200, 100, 50), input (210, 110, 60) and T 10, d is 150 and B + d equals R. The
      // bounds here are strict, so T 0 never matches.
      const std::int64_t d = refR - refB;
      redBlue = R > B && B + d < R + T && B + d > R - T;
    } else {
      const std::int64_t d = refB - refR;
      redBlue = B > R && R + d < B + T && R + d > B - T;
    }
    if (redBlue) {
      if (refR >= refG) {
        const std::int64_t e = refR - refG;
        if (R >= G && G + e <= R + T && G + e >= R - T) {
          paint(127, 0, 127);
          code(24);
        }
      } else {
        const std::int64_t e = refG - refR;
        if (G >= R && R + e <= G + T && R + e >= G - T) {
          if (B > G)
            paint(0, 0, 127);
          else
            paint(0, 127, 0);
          code(245);
        }
      }
    }
  }
  // Packed as it stands: a channel past 255 carries into the next.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(r + 256 * g + 65536 * b));
}

// ---- Shared by the scans ----------------------------------------------------------

bool DXSettingOn(const Mind& ai) { return ai.shell.RQSlider[5] == 1; }

// Positions outside the map read as 0, the same as a stored 0.
std::uint8_t MapCode(const Mind& ai, int x, int y) {
  if (x < 0 || y < 0 || x >= kRegionMapWidth || y >= kRegionMapHeight) return 0;
  return ai.senses.RegionCodeMap[static_cast<size_t>(y) * kRegionMapWidth + static_cast<size_t>(x)];
}

void SetMapCode(Mind& ai, int x, int y, std::uint8_t code) {
  if (x < 0 || y < 0 || x >= kRegionMapWidth || y >= kRegionMapHeight) return;
  ai.senses.RegionCodeMap[static_cast<size_t>(y) * kRegionMapWidth + static_cast<size_t>(x)] = code;
}

void ScreenLine(Mind& ai, int x0, int y0, int x1, int y1, plat::Rgb c) {
  if (ai.senses.DXScreen.width == 0) return;
  ai.senses.DXScreen.Line(x0, y0, x1, y1, c);
}

void ScreenRectangle(Mind& ai, int x, int y, int w, int h, plat::Rgb c) {
  if (ai.senses.DXScreen.width == 0) return;
  // A negative size means the rectangle extends left or up: x 50 with w -20 becomes x 30 with w
  // 20.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  ai.senses.DXScreen.Rectangle(x, y, w, h, c);
}

namespace {

// Slot 1 of ISFCodeList holds, as text, the number of the last slot in use. The cap keeps a large
// number from leading the search past kLastCodeSlot.
int LastCodeSlot(const Mind& ai) {
  const long long n = common::TextToInt(ai.senses.ISFCodeList[1]);
  return n < 1 ? 0 : static_cast<int>(std::min<long long>(n, kLastCodeSlot));
}

}  // namespace

// The search does not stop at a match: every slot with the code has its counter raised, and the
// result describes the last one.
CodeMatch MatchRegionCode(Mind& ai, const std::string& code, bool countBeforeRestart) {
  Senses& se = ai.senses;
  CodeMatch m;
  const int last = LastCodeSlot(ai);
  for (int k = 2; k <= last; ++k) {
    if (se.ISFCodeList[static_cast<size_t>(k)] != code) continue;
    std::int32_t& counter = se.ISFHitCount[static_cast<size_t>(k)];
    m.matched = true;
    m.slot = k;
    m.count = ++counter;
    // At 10001 the counter restarts at 1; countBeforeRestart decides whether the caller sees 10001
    // or 1.
    if (counter > 10000) counter = 1;
    if (!countBeforeRestart) m.count = counter;
  }
  return m;
}

// Reading first preserves the cell's other fields when the record is written back. This replaces
// the shared NNExpandedFields, so a caller that classifies more pixels must read its own cell
// again.
void ActivateOnMatch(Mind& ai, std::int32_t cell, std::int32_t count, const std::string& code, const std::string& caller) {
  ReadCellOrEmpty(ai, cell);
  ai.bd.NNExpandedFields.InputCode = ConvertToBinary09(count);
  WriteCell(ai, cell);
  ai.cells.SwopVar = code;
  NNActivateCell(ai, cell, caller);
}

int AddRegionCode(Mind& ai, const std::string& code, int lastSlot) {
  Senses& se = ai.senses;
  int slot = LastCodeSlot(ai) + 1;
  // After a wrap, slot 1 says 2, so MatchRegionCode no longer searches the higher slots until they
  // are filled again.
  if (slot > lastSlot) slot = 2;
  se.ISFCodeList[1] = common::NumText(slot);
  se.ISFCodeList[static_cast<size_t>(slot)] = code;
  return slot;
}

// Gives nine digits, band 1 first. A count equal to the threshold gives '0': with threshold 5,
// counts starting 9, 5, 6 start the code "101".
std::string ColumnBandCode(Mind& ai, const BandCounts& counts, std::int64_t threshold, int row, bool draw) {
  std::string code;
  for (int k = 1; k <= 9; ++k) {
    const std::int64_t count = counts[static_cast<size_t>(k)];
    code += count > threshold ? '1' : '0';
    if (count > threshold && draw) {
      const int x = (ai.senses.DXLarge == 1 ? 62 : 31) * k;
      ScreenLine(ai, x, row - 10, x, row + 10, plat::MakeRgb(255, 0, 0));
    }
    Trace(ai, "ColourProcessor...CBBit:" + common::NumText(static_cast<long long>(count)));
  }
  return code;
}
