// The vision block sampler: an 18 x 9 block of a picture as 162 weights of
// the cell in the record buffer, and its brightness as field 3.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/image_tools.h"
#include "senses/senses.h"

namespace {

constexpr int kBlockWidth = 18;
constexpr int kBlockHeight = 9;
constexpr double kMiddle = 8388607.0;
constexpr std::int32_t kClickCell = 934;

// Small values are stretched: a text with "0.0" ten times, a negative one
// with "-0.0" ten times more.
double Stretch(double s) {
  const std::string t = RealText(s);
  if (common::Contains(t, "0.0")) s *= 10;
  if (common::Contains(t, "-0.0")) s *= 10;
  return s;
}

}  // namespace

double VisionBlockValue(double s) {
  const std::string t = RealText(s);
  if (t == " 0.8389") s = 1;
  if (t == " -0.6812") s = -1;
  s = Stretch(Stretch(s));
  return s < -1 ? -1 : s > 1 ? 1 : s;
}

std::int32_t VisionBlockSample(Mind& ai, std::int32_t x, std::int32_t y, const std::string& flag) {
  Senses& se = ai.senses;
  const bool clickCell = ai.cells.ProcessCellNumber == kClickCell;
  const plat::WindowId window = clickCell ? se.UserWin : se.ImageWin;
  const bool fromScreen = flag == "win" && ai.shell.RQSlider[5] == 1;
  double sum = 0;
  std::optional<plat::Image> picture;
  if (!fromScreen) picture = WindowPicture(ai, window);
  for (int col = x; col < x + kBlockWidth; ++col)
    for (int row = y; row < y + kBlockHeight; ++row)
      sum += fromScreen ? ScreenPixel(ai, col, row) : PicturePixel(picture, col, row);
  const double average = sum / (kBlockWidth * kBlockHeight);
  const bool lower = average < kMiddle;
  const double offset = lower ? kMiddle - average : average - kMiddle;

  CellRecord& r = ai.bd.NNExpandedFields;
  long long brightness = common::RoundHalfEven(average);
  do brightness /= 2;
  while (brightness >= 512);
  r.Translation3 = static_cast<std::int32_t>(brightness);

  if (!clickCell && window != 0 && ai.os.ui.ControlExists(window, kImageWinCanvas)) {
    plat::Image canvas = ai.os.ui.GetImage(window, kImageWinCanvas);
    canvas.Rectangle(x - 1, y - 1, 20, 11, ColourRgb(ai.shell.TextColour));
    ai.os.ui.SetImage(window, kImageWinCanvas, canvas);
  }

  // The values from the picture as it is now, its rectangle drawn.
  picture = WindowPicture(ai, window);
  int k = 1;
  for (int col = x; col < x + kBlockWidth; ++col)
    for (int row = y; row < y + kBlockHeight; ++row, ++k) {
      const double pixel = PicturePixel(picture, col, row);
      const double v = static_cast<double>(common::RoundHalfEven(lower ? pixel + offset : pixel - offset));
      r.Weights[static_cast<size_t>(k)] = static_cast<float>(VisionBlockValue((v - kMiddle) / 10000000.0));
    }
  return 0;
}
