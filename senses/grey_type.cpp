// "greytype": edges of the pixel buffer found by comparing each pixel's grey
// level with up to sixteen neighbours to its right and below it; their
// column bands become the keyword cell's input code and their counts a code
// text matched against the region code list.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/image_scan.h"
#include "senses/senses.h"

namespace {

constexpr std::int32_t kMaskCell = 1610;
constexpr std::int32_t kMatchCell = 1611;
const char* const kCaller = "CPGreyType";
// This routine's new codes go up to this slot, then start again at 2.
constexpr int kLastGreySlot = 9998;
constexpr plat::Rgb kYellow = plat::MakeRgb(255, 255, 0);

// The sixteen neighbours: group (1..4 horizontal, 6..9 vertical) and offset.
struct Neighbour {
  int group;
  int dx, dy;
};
constexpr std::array<Neighbour, 16> kNeighbours{{{1, 1, 0}, {1, 2, 0}, {2, 3, 0}, {2, 4, 0},
                                                 {3, 5, 0}, {3, 6, 0}, {4, 7, 0}, {4, 8, 0},
                                                 {6, 0, 1}, {6, 0, 2}, {7, 0, 3}, {7, 0, 4},
                                                 {8, 0, 5}, {8, 0, 6}, {9, 0, 7}, {9, 0, 8}}};

std::int32_t Brightened(std::int32_t colour, std::int32_t by) {
  const auto channel = [by](std::int32_t v) {
    const std::int64_t lifted = static_cast<std::int64_t>(v & 255) + by;
    return static_cast<std::int32_t>(lifted > 255 ? 255 : lifted < 0 ? 0 : lifted);
  };
  return channel(colour) + 256 * channel(colour >> 8) + 65536 * channel(colour >> 16);
}

}  // namespace

void CPGreyType(Mind& ai) {
  Senses& se = ai.senses;
  CellRecord& cell = ai.bd.NNExpandedFields;
  WaitForImageWorker(ai);
  ai.cells.ActivationBusy = 1;
  const bool large = se.DXLarge == 1;
  const int wMax = large ? 639 : 319, hMax = large ? 479 : 239;
  const bool dxOn = DXSettingOn(ai);

  ReadCellOrEmpty(ai, kMaskCell);
  std::string mask = cell.InputCode.Str();
  if (mask.size() != 9) mask = "111111111";
  ai.engine.MiscVar = mask;
  const std::int32_t keywordCell = ai.kw.KeywordCell;
  ReadCell(ai, keywordCell);
  const std::int64_t tolerance = cell.Translation3;
  // A row far above the first or below the last means the same as one just
  // outside: held there, so that the marks drawn around it stay small.
  const std::int32_t refRow = std::clamp<std::int32_t>(cell.Translation4, -20, hMax + 20);
  const std::int32_t threshold = cell.Translation2;
  const bool inColour = common::Contains(cell.Translation11.View(), "26") || cell.Translation1 == 26;
  StatusText(ai, "GreyType...GTSen:" + common::NumText(cell.Translation3));

  // The grey levels of the pixels and of their neighbours, once each.
  const int gw = wMax + 4, gh = hMax + 4;
  std::vector<std::int32_t> grey(static_cast<size_t>(gw) * static_cast<size_t>(gh));
  for (int y = 0; y < gh; ++y)
    for (int x = 0; x < gw; ++x) grey[static_cast<size_t>(y) * gw + x] = GreyOf(BufferPixel(ai, x, y));
  // A group that is off compares the pixel with itself.
  std::array<int, 16> offset{};
  std::array<int, 16> dx{};
  std::array<int, 16> dy{};
  for (size_t i = 0; i < kNeighbours.size(); ++i) {
    const Neighbour n = kNeighbours[i];
    const bool groupOn = mask[static_cast<size_t>(n.group - 1)] == '1';
    dx[i] = groupOn ? n.dx : 0;
    dy[i] = groupOn ? n.dy : 0;
    offset[i] = dy[i] * gw + dx[i];
  }

  BandCounts bands{};
  std::int64_t h = 0, v = 0;
  // A column with an edge point below the reference row gets its yellow
  // mark once; the mark colour of the last edge point under it is kept.
  std::vector<int> lastMarkRow(static_cast<size_t>(gw), 0);
  std::vector<std::int32_t> lastMark(static_cast<size_t>(gw), 0);
  for (int r = 1; r <= hMax - 5; ++r)
    for (int c = 1; c <= wMax - 5; ++c) {
      const size_t at = static_cast<size_t>(r) * gw + c;
      const std::int64_t g = grey[at];
      bool edge = false;
      std::int32_t mark = 0;
      for (size_t i = 0; i < kNeighbours.size(); ++i) {
        const std::int64_t n = grey[at + offset[i]];
        if (g - tolerance < n && n < g + tolerance) continue;
        edge = true;
        if (r > refRow) {
          const int band = c / 31;
          if (band >= 1 && band <= 10) ++bands[static_cast<size_t>(band)];
          lastMarkRow[static_cast<size_t>(c)] = r;
        }
        if (i < 8)
          ++v;
        else
          ++h;
        mark = inColour ? Brightened(BufferPixel(ai, c + dx[i], r + dy[i]), threshold) : 0x00FF00;
      }
      if (!edge) continue;
      if (dxOn) {
        SetScreenPixel(ai, c, r, mark);
        SetMapCode(ai, c, r, kEdgeCode);
        if (lastMarkRow[static_cast<size_t>(c)] == r) lastMark[static_cast<size_t>(c)] = mark;
      } else {
        SetMapCode(ai, c, r, 0);
      }
    }
  for (int c = 1; c <= wMax - 5; ++c) {
    const int row = lastMarkRow[static_cast<size_t>(c)];
    if (row == 0) continue;
    ScreenLine(ai, c, refRow - 5, c, refRow + 5, kYellow);
    // The edge point drawn after the column's last mark line stays.
    if (dxOn && row >= refRow - 5 && row <= refRow + 5) SetScreenPixel(ai, c, row, lastMark[static_cast<size_t>(c)]);
  }

  const std::string bandCode = ColumnBandCode(ai, bands, threshold, refRow, dxOn);
  if (dxOn) ai.engine.MiscInt = PresentDXScreen(ai);

  ReadCell(ai, keywordCell);
  cell.InputCode = bandCode;
  WriteCell(ai, keywordCell);
  cell.InputCode = "";

  while (v > 999) v /= 2;
  const std::int64_t e = h + v;
  std::string code = "isf" + common::BareNum(cell.Translation1) + "m" + common::BareNum(cell.Translation3) + "o";
  if (e > 0) code += common::BareNum(static_cast<long long>(h)) + "h" + common::BareNum(static_cast<long long>(v)) + "v";
  std::string logLine = std::string(kIsfLog) + "code: " + code;

  const CodeMatch match = MatchRegionCode(ai, code, true);
  if (match.matched)
    logLine = std::string(kIsfLog) + "match position:" + common::NumText(match.slot) + ", code: " + code;
  if (match.matched && e > 0)
    ActivateOnMatch(ai, kMatchCell, match.count, code, kCaller);
  else if (!match.matched && e > 0)
    AddRegionCode(ai, code, kLastGreySlot);
  Scrole(ai, logLine);
  StatusText(ai, "Finished");
  ai.cells.ActivationBusy = 0;
}
