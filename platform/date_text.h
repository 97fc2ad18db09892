// The date and time of a DateTime as the programs write them in their logs
// and headers: "07-03-2011" and "14:05:09".
#pragma once

#include <string>

#include "platform/platform.h"

namespace plat {

std::string DateText(const DateTime& t);
std::string TimeText(const DateTime& t);
// The full names of the weekday and the month in the C library's language
// for LC_TIME, in Windows-1252.
std::string WeekdayName(const DateTime& t);
std::string MonthName(const DateTime& t);

}  // namespace plat
