/*
 * Turns the fields of a DateTime into text: dates and times are zero-padded numbers built without
 * the locale, while weekday and month names come from strftime and so follow the locale in force.
 */
#include "platform/date_text.h"

#include <langinfo.h>

#include <cstring>
#include <ctime>

#include "common/common.h"

namespace plat {

namespace {
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + common::BareNum(n); }

std::string Formatted(const DateTime& t, const char* format) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0: March 2011 becomes 111 and 2.
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_wday = t.weekday;
  char text[128];
  const size_t n = std::strftime(text, sizeof text, format, &tm);
  const std::string name(text, n);
  // Only text from a UTF-8 locale is converted; under another codeset strftime's bytes pass
  // through unchanged.
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? common::Utf8ToCp1252(name) : name;
}
}  // namespace

std::string DateText(const DateTime& t) {
  std::string year = common::BareNum(t.year);
  while (year.size() < 4) year = "0" + year;
  return TwoDigits(t.day) + "-" + TwoDigits(t.month) + "-" + year;
}

std::string TimeText(const DateTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

std::string WeekdayName(const DateTime& t) { return Formatted(t, "%A"); }

std::string MonthName(const DateTime& t) { return Formatted(t, "%B"); }

}  // namespace plat
