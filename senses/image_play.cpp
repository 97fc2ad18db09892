// "imageplay": a point walked over a raster of the DX screen, one step a
// call, leaving the colour under it and its next position in cell 1625;
// "imageanalog": the board's analogue inputs plotted as coloured blocks,
// scaled by a running range, with band counts in the process counters.
#include <algorithm>
#include <cstdint>
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/board.h"
#include "senses/image_tools.h"
#include "senses/senses.h"

namespace {

constexpr std::int32_t kPlayCell = 1625;
// The analogue plot's default block size, and the largest it takes.
constexpr std::int32_t kDefaultBlock = 20;
constexpr std::int32_t kLargestBlock = 240;
// The running range moves by this much a sample.
constexpr float kRangeStep = 0.1F;
// The three bands of a scaled sample: low up to 85, high from 170.
constexpr double kLowBand = 85;
constexpr double kHighBand = 170;
// The process counters that take the plot's results.
constexpr int kMinCounter = 116;

std::int32_t ByteRange(long long v) { return static_cast<std::int32_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Modes 2 and 3: the change from the previous sample held to `largest`.
double LimitChange(Senses& se, double v, double largest) {
  const double prev = se.ImageAnalogPrev;
  if (v > prev && prev + largest < 255)
    v = prev + largest;
  else if (v < prev && prev - largest > 0)
    v = prev - largest;
  se.ImageAnalogPrev = static_cast<float>(v);
  return v;
}

// One sample: the selected board input (0..255) with the board on, a random
// value with it off; an input number outside 1..4 reads nothing and gives 0.
double Sample(Mind& ai, std::int32_t input) {
  if (input < 1 || input > 4) return 0;
  Senses& se = ai.senses;
  if (ai.shell.USBBoardOn != 1) return ai.os.random.Next() * 255;
  ai.os.board.ReadAllAnalog(se.AnalogIn1, se.AnalogIn2);
  const std::int32_t a = se.AnalogIn1, b = se.AnalogIn2;
  const long long v = input == 1 ? a : input == 2 ? b : input == 3 ? static_cast<long long>(a) + b
                                                                   : static_cast<long long>(a) - b;
  return ByteRange(v);
}

// A block of the screen, the part of it that lies on the screen (a large
// mode's raster reaches past a small screen).
void FillBlock(plat::Image& screen, int x, int y, int size, std::int32_t colour) {
  const int w = std::min(size, screen.width - x), h = std::min(size, screen.height - y);
  if (w > 0 && h > 0) screen.FillRect(x, y, w, h, RgbOfColour(colour));
}

struct BandCounts {
  std::int32_t low = 0, middle = 0, high = 0, highInRow = 0, totalHigh = 0;
};

// The colour of a scaled sample by its band; each channel held to 0..255.
std::int32_t BandColour(double v, BandCounts& n) {
  std::int32_t red = 0, green = 0, blue = 0;
  if (v <= kLowBand) {
    red = ByteRange(common::RoundHalfEven(3 * v));
    if (v != 0) ++n.low;
  } else if (v < kHighBand) {
    green = ByteRange(3 * common::RoundHalfEven(v - kLowBand));
    ++n.middle;
  } else {
    blue = ByteRange(3 * common::RoundHalfEven(v - kHighBand));
    ++n.high;
  }
  if (blue > 0) ++n.highInRow;
  return PackColour(red, green, blue);
}

}  // namespace

void ImagePlay(Mind& ai) {
  Senses& se = ai.senses;
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kPlayCell);
  CellRecord& cell = ai.bd.NNExpandedFields;
  const std::int32_t w = cell.Translation3;
  // A raster without columns has no rows to count.
  if (w < 1) return;
  long long p = common::TextToInt(cell.Translation11.View());
  const long long s = std::max(1LL, common::TextToInt(cell.Translation9.View()));
  cell.Translation9 = common::NumText(s);
  const long long row = p / w;
  if (row != se.ImagePlayRow) p -= s;
  se.ImagePlayRow = static_cast<std::int32_t>(row);
  const int x = static_cast<int>(cell.Translation1 + (p - static_cast<long long>(w) * row));
  const int y = static_cast<int>(cell.Translation2 + s * row);
  p += s;
  if (p > static_cast<long long>(cell.Translation4) * w) p = 0;
  const ColourChannels c = ChannelsOf(ScreenPixel(ai, x, y));
  const std::int32_t mark = PackColour(c.red, 255, c.blue);
  SetScreenPixel(ai, x, y, mark);
  SetScreenPixel(ai, x + 1, y, mark);
  SetScreenPixel(ai, x + 1, y + 1, mark);
  cell.Translation7 = common::NumText(c.red);
  cell.Translation8 = common::NumText(c.green);
  cell.Translation10 = common::NumText(c.blue);
  cell.Translation11 = common::NumText(p);
  WriteCell(ai, kPlayCell);
  ai.engine.MiscInt = PresentDXScreen(ai);
}

void ImageAnalog(Mind& ai, std::int32_t input, std::int32_t step, std::int32_t mode, std::int32_t relax,
                 std::int32_t largestChange) {
  Senses& se = ai.senses;
  const int w = DXWidth(ai), h = DXHeight(ai);
  // A block below 1 would never leave its first row.
  const int s = step < 1 || step > kLargestBlock ? kDefaultBlock : step;
  double factor = 1;
  BandCounts n;
  std::int32_t relaxCount = 0;
  if (mode == 4 || mode == 5) WaitForImageWorker(ai);
  for (int y = 1; y <= h; y += s) {
    for (int x = 1; x <= w; x += s) {
      double v = Sample(ai, input);
      if (mode == 2) v = LimitChange(se, v, largestChange);
      if (relax != 0) {
        if (++relaxCount > relax) {
          se.ImageAnalogMax -= kRangeStep;
          se.ImageAnalogMin += kRangeStep;
          relaxCount = 0;
        }
        if (v > se.ImageAnalogMax) se.ImageAnalogMax += kRangeStep;
        if (v < se.ImageAnalogMin) se.ImageAnalogMin -= kRangeStep;
      }
      const double range = static_cast<double>(se.ImageAnalogMax) - se.ImageAnalogMin;
      if (range > 0) factor = 255 / range;
      v = factor * static_cast<double>(common::RoundHalfEven(v - se.ImageAnalogMin));
      if (mode == 3) v = LimitChange(se, v, largestChange);
      const std::int32_t colour = BandColour(v, n);
      if (mode == 4 || mode == 5) SetBufferPixel(ai, x, y, colour);
      if (mode != 5) FillBlock(se.DXScreen, x, y, s, colour);
      ai.os.ui.PumpMessages();
    }
    n.totalHigh += n.highInRow;
    n.highInRow = 0;
    if (mode >= 1 && mode <= 4) ai.engine.MiscInt = PresentDXScreen(ai);
  }
  ai.engine.MiscInt = PresentDXScreen(ai);
  const std::int32_t rows = h / s;
  const std::int32_t fq = n.totalHigh == 0 || rows == 0 ? 0 : n.totalHigh / rows;
  auto& counters = ai.shell.ProcessCounters;
  counters[kMinCounter] = common::RoundToInt32(se.ImageAnalogMin);
  counters[kMinCounter + 1] = common::RoundToInt32(se.ImageAnalogMax);
  counters[kMinCounter + 2] = common::RoundToInt32(factor);
  counters[kMinCounter + 3] = fq;
  counters[kMinCounter + 4] = n.low;
  counters[kMinCounter + 5] = n.middle;
  counters[kMinCounter + 6] = n.high;
  Scrole(ai, "KEY: IA:    In1&2:" + common::NumText(se.AnalogIn1) + common::NumText(se.AnalogIn2) + ", Min:" +
                 RealText(se.ImageAnalogMin) + ", Max:" + RealText(se.ImageAnalogMax) + ", Factor:" + RealText(factor) +
                 ", Fq:" + common::NumText(fq));
}
