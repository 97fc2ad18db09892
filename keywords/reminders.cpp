// The to-do reminders of a file of fixed records, and the alarm set from the
// clock time in the input.
#include <cstdio>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "common/regular_file.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"
#include "shell/shell.h"

namespace {

// The to-do file: records of 1036 bytes; record 1 holds the count at 264,
// the others the repeat text at 268 (to 777) and the note at 778, both ended
// by NUL.
constexpr long kRecordSize = 1036;
constexpr long kCountAt = 264;
constexpr long kRepeatAt = 268;
constexpr long kNoteAt = 778;
constexpr std::int32_t kQueueType = 68;

// The end position is exclusive; a field without a NUL comes back in full, because find then gives
// npos.
std::string TextUpToNul(const std::string& record, long from, long to) {
  const std::string part = record.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  return part.substr(0, part.find('\0'));
}

// Record n (from 1), whole; false past the end of the file.
bool ReadRecord(std::FILE* file, std::int64_t n, std::string& record) {
  // fread fills the string in place, so it needs its full size first.
  record.assign(kRecordSize, '\0');
  if (std::fseek(file, static_cast<long>((n - 1) * kRecordSize), SEEK_SET) != 0) return false;
  return std::fread(record.data(), 1, record.size(), file) == record.size();
}

}  // namespace

void ToDoReminder(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  const std::string outPath = common::StartPath(ai.StartFolder, "readout\\ToDoTemp.txt");
  common::TextFile out(outPath, "w");
  if (!out.IsOpen()) {
    keywords::BlockLogText(ai, 3, "TODO:       Unable to create temp file: " + outPath);
    return;
  }
  const std::string todoPath = keywords::CompletePath(ai, kw.SendToCreateAReply02);
  std::FILE* todo = todoPath.empty() || !common::FileExists(todoPath) ? nullptr : common::OpenRegularStream(todoPath);
  if (!todo) {
    keywords::BlockLogText(ai, 3, "TODO:       Unable to find file: " + todoPath);
  } else {
    const std::int32_t type = ai.bd.NNExpandedFields.Translation4;
    std::string record;
    // Reminder k is record k + 1: a count of 3 reads records 2 to 4. With 64 bits, count + 1
    // cannot overflow.
    std::int64_t count = 0, found = 0;
    if (ReadRecord(todo, 1, record)) {
      // Low byte first: 3, 0, 0, 0 gives 3. The top byte is shifted as unsigned to keep clear of
      // the sign bit.
      const auto* b = reinterpret_cast<const unsigned char*>(record.data() + kCountAt);
      count = static_cast<std::int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24));
    }
    // The count is trusted only as far as the file reaches.
    for (std::int64_t n = 2; n <= count + 1 && ReadRecord(todo, n, record); ++n) {
      const std::string repeat = common::Lower(TextUpToNul(record, kRepeatAt, kNoteAt - 1));
      const std::string note = TextUpToNul(record, kNoteAt, kRecordSize);
      // The note is lower-cased but KeywordF7 is not, so a look-up word must be given in lower
      // case to match.
      const bool due = common::Contains(repeat, "day") || common::Contains(common::Lower(note), kw.KeywordF7);
      if (!due) continue;
      ++found;
      out.WriteLine(note);
      // Assigned, not appended: several due notes leave one copy of the text.
      if (!kw.KeywordF8.empty()) en.ToPrint = kw.KeywordF8;
      if (type == kQueueType) QueueInput(ai, kw.KeywordF10);
      if (!en.ToPrint.empty()) en.ReplyQuality = ai.shell.RQSlider[17];
    }
    std::fclose(todo);
    Scrole(ai, "TODO:       number of daily reminders found:" + common::NumText(found));
  }
  if (!out.Close()) keywords::BlockLogText(ai, 3, "TODO:       Unable to write temp file: " + outPath);
}

// Colons become blanks, so "7:30" arrives as two numbers; the words after the time become the
// alarm's tag.
void AlarmSet(Mind& ai) {
  const std::string input = ai.engine.AiInput;
  std::vector<std::string> tokens;
  for (const std::string& part : common::Split(common::ReplaceAll(input, ":", " "), ' '))
    if (!part.empty()) tokens.push_back(part);

  std::string hour, minute, words;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    // A full hour needs the "00" test, since its value is 0; a lone "0" counts as a word.
    const bool number = common::TextToNumber(token) != 0 || token == "00";
    const bool last = i + 1 == tokens.size();
    if (number) {
      // A number in last place is never the hour: "alarm at 7" has no hour and clears the alarm.
      if (hour.empty() && !last) {
        hour = token;
      } else {
        // Later numbers overwrite the minute: 7:30 followed by 8:45 ends as 07:45.
        minute = token;
      }
    } else if (last) {
      words += token;
    } else if (!hour.empty() && !minute.empty()) {
      words += token + " ";
    }
  }

  // Held from the read to the scan, as the cell is changed in the shared record buffer.
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, ai.kw.KeywordCell);
  CellRecord& cell = ai.bd.NNExpandedFields;
  if (!hour.empty() && !minute.empty()) {
    if (words.empty()) words = "alarm";
    cell.Translation12 = input;
    // Built from field 11, which stays as it was, so setting the alarm again does not pile up
    // tags.
    cell.WeightsMiscVar04 = common::Cut("<words-ifa:" + words + ">" + cell.Translation11.Str(), common::kCellTextMax);
    auto pad = [](const std::string& t) { return t.size() == 1 ? "0" + t : t; };
    cell.Translation7 = pad(hour) + ":" + pad(minute);
  } else {
    cell.Translation7 = "";
    cell.WeightsMiscVar04 = "";
  }
  WriteCell(ai, ai.kw.KeywordCell);
  // Runs after the write so that the scan can find the new time in the stored cell.
  AlarmScan(ai);
}
