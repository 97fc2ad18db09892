// The settings file of a new start folder, written from a readable table.
#include <cctype>
#include <cstdio>
#include <map>

#include "braindb/settings_format.h"
#include "common/common.h"

namespace {

// Accepts an optional minus sign and at least one digit, ten characters at most with the sign:
// "-5" passes, while "", "-" and "+5" do not.
bool IsWholeNumber(const std::string& text) {
  size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
  if (start == text.size()) return false;
  for (size_t i = start; i < text.size(); ++i) {
    // The cast is needed because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return text.size() <= 10;
}

// Parses the table; false with the reason in `report` at the first bad line.
bool ParseTable(const std::vector<std::string>& lines, std::map<int, DaRevidazoRecord>& records,
                std::string& report) {
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = common::Trim(lines[i]);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = common::Split(line, '|');
    // Counts from 1 and includes blank and comment lines, so the number matches what a text editor
    // shows.
    std::string where = "line " + common::BareNum(static_cast<long long>(i + 1));
    // Cells after the third are not read, so a text can't contain a bar. An empty text still needs
    // its second bar.
    if (cells.size() < 3) {
      report = where + ": want record | value | text";
      return false;
    }
    std::string number = common::Trim(cells[0]);
    std::string value = common::Trim(cells[1]);
    if (!IsWholeNumber(number) || !IsWholeNumber(value)) {
      report = where + ": record and value must be whole numbers";
      return false;
    }
    long long record = common::TextToInt(number);
    if (record < 1 || record > 10000) {
      report = where + ": no such record";
      return false;
    }
    DaRevidazoRecord r;
    r.value = static_cast<int32_t>(common::TextToInt(value));
    r.text = common::Trim(cells[2]);
    if (r.text.size() > kSettingsTextSize - 1) {
      report = where + ": text longer than 255 characters";
      return false;
    }
    // When a record number comes twice, the later line wins.
    records[static_cast<int>(record)] = r;
  }
  return true;
}

}  // namespace

// An existing settings file is left untouched and counts as success, without the table being read.
// Otherwise the whole table is parsed before the file is created, so a bad line leaves no file
// behind.
bool WriteFirstSettings(const std::string& tablePath, const std::string& settingsPath,
                        std::string& report) {
  if (common::FileExists(settingsPath)) {
    report = "kept the existing settings file " + settingsPath;
    return true;
  }
  std::vector<std::string> lines;
  if (!common::ReadLines(tablePath, lines)) {
    report = "cannot read the table " + tablePath;
    return false;
  }
  std::map<int, DaRevidazoRecord> records;
  if (!ParseTable(lines, records, report)) {
    report = tablePath + ", " + report;
    return false;
  }
  SettingsRecordFile file;
  if (!file.CreateNew(settingsPath)) {
    report = "cannot create " + settingsPath;
    return false;
  }
  // The map hands out the records in rising order of number, whatever their order in the table.
  for (const auto& [number, record] : records) {
    if (!file.Write(number, record)) {
      // A half-written file would be kept by the next run: take it away.
      file.Close();
      std::remove(settingsPath.c_str());
      report = "cannot write " + settingsPath;
      return false;
    }
  }
  if (!file.Close()) {
    report = "cannot write " + settingsPath;
    return false;
  }
  report = "wrote the first settings into " + settingsPath;
  return true;
}
