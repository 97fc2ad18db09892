#include "platform/date_text.h"

#include "common/common.h"

namespace plat {

namespace {
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + common::BareNum(n); }
}  // namespace

std::string DateText(const DateTime& t) {
  std::string year = common::BareNum(t.year);
  while (year.size() < 4) year = "0" + year;
  return TwoDigits(t.day) + "-" + TwoDigits(t.month) + "-" + year;
}

std::string TimeText(const DateTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

}  // namespace plat
