// Word-list tools: re-wrapping a text file into lines of about 200
// characters, filtering and regrouping its lines, and picking the known words
// of BigVar in the order they first appear there.
#include <algorithm>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "generators/generators.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"

namespace keywords {

WordZone TheWordZone(Mind& ai) {
  WordZone zone;
  if (!ReadCell(ai, 1)) return zone;
  const CellRecord& header = ai.bd.NNExpandedFields;
  zone.first = std::max<std::int32_t>(header.Node02ToCell, 2000);
  zone.last = header.Node01ToCell;
  return zone;
}

std::string CompletePath(Mind& ai, const std::string& path) {
  if (path.empty()) return "";
  return common::StartPath(ai.StartFolder, path);
}

}  // namespace keywords

namespace {

// FileSort: a line may end after a blank or a full stop past 180 characters,
// and ends past 200.
constexpr size_t kWrapAfter = 180;
constexpr size_t kWrapAt = 200;
// SortWords: lines gather while below 140 and are written past 80.
constexpr size_t kGatherBelow = 140;
constexpr size_t kWriteAbove = 80;
constexpr size_t kExcludeWordsMax = 50;
// FileSortTwo: the found text stays below 200, the result below 150; the
// gathered line is written from 160 on; 49 words are ordered.
constexpr size_t kFoundBelow = 200;
constexpr size_t kResultBelow = 150;
constexpr size_t kGatheredFull = 160;
constexpr size_t kOrderedWords = 49;
// FileSortThree: a group stays within 159 characters.
constexpr size_t kGroupMax = 159;

// The words of a text split at each blank: two blanks in a row give an empty
// word; a blank at the end gives none.
std::vector<std::string> BlankWords(const std::string& text) {
  std::vector<std::string> words = common::Split(text, ' ');
  if (!words.empty() && words.back().empty()) words.pop_back();
  return words;
}

struct FoundWord {
  std::string word;
  size_t position;
};

}  // namespace

std::int32_t FileSort(Mind& ai, const std::string& name) {
  keywords::NamedReads reads(ai, "FileSort");
  FileSortWithin(ai, name, reads.Budget());
  return 0;
}

bool FileSortWithin(Mind& ai, const std::string& name, common::ReadBudget& budget) {
  const std::string path = keywords::CompletePath(ai, name);
  if (path.empty()) return false;
  // The lines go into a file beside the source that replaces it only whole
  // and leaves nothing behind when it fails.
  plat::FileReplacer out;
  const bool writeOpen = out.Begin(path);
  if (!writeOpen) ShowMessage(ai, "Can't open write file", "Stop");
  keywords::LineReader in(keywords::kLongLine, budget);
  const bool readOpen = in.Open(path);
  if (!readOpen) ShowMessage(ai, "Can't open read file", "Stop");
  if (!writeOpen || !readOpen) return false;

  auto writeLine = [&out](const std::string& text) { out.Write(common::Lower(text) + "\r\n"); };
  std::string line, piece;
  while (in.ReadLine(line)) {
    piece.clear();
    for (const char c : line) {
      const bool dropped = c == '.' || c == ',' || c == ':';
      if (!dropped) piece += c;
      if ((piece.size() > kWrapAfter && (c == ' ' || c == '.')) || piece.size() > kWrapAt) {
        writeLine(piece);
        piece.clear();
      }
    }
    writeLine(piece);
  }
  in.Close();
  // A file not read to its end is kept as it was: its rewrite would lose
  // the rest.
  if (budget.Spent()) return false;
  if (out.Commit()) return true;
  ShowMessage(ai, "Can't write file: " + path, "FileSort");
  return false;
}

std::string ExcludeWords(const std::string& line, const std::string& excludeList) {
  std::vector<std::string> excluded = BlankWords(excludeList);
  if (excluded.size() > kExcludeWordsMax) excluded.resize(kExcludeWordsMax);
  std::string kept;
  for (const std::string& word : BlankWords(line)) {
    if (std::find(excluded.begin(), excluded.end(), word) != excluded.end()) continue;
    kept += word;
    kept += ' ';
  }
  return kept;
}

std::int32_t SortWords(Mind& ai, const std::string& name) {
  keywords::NamedReads reads(ai, "filesort");
  FileSortWithin(ai, name, reads.Budget());
  const std::string path = keywords::CompletePath(ai, name);
  if (path.empty()) return 0;
  const std::string work = path + "x";
  Scrole(ai, "K:          SortWords output file: " + work);
  common::TextFile out(work, "w");
  if (!out.IsOpen()) {
    ShowMessage(ai, "Can't open write file", "Stop");
    return 0;
  }
  keywords::LineReader in(keywords::kLongLine, reads.Budget());
  if (!in.Open(path)) {
    ShowMessage(ai, "Can't open read file", "Stop");
    return 0;
  }
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  const std::string options = common::Lower(kw.KeywordF11);
  const bool exclude = common::Contains(options, "excludewords");
  const bool check = common::Contains(options, "checkwords");
  std::string buffer, line;
  std::int32_t written = 0;
  // Each line is checked word by word: the time of the use is looked at
  // for each.
  while (reads.Going() && in.ReadLine(line)) {
    if (exclude && !line.empty() && line != " ") line = ExcludeWords(line, kw.KeywordF7);
    if (check) line = CheckWordsBigVar(ai, line);
    CONCountInText(ai, line);
    if (line.size() + buffer.size() < kGatherBelow) {
      if (!line.empty()) buffer += common::Trim(line) + " ";
      if (buffer.size() > kWriteAbove) {
        out.WriteLine(buffer);
        if (written == en.MiscInt) en.ToPrint = common::Cut(buffer, common::kTextMax);
        ++written;
        buffer.clear();
      }
    } else {
      out.WriteLine(buffer);
      buffer = line.empty() ? "" : common::Trim(line) + " ";
    }
  }
  if (!buffer.empty()) out.WriteLine(buffer);
  if (!out.Close()) ShowMessage(ai, "Can't write file: " + work, "SortWords");
  return 0;
}

std::string FileSortTwo(Mind& ai, std::int32_t joinType, const std::string& filter, const std::string& mode) {
  StatusText(ai, "FileSortTwo...");
  ai.os.ui.PumpMessages();
  Keywords& kw = ai.kw;
  const bool filterOn = !filter.empty();
  const std::string types = " " + filter + " ";
  const std::string fstPath = common::StartPath(ai.StartFolder, "FSTFile.txt");
  common::TextFile out(fstPath, mode);
  if (!out.IsOpen()) {
    ShowMessage(ai, "Can't write file", "FileSortTwo");
    return "";
  }

  std::string found;
  std::vector<FoundWord> ordered;
  std::int32_t notTaken = 0;
  {
    plat::Hold hold(ai.BDHold);
    const keywords::WordZone zone = keywords::TheWordZone(ai);
    const CellRecord& cell = ai.bd.NNExpandedFields;
    for (std::int32_t n = zone.first; n <= zone.last; ++n) {
      if (!ReadCell(ai, n)) break;
      const bool taken = filterOn ? common::Contains(types, common::NumText(cell.Translation4) + " ")
                                  : cell.Translation1 != 1;
      if (!taken) {
        ++notTaken;
        continue;
      }
      const std::string word = cell.Translation6.Str();
      if (word.empty()) continue;
      std::string search = joinType == 1   ? " " + word
                           : joinType == 2 ? word + " "
                           : joinType == 3 ? word
                                           : " " + word + " ";
      const size_t at = common::InStr(kw.BigVar, search);
      if (at == 0 || common::Contains(found, search)) continue;
      if (joinType == 1 || joinType == 3) search += ' ';
      const std::string bare = common::TrimLeft(search);
      if (found.size() + bare.size() < kFoundBelow) found += bare;
      if (ordered.size() < kOrderedWords) ordered.push_back({bare, at});
    }
  }
  // Lowest place first; of equal places the word found later goes first.
  std::reverse(ordered.begin(), ordered.end());
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const FoundWord& a, const FoundWord& b) { return a.position < b.position; });
  std::string result;
  for (const FoundWord& w : ordered) {
    if (result.size() + w.word.size() >= kResultBelow) break;
    result += w.word;
  }

  if (!result.empty()) {
    if (common::Lower(mode) != "a") {
      out.WriteLine(result);
    } else if (kw.FileSortTwoLine.size() >= kGatheredFull) {
      out.WriteLine(kw.FileSortTwoLine);
      kw.FileSortTwoLine = result;
    } else {
      kw.FileSortTwoLine = common::Cut(kw.FileSortTwoLine + result, common::kTextMax);
    }
  }
  if (!out.Close()) ShowMessage(ai, "Can't write file: " + fstPath, "FileSortTwo");
  if (notTaken > 0) Scrole(ai, "FST:        Mode at 1 count:" + common::NumText(notTaken));
  return result;
}

std::int32_t FileSortThree(Mind& ai, const std::string& name) {
  Keywords& kw = ai.kw;
  const std::int32_t joinType = ai.bd.NNExpandedFields.Translation1;
  const std::string filter = ai.bd.NNExpandedFields.Translation11.Str();
  kw.FileSortTwoLine.clear();
  keywords::NamedReads reads(ai, "filesortthree");
  keywords::LineReader in(keywords::kLongLine, reads.Budget());
  if (!in.Open(keywords::CompletePath(ai, name))) return 0;
  std::string line;
  if (!in.ReadLine(line)) return 0;
  kw.BigVar = line;
  FileSortTwo(ai, joinType, filter, "w");
  std::string group;
  // Each group is looked up against every word cell: the time of the use
  // is looked at for each line.
  while (reads.Going() && in.ReadLine(line)) {
    if (line.empty()) continue;
    if (!group.empty() && group.size() + 1 + line.size() > kGroupMax) {
      kw.BigVar = group;
      FileSortTwo(ai, joinType, filter, "a");
      group = line;
    } else {
      group = group.empty() ? line : group + " " + line;
    }
  }
  // The last group and the rest of the gathered line are written too.
  if (!group.empty()) {
    kw.BigVar = group;
    FileSortTwo(ai, joinType, filter, "a");
  }
  if (!kw.FileSortTwoLine.empty()) {
    const std::string fstPath = common::StartPath(ai.StartFolder, "FSTFile.txt");
    if (!common::WriteLines(fstPath, {kw.FileSortTwoLine}, "a"))
      ShowMessage(ai, "Can't write file: " + fstPath, "FileSortThree");
    kw.FileSortTwoLine.clear();
  }
  return 0;
}
