/*
 * Searches lists of text lines by start, end, part or whole, and gathers the daily logs into one
 * such list, so the same searches serve for both. The searches compare exactly, with case.
 */
#include "testing/traces.h"

#include <algorithm>
#include <filesystem>

#include "common/common.h"

namespace testkit {

// An empty head matches every line and returns them unchanged.
std::vector<std::string> LinesAfter(const std::vector<std::string>& lines, std::string_view head) {
  std::vector<std::string> out;
  for (const auto& line : lines)
    if (line.starts_with(head)) out.push_back(line.substr(head.size()));
  return out;
}

bool HasLine(const std::vector<std::string>& lines, std::string_view line) {
  for (const auto& l : lines)
    if (l == line) return true;
  return false;
}

int CountEndingWith(const std::vector<std::string>& lines, std::string_view text) {
  int n = 0;
  for (const auto& line : lines) n += line.ends_with(text) ? 1 : 0;
  return n;
}

bool AnyEndsWith(const std::vector<std::string>& lines, std::string_view text) {
  return CountEndingWith(lines, text) > 0;
}

bool AnyHolds(const std::vector<std::string>& lines, std::string_view part) {
  for (const auto& line : lines)
    if (common::Contains(line, part)) return true;
  return false;
}

std::vector<std::string> DailyLogLines(const std::string& startFolder) {
  std::vector<std::string> files;
  // With an error code given, a missing logs folder yields no entries and no exception, so the
  // result is simply empty.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(startFolder + "logs", ec))
    files.push_back(entry.path().string());
  // A directory is listed in no fixed order; sorting by path makes the joined lines come out the
  // same each time.
  std::sort(files.begin(), files.end());
  std::vector<std::string> all;
  for (const auto& file : files) {
    std::vector<std::string> lines;
    common::ReadLines(file, lines);
    all.insert(all.end(), lines.begin(), lines.end());
  }
  return all;
}

}  // namespace testkit
