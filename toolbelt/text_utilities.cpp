// Small text, clock-time and colour helpers of the library.
#include <algorithm>

#include "common/common.h"
#include "toolbelt/library.h"

namespace toolbelt {
namespace {

// Two digits at least: 9 -> "09".
std::string TwoDigits(std::int32_t value) {
  std::string digits = common::BareNum(value);
  return digits.size() < 2 ? "0" + digits : digits;
}

std::int32_t Clamp255(std::int32_t value) { return std::clamp(value, 0, 255); }

}  // namespace

// Flag 1 turns each word around in its place and puts one blank in front;
// any other flag turns the whole trimmed text around.
std::string Reverse(const std::string& text, std::int32_t flag) {
  std::string s = common::Trim(text);
  if (flag != 1) return std::string(s.rbegin(), s.rend());
  s = " " + s;
  std::string word, list;
  for (auto c = s.rbegin(); c != s.rend(); ++c) {
    if (*c != ' ') {
      word += *c;
      continue;
    }
    list = " " + word + list;
    word.clear();
  }
  return list;
}

std::string InputFiltreNew(const std::string& text) {
  std::string out = text;
  for (char mark : {',', '.', '?', '!'}) std::replace(out.begin(), out.end(), mark, ' ');
  return out;
}

// The text after the first tag, up to the next "<". When the tag is missing
// the reading starts at the tag's length (at least at the first character).
std::string HtmlExtractor(const std::string& text, const std::string& tag) {
  size_t start = common::InStr(text, tag) + tag.size();
  std::string rest = common::Mid(text, std::max<size_t>(start, 1));
  return rest.substr(0, rest.find('<'));
}

// Minutes added to the clock time "hh:mm..."; the result is "hh mm". A sum of
// more than two days counts as one minute past midnight.
std::string MinAddToTime(std::int32_t minutes, const std::string& time) {
  auto h = common::TextToInt(common::Mid(time, 1, 2));
  auto m = common::TextToInt(common::Mid(time, 4, 2));
  long long t = static_cast<long long>(minutes) + 60 * h + m;
  if (t > 2880) t = 1441;
  if (t > 1440) t -= 1440;
  long long hours = t / 60;
  long long mins = t - 60 * hours;
  return TwoDigits(static_cast<std::int32_t>(hours)) + " " + TwoDigits(static_cast<std::int32_t>(mins));
}

// A colour 0x00BBGGRR taken apart: selector 249 red, 248 green, 247 blue,
// anything else the grey value (grey 255 counts as 0).
std::int32_t ICSFunction(std::int32_t colour, std::int32_t selector) {
  if (colour / 256 == 0) return 0;
  std::int32_t red = Clamp255(colour - 256 * (colour / 256));
  std::int32_t green = Clamp255(colour / 256 - 256 * (colour / 65536));
  std::int32_t blue = Clamp255(colour / 65536);
  std::int32_t grey = std::max(red + green + blue, 3) / 3;
  std::int32_t result = grey <= 254 ? grey : 0;
  switch (selector & 255) {
    case 249: return red;
    case 248: return green;
    case 247: return blue;
    default: return result;
  }
}

}  // namespace toolbelt
