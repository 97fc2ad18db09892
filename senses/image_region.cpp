// "imageregion": a rectangle of the pixel buffer enlarged to fill the DX
// screen; "imagemerge": a picture file loaded into the DX screen with the
// pixel buffer added to it, the merged pixels stored back into the buffer.
// Both read their fields from the keyword cell in the record buffer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/image_tools.h"
#include "senses/senses.h"

ColourChannels ChannelsOf(std::int32_t colour) {
  ColourChannels c;
  c.red = std::max(0, colour % 256);
  c.green = std::max(0, (colour / 256) % 256);
  c.blue = std::max(0, colour / 65536);
  return c;
}

std::int32_t PackColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return red + 256 * green + 65536 * blue;
}

std::string RealText(double value) {
  return value == std::trunc(value) ? common::NumText(value) : common::NumText(value, 4);
}

namespace {

// The source pixel of a target pixel: the running position rounded (halves
// to the even neighbour), at most the picture's edge.
int SourceOf(double position, int edge) {
  return static_cast<int>(std::min<long long>(common::RoundHalfEven(position), edge));
}

enum class MergeMode { Plain, AboveFilter, BelowFilter };

// A screen channel with the buffer's added by the mode's rule, capped at 255.
std::int32_t MergeChannel(MergeMode mode, std::int32_t screen, std::int32_t buffer, std::int32_t filter) {
  const bool add = mode == MergeMode::Plain || (mode == MergeMode::AboveFilter && screen > filter) ||
                   (mode == MergeMode::BelowFilter && screen < filter);
  return std::min(255, add ? screen + buffer : screen);
}

}  // namespace

void ImageRegion(Mind& ai) {
  const CellRecord& r = ai.bd.NNExpandedFields;
  const int w = DXWidth(ai), h = DXHeight(ai);
  // A size outside the window would make a zoom of 0 (a division by it), and
  // a region left of or above the picture shows nothing of it.
  if (r.Translation3 < 1 || r.Translation3 > w || r.Translation4 < 1 || r.Translation4 > h || r.Translation1 < 0 ||
      r.Translation2 < 0) {
    StatusText(ai, "ImageRegion...values not set aborting...");
    return;
  }
  WaitForImageWorker(ai);
  const int zoomX = w / r.Translation3, zoomY = h / r.Translation4;
  const double dx = 1.0 / zoomX, dy = 1.0 / zoomY;
  StatusText(ai, "ImageRegion" + RealText(dx) + RealText(dy));
  double fx = r.Translation1;
  for (int i = 1; i <= w; ++i) {
    fx += dx;
    const int px = SourceOf(fx, w);
    double fy = r.Translation2;
    for (int j = 1; j <= h; ++j) {
      fy += dy;
      SetScreenPixel(ai, i, j, BufferPixel(ai, px, SourceOf(fy, h)));
    }
  }
  ai.engine.MiscInt = PresentDXScreen(ai);
}

void ImageMerge(Mind& ai) {
  if (ai.shell.RQSlider[5] != 1) return;
  const CellRecord& r = ai.bd.NNExpandedFields;
  const int w = DXWidth(ai), h = DXHeight(ai);
  const std::string field7 = r.Translation7.Str();
  MergeMode mode = MergeMode::Plain;
  ColourChannels filter;
  if (common::Lower(field7).find("rgb") != std::string::npos) {
    mode = r.Translation1 == 1 ? MergeMode::BelowFilter : MergeMode::AboveFilter;
    filter = ChannelsOf(ParseColour(field7));
  }
  // A bare name is a picture of the start folder's "image" folder; the
  // argument keeps the full name.
  std::string& name = ai.kw.SendToCreateAReply02;
  if (name.find(':') == std::string::npos && (name.empty() || name[0] != '/'))
    name = common::StartPath(ai.StartFolder, "image\\" + name);
  Senses& se = ai.senses;
  // A picture that can't be loaded is said; the merge then runs on what the
  // screen shows.
  if (LoadPictureOrSay(ai, name, se.DXImage) && se.DXScreen.width > 0) se.DXScreen.DrawScaled(se.DXImage, 0, 0, w, h);
  WaitForImageWorker(ai);
  const int step = se.DXStep > 0 ? se.DXStep : 1;
  for (int x = 1; x <= w; x += step)
    for (int y = 1; y <= h; y += step) {
      const ColourChannels s = ChannelsOf(ScreenPixel(ai, x, y));
      const ColourChannels b = ChannelsOf(BufferPixel(ai, x, y));
      const std::int32_t red = MergeChannel(mode, s.red, b.red, filter.red);
      const std::int32_t green = MergeChannel(mode, s.green, b.green, filter.green);
      const std::int32_t blue = MergeChannel(mode, s.blue, b.blue, filter.blue);
      if (mode == MergeMode::Plain) {
        const std::int32_t sum = red + green + blue;
        if (r.Translation1 == 1 ? sum >= r.Translation3 : sum < r.Translation3) continue;
      }
      const std::int32_t merged = PackColour(red, green, blue);
      SetBufferPixel(ai, x, y, merged);
      SetScreenPixel(ai, x, y, merged);
    }
  PresentDXScreen(ai);
}
