// The parts of the platform API that are the same for every implementation.
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace plat {

// Replaces the whole picture with the fill colour; the old pixels are not kept or scaled. Negative
// sizes become 0, which gives an empty picture.
void Image::Resize(int w, int h, Rgb fill) {
  width = std::max(0, w);
  height = std::max(0, h);
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

Rgb Image::At(int x, int y) const {
  // Reading outside the picture gives 0, the same value as a pixel that holds 0.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<size_t>(y) * width + x];
}

void Image::Set(int x, int y, Rgb c) {
  // Points outside are dropped, which lets Line, Circle and DrawScaled draw across the edges
  // without clipping first.
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<size_t>(y) * width + x] = c;
}

void Image::FillRect(int x, int y, int w, int h, Rgb c) {
  // Cuts the rectangle to the picture: x = -2 with w = 5 gives the columns 0 to 2, as x1 is one
  // past the last.
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(width, x + std::max(0, w)), y1 = std::min(height, y + std::max(0, h));
  // Wholly beside the picture: nothing to fill.
  if (x0 >= x1) return;
  // Rows need no test of their own, as the loop does not run when y0 >= y1. A reversed column
  // range would be invalid for std::fill.
  for (int yy = y0; yy < y1; ++yy)
    std::fill(pixels.begin() + static_cast<size_t>(yy) * width + x0,
              pixels.begin() + static_cast<size_t>(yy) * width + x1, c);
}

void Image::Line(int x0, int y0, int x1, int y1, Rgb c) {
  // Bresenham, both ends drawn; points off the picture are skipped.
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  // dy is kept negative, so one error value serves both directions. From (0,0) to (3,1) it starts
  // at 3 - 1 = 2, and the points drawn are (0,0), (1,0), (2,1) and (3,1).
  int err = dx + dy;
  while (true) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    // Taken once before both tests, so that a step in x does not change the decision about y; when
    // both hold, the step is diagonal.
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Image::Circle(int cx, int cy, int r, Rgb outline, Rgb fill) {
  if (r < 0) return;
  // Midpoint circle: the outline's points, and the spans between them filled.
  const auto span = [&](int y, int x0, int x1) {
    if (fill != kDefaultColour) FillRect(x0, y, x1 - x0 + 1, 1, fill);
  };
  // The first pass fills and the second draws the outline, so that no span paints over outline
  // points.
  for (int pass = 0; pass < 2; ++pass) {
    // Only one eighth of the circle is walked, and the rest is mirrored. For r = 2 the points are
    // (2,0) and (2,1); then x drops to 1 while y is 2, and the loop ends. For r = 0 just the
    // centre is drawn.
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
      if (pass == 0) {
        span(cy + y, cx - x, cx + x);
        span(cy - y, cx - x, cx + x);
        span(cy + x, cx - y, cx + y);
        span(cy - x, cx - y, cx + y);
      } else {
        for (auto [px, py] : {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}})
          Set(cx + px, cy + py, outline);
      }
      ++y;
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
  }
}

void Image::Rectangle(int x, int y, int w, int h, Rgb outline, Rgb fill) {
  if (w <= 0 || h <= 0) return;
  // Filled first so that the outline stays on top; kDefaultColour as fill leaves the inside as it
  // was.
  if (fill != kDefaultColour) FillRect(x, y, w, h, fill);
  // The last column is x + w - 1: with x = 5 and w = 10 the frame covers 5 to 14.
  Line(x, y, x + w - 1, y, outline);
  Line(x, y + h - 1, x + w - 1, y + h - 1, outline);
  Line(x, y, x, y + h - 1, outline);
  Line(x + w - 1, y, x + w - 1, y + h - 1, outline);
}

void Image::DrawScaled(const Image& source, int x, int y, int w, int h) {
  if (source.width <= 0 || source.height <= 0 || w <= 0 || h <= 0) return;
  // Each target point takes one source pixel, rounded down, without blending. A source 2 wide
  // drawn 4 wide uses the columns 0, 0, 1, 1.
  for (int yy = 0; yy < h; ++yy)
    for (int xx = 0; xx < w; ++xx)
      Set(x + xx, y + yy, source.At(xx * source.width / w, yy * source.height / h));
}

void CentreWindow(Ui& ui, WindowId w) {
  const WindowPlace desk = ui.WorkArea();
  WindowPlace place = ui.Placement(w);
  // A length of 400 in a range from 0 to 1000 starts at 500 - 200 = 300. The low edge is tested
  // first, so a length of 1200 starts at 0 and not at a negative position.
  auto middle = [](int low, int size, int length) {
    const int high = low + size;
    const int at = (low + high) / 2 - length / 2;
    if (at < low) return low;
    if (at + length > high) return high - length;
    return at;
  };
  // Moved only: the size stays whatever frame the window manager gives it.
  // A window larger than the work area (a small screen) is cut to it, so
  // that its title bar and its bottom line, a status bar, are on the screen.
  const bool tooLarge = place.width > desk.width || place.height > desk.height;
  // If one side is too large, both sizes are passed on, and the side that fits keeps its own
  // value.
  const int width = tooLarge ? std::min(place.width, desk.width) : 0;
  const int height = tooLarge ? std::min(place.height, desk.height) : 0;
  ui.Place(w, {middle(desk.x, desk.width, place.width), middle(desk.y, desk.height, place.height), width, height});
}

// Both ends can come out, and bounds given in reverse are swapped. Between(1, 6) has a span of 6,
// so a Next() of 0.5 picks 3 and returns 4.
int Random::Between(int low, int high) {
  if (high < low) std::swap(low, high);
  // Counted in 64 bits, because the span of the full int range does not fit an int.
  long long span = static_cast<long long>(high) - low + 1;
  auto pick = static_cast<long long>(Next() * static_cast<double>(span));
  // Keeps the result in range even if Next() gives 1.0 or rounding reaches the span.
  if (pick >= span) pick = span - 1;
  if (pick < 0) pick = 0;
  return static_cast<int>(low + pick);
}

// Sends the start mark and then one message per byte, all in a single SendMessages call. An empty
// text still sends the start mark.
bool Channel::SendText(const std::string& caption, const std::string& text) {
  std::vector<std::pair<std::intptr_t, std::intptr_t>> burst;
  burst.reserve(text.size() + 1);
  burst.emplace_back(1, kBurstStart);
  // The cast keeps bytes above 127 positive where char is signed: 0xE9 goes out as 233, not -23.
  for (char c : text) burst.emplace_back(1, static_cast<unsigned char>(c));
  return SendMessages(caption, kCharMessage, burst);
}

// Splits at spaces and tabs outside quotes, and a run of them makes no empty words. Quotes may
// start inside a word: a "b c" d"e f" gives the three words a, b c and de f.
std::vector<std::string> Launcher::SplitParameters(const std::string& parameters) {
  std::vector<std::string> out;
  std::string word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < parameters.size(); ++i) {
    const char c = parameters[i];
    if (c == '"') {
      // A quote alone begins a word, so that "" yields an empty parameter instead of vanishing.
      inWord = true;
      // Inside quotes a doubled quote stands for one quote character and does not end the quoting.
      if (quoted && i + 1 < parameters.size() && parameters[i + 1] == '"') {
        word += '"';
        ++i;
        continue;
      }
      quoted = !quoted;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) out.push_back(word);
      word.clear();
      inWord = false;
      continue;
    }
    word += c;
    inWord = true;
  }
  // Adds the last word, which has no blank after it. A quote left open simply runs to the end of
  // the text.
  if (inWord) out.push_back(word);
  return out;
}

}  // namespace plat
