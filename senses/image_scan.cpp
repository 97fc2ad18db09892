// "imagescanfunctions" and "imagescanfunctionscalibrate": the pixel buffer
// through the classifier's functions, with band codes, the outline of the
// first coded region and its region code matched against the code list;
// and "imageinstructions": the region code map as an instruction file.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"
#include "senses/image_scan.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

namespace {

// Turns the pixel buffer into one short text code and looks it up in the region code list, or adds
// it there. ColourProcessor runs the classifier over the pixels and fills the region code map,
// TraceOutline walks that map, and AspectNumber turns the walk's box into the code's last number.
// ImageInstructions reads the same map and writes one text line for each sampled point. Both entry
// points work on the shared record buffer NNExpandedFields, which each cell read refills, so
// values needed later are copied out before the next read.
constexpr std::int32_t kFirstBandCell = 1607;  // 1607..1609: the grey bands of function 18
constexpr std::int32_t kOpenMatchCell = 1611;
constexpr std::int32_t kLightDarkCell = 1612;
constexpr std::int32_t kRowBandCell = 1613;
constexpr std::int32_t kClosedMatchCell = 1616;
const char* const kCaller = "ColourProcessor";
const char* const kCalibrate = "imagescanfunctionscalibrate";
constexpr int kSmallTraceLimit = 6000;

constexpr plat::Rgb kWhite = plat::MakeRgb(255, 255, 255);
constexpr plat::Rgb kYellow = plat::MakeRgb(255, 255, 0);
constexpr plat::Rgb kRed = plat::MakeRgb(255, 0, 0);
constexpr plat::Rgb kMagenta = plat::MakeRgb(255, 0, 255);

// Trace end codes.
enum TraceEnd { kDeadEnd = 1, kClosed = 2, kColumnOut = 3, kRowOut = 4, kStepLimit = 5, kNoTrace = 6 };

// The steps count rounds of the trace loop, and the box corners are inclusive: columns 100 to 119
// give a difference of 19, not 20.
struct Outline {
  int end = 0;
  std::int32_t steps = 0;
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// Follows the outline of the first region of the map: from the first coded
// pixel (in row order) with a coded right neighbour, along the top to the
// right, down the right side, back along the bottom and up the left side.
Outline TraceOutline(Mind& ai, int w, int h, int lastColumn, int lastRow, std::int64_t limit) {
  // With no start pixel the walk begins at (0, 0). On an empty map its first round then ends with
  // kColumnOut, since x is below 1, or with kStepLimit when the limit is 0.
  int x = 0, y = 0;
  bool found = false;
  for (int row = 1; row <= h && !found; ++row)
    for (int col = 1; col <= w; ++col)
      if (MapCode(ai, col, row) != 0 && MapCode(ai, col + 1, row) != 0) {
        x = col;
        y = row;
        found = true;
        break;
      }
  if (found) SetScreenPixel(ai, x, y, 0xFFFFFF);
  const int startX = x, startY = y;
  Outline o;
  o.minX = x;
  o.minY = y;
  const auto coded = [&](int dx, int dy) { return MapCode(ai, x + dx, y + dy) != 0; };
  const auto move = [&](int dx, int dy, bool plot) {
    x += dx;
    y += dy;
    if (plot) ai.senses.DXScreen.Set(x, y, kWhite);
  };
  // The states are the sides of the region: 1 top, 2 right, 3 bottom, 4 left, and 5 the way right
  // below an overhang. The tests are separate ifs, so one round can pass through several states in
  // rising order, while a change to a lower state waits for the next round.
  int state = 1;
  while (o.end == 0) {
    if (state == 1) {
      if (coded(1, 0))
        move(1, 0, true);
      else
        state = 2;
    }
    if (state == 2) {
      if (coded(1, 1)) {
        move(1, 1, true);
        state = 1;
      } else if (coded(0, 1)) {
        move(0, 1, true);
      } else if (coded(-1, 1)) {
        move(-1, 1, true);
      } else {
        // Nothing coded lies below, so the walk steps onto the uncoded row under the region,
        // unplotted. State 3 or 4 then finds the way left or up from there, usually in the same
        // round.
        move(0, 1, false);
        state = 3;
      }
    }
    if (state == 3) {
      if (coded(-1, 1)) {
        move(-1, 1, true);
        state = 2;
      } else if (coded(-1, 0)) {
        move(-1, 0, true);
      } else {
        state = 4;
      }
    }
    if (state == 4) {
      if (coded(-1, 0)) {
        move(-1, 0, true);
        state = 3;
      } else if (coded(-1, -1)) {
        move(-1, -1, true);
      } else if (coded(0, -1)) {
        move(0, -1, true);
      } else if (coded(1, -1)) {
        move(1, -1, true);
      } else if (coded(1, 0)) {
        state = 5;
      }
    }
    if (state == 5) {
      // A coded pixel in the row above means the left side can be climbed again. The step up may
      // land on an uncoded pixel and is therefore not plotted.
      if (coded(1, -1) || coded(0, -1) || coded(-1, -1)) {
        move(0, -1, false);
        state = 4;
      } else if (coded(1, 0) || coded(1, 1)) {
        move(1, 0, true);
      } else {
        o.end = kDeadEnd;
      }
    }
    // The later checks overwrite the earlier ones, so the step limit wins over leaving the area,
    // and that over a closed outline or a dead end. A found start has a coded right neighbour, so
    // the first round moves off it and does not count as closed.
    if (x == startX && y == startY) o.end = kClosed;
    if (x < 1 || x > lastColumn) o.end = kColumnOut;
    if (y < 1 || y > lastRow) o.end = kRowOut;
    if (++o.steps > limit) o.end = kStepLimit;
    // Only the position at the end of a round enters the box. For a block of 100..119 x 50..59 the
    // detour to row 60 is undone within its round, so the box is 19 x 9, after 19 + 9 + 19 + 9 =
    // 56 steps.
    o.minX = std::min(o.minX, x);
    o.minY = std::min(o.minY, y);
    o.maxX = std::max(o.maxX, x);
    o.maxY = std::max(o.maxY, y);
  }
  return o;
}

// The larger of w / h and h / w in single precision, times 10000.
std::int32_t AspectNumber(int w, int h) {
  // A flat or empty box gives 0, which also keeps the code out of the list. A box of 19 x 9 gives
  // 21111, and so does one of 9 x 19.
  if (w == 0 || h == 0) return 0;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float ratio = std::max(fw / fh, fh / fw);
  const float aspect = ratio * 10000.0f;
  if (aspect < 0) return 0;
  return static_cast<std::int32_t>(std::nearbyint(aspect));
}

}  // namespace

void ColourProcessor(Mind& ai, const std::string& keyword) {
  Senses& se = ai.senses;
  CellRecord& cell = ai.bd.NNExpandedFields;
  WaitForImageWorker(ai);
  ai.cells.ActivationBusy = 1;
  ResetPixelColourState(ai);
  const bool large = se.DXLarge == 1;
  const bool dxOn = DXSettingOn(ai);
  const int w = large ? 639 : 319, h = large ? 479 : 239;
  const std::int32_t keywordCell = ai.kw.KeywordCell;
  Trace(ai, "ColourProcessor...cell:" + common::NumText(keywordCell));
  if (dxOn && se.DXScreen.width > 0) {
    se.DXScreen.DrawScaled(se.DXImage, 0, 0, w, h);
    PresentDXScreen(ai);
  }

  std::string bandSelect;
  // These reads overwrite the shared record, so they have to come before the keyword cell is read.
  for (std::int32_t n = kFirstBandCell; n < kFirstBandCell + 3; ++n) {
    ReadCellOrEmpty(ai, n);
    bandSelect += cell.InputCode.Str();
  }
  ReadCell(ai, keywordCell);
  int startRow = cell.Translation4;
  // In the large mode an empty field 10 gives a limit of 0, and the trace stops after its first
  // round.
  const std::int64_t traceLimit = large ? common::TextToInt(cell.Translation10.View()) : kSmallTraceLimit;
  const bool bandAbove = common::Contains(cell.WeightsMiscVar02.View(), "<ex:1>");
  if (startRow < 1) startRow = 10;
  // One past the last row is still useful: with the "<ex:1>" mark, start row 500 becomes 240 in
  // the small mode and every row lies in the band area.
  if (startRow > h + 1) startRow = h + 1;
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x) SetMapCode(ai, x, y, 0);
  const std::int32_t function = cell.Translation1;
  if (function == 19 || function == 26) {
    CPGreyType(ai);
    return;
  }

  se.ISFFlag.fill(0);
  const std::string list = cell.Translation11.Str();
  if (function == 25 && !list.empty()) {
    // The spaces around list and number make whole words match: "2 5" sets flags 2 and 5, while
    // "12" does not set 2. Flag 25 itself stays off unless listed.
    const std::string padded = " " + list + " ";
    for (int k = 0; k <= 30; ++k)
      if (common::Contains(padded, " " + std::to_string(k) + " ")) se.ISFFlag[static_cast<size_t>(k)] = 1;
  } else if (function >= 0 && function <= 30) {
    se.ISFFlag[static_cast<size_t>(function)] = 1;
  }
  if (function >= 20 && function <= 24 && common::Contains(cell.Translation7.View(), "rgb")) {
    const std::int32_t reference = ParseColour(cell.Translation7.Str());
    se.ParsedRGB = {0, reference & 255, (reference >> 8) & 255, (reference >> 16) & 255};
  }
  // Each of the three cells should give nine characters; any other total length switches all bands
  // on.
  if (bandSelect.size() != 27) bandSelect = std::string(27, '1');
  for (size_t k = 1; k <= 27; ++k) se.GreyBandSelect[k] = bandSelect[k - 1] == '1' ? 1 : 0;
  BandCounts columnBands{}, rowBands{};
  // The same field 11 text doubles as the hit limit: "2 5" gives 2. Text without a positive number
  // gives 100.
  std::int64_t hitLimit = common::TextToInt(list);
  if (hitLimit < 1) hitLimit = 100;
  int passes = 1;
  if (keyword == kCalibrate && function > 4) {
    // The tolerance sets the number of passes: 10 is out of range and becomes 32, giving 32 / 2 -
    // 2 = 14 passes, and 100 gives 48.
    if (cell.Translation3 < 31 || cell.Translation3 > 254) cell.Translation3 = 32;
    passes = std::max(1, cell.Translation3 / 2 - 2);
  }
  // These functions change the pixel buffer itself, so a further pass or a later scan starts from
  // the filtered colours.
  const bool writeBack = function == 0 || function == 1 || function == 11 || function == 12 || function == 22 ||
                         function == 23;

  const int step = se.DXStep > 0 ? se.DXStep : 1;
  std::int32_t lastCode = 0;
  std::int64_t hits = 0, bandHits = 0;
  // The box of the coded pixels, carried from pass to pass.
  int minX = 315, minY = 210, maxX = 0, maxY = 0;
  for (int pass = 1; pass <= passes; ++pass) {
    // Hits restart with each pass, while the band counts and the box carry on over all passes.
    hits = 0;
    bandHits = 0;
    bool last = pass == passes;
    for (int x = 1; x <= w; x += step)
      for (int y = 1; y <= h; y += step) {
        const bool inBand = bandAbove ? y < startRow : y > startRow;
        const std::int32_t colour = CPPixelColour(ai, BufferPixel(ai, x, y), inBand ? 1 : 0);
        if (writeBack) SetBufferPixel(ai, x, y, colour);
        // Without the DX window the pixel is still classified and written back, but nothing is
        // coded or counted here, so both band codes come out as zeros.
        if (!dxOn) {
          SetMapCode(ai, x, y, 0);
          continue;
        }
        SetScreenPixel(ai, x, y, colour);
        if (se.PixelCode > 0) {
          lastCode = se.PixelCode;
          // The large mode leaves the map empty, so its trace finds a start only in marks set by
          // CPGreyType.
          if (!large) SetMapCode(ai, x, y, static_cast<std::uint8_t>(se.PixelCode));
          // Passing the limit makes this the last pass but does not cut it short, so the hit count
          // stays complete.
          if (++hits > hitLimit) last = true;
          if (y < minY) minY = y;
          if (x < minX) minX = x;
          // With all coded pixels in one column maxX stays 0, and the rectangle is drawn leftwards
          // from minX to column 0.
          if (x > maxX && x > minX) maxX = x;
          if (y > minY && y > maxY) maxY = y;
          // Row 130 falls in band 130 / 23 = 5; rows 1 to 22 belong to no band.
          const int rowBand = y / 23;
          if (rowBand >= 1 && rowBand <= 10) ++rowBands[static_cast<size_t>(rowBand)];
        }
        if (se.BandHitFlag > 0) {
          ++bandHits;
          const int columnBand = x / 31;
          if (columnBand >= 1 && columnBand <= 10) ++columnBands[static_cast<size_t>(columnBand)];
          ScreenLine(ai, x, startRow - 5, x, startRow + 5, kYellow);
        }
      }
    if (dxOn) {
      if (minX < w && minY < h - 10) ScreenRectangle(ai, minX, minY, maxX - minX, std::min(maxY - minY, h), kRed);
      PresentDXScreen(ai);
    }
    if (last) break;
  }

  // Taken from the record before the next line reloads it from the stored cell; a calibration puts
  // it back before the write.
  const std::int32_t tolerance = cell.Translation3;
  ReadCell(ai, keywordCell);
  const std::int32_t threshold = cell.Translation2;
  const std::string columnCode = ColumnBandCode(ai, columnBands, threshold, startRow, dxOn);
  std::string rowCode;
  for (int k = 1; k <= 9; ++k) {
    const bool rowOn = rowBands[static_cast<size_t>(k)] > threshold;
    rowCode += rowOn ? '1' : '0';
    if (rowOn && dxOn) {
      const int y = (large ? 46 : 23) * k;
      ScreenLine(ai, 1, y, 10, y, kRed);
      ScreenLine(ai, large ? 630 : 310, y, large ? 620 : 300, y, kRed);
    }
    Trace(ai, "ColourProcessor...CBBit:" + common::NumText(static_cast<long long>(rowBands[static_cast<size_t>(k)])));
  }
  cell.InputCode = columnCode;
  if (keyword == kCalibrate) cell.Translation3 = tolerance;
  WriteCell(ai, keywordCell);
  if (dxOn) PresentDXScreen(ai);

  Outline o;
  std::int32_t aspect = 0;
  // The grey bands have no outline: the hit count of the last pass takes the place of the aspect
  // number.
  if (function == 18) {
    o.end = kNoTrace;
    aspect = static_cast<std::int32_t>(hits);
  } else {
    // The grey-level marks must be in the map before the trace, which follows them like any other
    // code.
    if (common::Contains(list, "19")) CPGreyType(ai);
    if (common::Contains(list, "26")) CPGreyType(ai);
    o = TraceOutline(ai, w, h, large ? 638 : 318, large ? 478 : 238, traceLimit);
    const int boxW = o.maxX - o.minX, boxH = o.maxY - o.minY;
    if (dxOn) {
      ScreenRectangle(ai, o.minX, o.minY, boxW, boxH, kMagenta);
      PresentDXScreen(ai);
    }
    aspect = AspectNumber(boxW, boxH);
  }

  // For example "isf2m30o2w21111": code 2, tolerance 30, closed outline, aspect 21111. When no
  // pixel was coded the function number stands in for the code.
  const std::string code = "isf" + common::BareNum(lastCode > 0 ? lastCode : function) + "m" +
                           common::BareNum(tolerance) + "o" + common::BareNum(o.end) + "w" + common::BareNum(aspect);
  std::string logLine = std::string(kIsfLog) + "code: " + code;
  const CodeMatch match = MatchRegionCode(ai, code, false);
  if (match.matched)
    logLine = std::string(kIsfLog) + "match position:" + common::NumText(match.slot) +
              ", count:" + common::NumText(match.count) + ", code: " + code;
  ai.cells.ActivationBusy = 0;
  // A code with aspect 0 is neither added nor activates a cell.
  if (!match.matched && aspect > 0) {
    const int slot = AddRegionCode(ai, code, kLastCodeSlot);
    logLine = std::string(kIsfLog) + "add position:" + common::NumText(slot) + ", code: " + code;
  } else if (match.matched && aspect > 0) {
    // The end code is the single digit before the "w", so "2w" means a closed outline.
    if (common::Contains(code, "2w")) {
      ReadCellOrEmpty(ai, kClosedMatchCell);
      Trace(ai, "ColourProcessor...CBTimeout:" + common::NumText(o.steps));
      // A closed outline has to be long enough: 56 steps pass with field 3 at 5 (50) but not at 6
      // (60).
      if (static_cast<std::int64_t>(o.steps) > 10 * static_cast<std::int64_t>(cell.Translation3))
        ActivateOnMatch(ai, kClosedMatchCell, match.count, code, kCaller);
    } else {
      ActivateOnMatch(ai, kOpenMatchCell, match.count, code, kCaller);
    }
  }

  // The balance is centred on 255 and held to 0..510 to fit nine bits. A difference above 1000
  // counts in thousands: 76241 more dark pixels give 76, stored as 255 - 76 = 179.
  std::int64_t lightDark;
  if (se.BrightCount > se.DarkCount) {
    lightDark = static_cast<std::int64_t>(se.BrightCount) - se.DarkCount;
    if (lightDark > 1000) lightDark /= 1000;
    logLine += ", LD: +" + common::BareNum(static_cast<long long>(lightDark));
    lightDark = std::min<std::int64_t>(lightDark + 255, 510);
  } else {
    lightDark = static_cast<std::int64_t>(se.DarkCount) - se.BrightCount;
    if (lightDark > 1000) lightDark /= 1000;
    logLine += ", LD: -" + common::BareNum(static_cast<long long>(lightDark));
    lightDark = std::max<std::int64_t>(255 - lightDark, 0);
  }
  ReadCellOrEmpty(ai, kLightDarkCell);
  cell.InputCode = ConvertToBinary09(static_cast<std::int32_t>(lightDark));
  cell.Translation7 = common::NumText(static_cast<long long>(bandHits));
  WriteCell(ai, kLightDarkCell);
  ReadCellOrEmpty(ai, kRowBandCell);
  cell.InputCode = rowCode;
  WriteCell(ai, kRowBandCell);
  Scrole(ai, logLine);
}

void ImageInstructions(Mind& ai) {
  const CellRecord& cell = ai.bd.NNExpandedFields;
  std::int64_t x0 = cell.Translation1, y0 = cell.Translation2, w = cell.Translation3, h = cell.Translation4;
  std::int64_t step = common::TextToInt(cell.Translation12.View());
  if (step < 1) step = 1;
  // The rectangle stays inside 320 x 240, in either size mode, on all four
  // sides: one that reaches out of it is the whole screen.
  if (x0 < 0 || w < 0 || x0 + w > 319) {
    x0 = 1;
    w = 319;
  }
  if (y0 < 0 || h < 0 || y0 + h > 239) {
    y0 = 1;
    h = 239;
  }
  const auto at = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1, 1 << 20)); };
  // Sampled points are drawn packed together, so the old picture in the rectangle is blackened
  // first.
  if (step != 1 && ai.senses.DXScreen.width > 0) {
    ai.senses.DXScreen.FillRect(at(x0), at(y0), at(w + 1), at(h + 1), 0);
    ai.engine.MiscInt = PresentDXScreen(ai);
  }
  const std::string marked = cell.Translation7.Str() + "\r\n";
  const std::string unmarked = cell.Translation8.Str() + "\r\n";
  const std::string separator = cell.Translation10.Str() + "\r\n";
  const std::string& codes = ai.kw.KeywordF11;
  std::int64_t written = 0;
  plat::FileReplacer out;
  if (cell.Translation9.Empty() || !out.Begin(common::StartPath(ai.StartFolder, cell.Translation9.View()))) {
    ShowMessage(ai, "can't write file", "ImageInstructions");
  } else {
    std::string text;
    std::int64_t column = 0;
    // Points go column by column, with a separator after each column. A 20 x 8 rectangle at step 4
    // gives 6 columns of 3 rows plus separator, 24 lines.
    for (std::int64_t x = x0; x <= x0 + w; x += step) {
      std::int64_t row = 0;
      for (std::int64_t y = y0; y <= y0 + h; y += step) {
        const std::uint8_t m = MapCode(ai, at(x), at(y));
        const bool isMarked = m != 0 && common::Contains(codes, std::to_string(m));
        std::int32_t colour = 0;
        if (isMarked) {
          // The low byte is red: 2 and 5 give red, 3 and 6 green, 4 and 7 blue, and other marked
          // codes, such as 19, yellow.
          colour = m == 2 || m == 5 ? 0x0000FF : m == 3 || m == 6 ? 0x00FF00 : m == 4 || m == 7 ? 0xFF0000 : 0x00FFFF;
        }
        if (step == 1) {
          SetScreenPixel(ai, at(x), at(y), colour);
        } else {
          // The row is raised before drawing, so the packed picture starts at y0 + 1 but at column
          // x0: the point (10, 20) appears at (10, 21).
          ++row;
          SetScreenPixel(ai, at(x0 + column), at(y0 + row), colour);
        }
        text += isMarked ? marked : unmarked;
        ++written;
      }
      text += separator;
      ++written;
      ++column;
    }
    ScreenRectangle(ai, at(x0), at(y0), at(w), at(h), kRed);
    ai.engine.MiscInt = PresentDXScreen(ai);
    // The text is written in one go and replaces the old file only at the commit. If either fails
    // the old file stays and the count is logged as 0, though the screen is already drawn.
    if (!out.Write(text) || !out.Commit()) {
      ShowMessage(ai, "can't write file", "ImageInstructions");
      written = 0;
    }
  }
  Scrole(ai, std::string(kIsfLog) + "number of instructions:" + common::NumText(static_cast<long long>(written)));
}
