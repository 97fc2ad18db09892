// Reading back the lines a test program sent to the debug channel (the
// memory platform's `debug.lines`) and the lines of the daily logs. Needs no
// Mind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// The lines that start with `head`, the head cut off, in their order.
std::vector<std::string> LinesAfter(const std::vector<std::string>& lines, std::string_view head);

// True when one of the lines is `line`.
bool HasLine(const std::vector<std::string>& lines, std::string_view line);

// How many lines end with `text`.
int CountEndingWith(const std::vector<std::string>& lines, std::string_view text);

// True when a line ends with `text`.
bool AnyEndsWith(const std::vector<std::string>& lines, std::string_view text);

// True when a line holds `part`.
bool AnyHolds(const std::vector<std::string>& lines, std::string_view part);

// Every line of the daily logs in the "logs" folder of a start folder (its
// path ending in "/"), the files in the order of their names.
std::vector<std::string> DailyLogLines(const std::string& startFolder);

}  // namespace testkit
