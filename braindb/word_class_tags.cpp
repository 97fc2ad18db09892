// Word-class codes of word cells ("<dd:>", "<ry:>" ... in the emotion field)
// derived from a word's spelling, and the maintenance runs over the word
// cells: re-tag, wipe, list the tagged words, list neighbouring doubles.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace braindb;

namespace {

constexpr std::int32_t kFirstWordCell = 2000;

bool EndsWith(const std::string& word, const char* end) {
  const std::string e = end;
  return word.size() >= e.size() && word.compare(word.size() - e.size(), e.size(), e) == 0;
}

// One rule: when `holds` and the text lacks the code `skip` (and `skip2`,
// when given), `add` is appended.
void Rule(std::string& tags, bool holds, const char* skip, const char* add, const char* skip2 = nullptr) {
  if (!holds || common::Contains(tags, skip) || (skip2 && common::Contains(tags, skip2))) return;
  tags += add;
}

struct WordRule {
  const char* word;
  const char* skip;
  const char* add;
  const char* skip2;
};

// The rules for whole words, in the order they are tried.
constexpr WordRule kWordRules[] = {
    {"is", "di:", "<di:>", nullptr},   {"us", "ry:", "<ry:><rm:>", "rm:"}, {"we", "ry:", "<ry:><rm:>", "rm:"},
    {"when", "aq:", "<aq:>", nullptr}, {"am", "rm:", "<rm:>", nullptr},    {"nice", "dc:", "<dc:>", nullptr},
    {"want", "ai:", "<ai:>", nullptr}, {"how", "rf:", "<rf:>", nullptr},   {"now", "tn:", "<tn:>", nullptr},
    {"me", "rm:", "<rm:>", nullptr},   {"about", "ro:", "<ro:>", nullptr}, {"what", "aq:", "<aq:>", nullptr},
    {"where", "dl:", "<dl:>", nullptr}, {"your", "ry:", "<ry:>", nullptr}, {"i", "rm:", "<rm:>", nullptr},
    {"you", "ry:", "<ry:>", nullptr},  {"are", "ma:", "<ma:>", nullptr},   {"yes", "cs:", "<cs:>", nullptr},
    {"no", "cp:", "<cp:>", nullptr},
};

// The codes that the spelling rules (not the whole words) give.
constexpr const char* kSuffixCodes[] = {"ro:", "ap:", "dd:", "tp:", "rt:", "dp:", "rp:"};

// The first cell of the word zone that the re-tag and wipe runs go over: the
// end of the zone before the ordinary words, never below the first word cell
// (a database that was never sorted has 0 there).
std::int32_t FirstZoneCell(const CellRecord& header) { return std::max(header.Node02ToCell, kFirstWordCell); }

// Reads each cell from the word zone to the last cell into the buffer and
// writes it back when `change` changed it.
void ForEachZoneCell(Mind& ai, const std::function<bool(CellRecord&)>& change) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  if (!ReadCell(ai, 1)) return;
  bd.ScanLastCell = bd.NNExpandedFields.Node01ToCell;
  for (std::int32_t i = FirstZoneCell(bd.NNExpandedFields); i <= bd.ScanLastCell; ++i)
    if (ReadCell(ai, i) && change(bd.NNExpandedFields)) WriteCell(ai, i);
}

}  // namespace

std::string SuffixTags(Mind& ai, const std::string& tags, const std::string& word) {
  const std::int32_t type = ai.bd.NNExpandedFields.Translation4;
  if (type >= 80) return tags;
  std::string t = tags;
  const size_t n = word.size();
  Rule(t, n > 2 && word.rfind("th", 0) == 0 && type != 2, "ro:", "<ro:>");
  Rule(t, n > 3 && EndsWith(word, "uld"), "ap:", "<ap:>");
  Rule(t, n > 3 && EndsWith(word, "ing"), "dd:", "<dd:>");
  Rule(t, n > 2 && EndsWith(word, "ed"), "tp:", "<tp:>");
  Rule(t, n > 5 && EndsWith(word, "ation"), "rt:", "<rt:>");
  Rule(t, n > 5 && EndsWith(word, "arian"), "dp:", "<dp:>");
  Rule(t, n > 3 && EndsWith(word, "s"), "rp:", "<rp:>");
  for (const WordRule& r : kWordRules) Rule(t, word == r.word, r.skip, r.add, r.skip2);
  return common::Cut(t, common::kCellTextMax);
}

void SuffixFind(Mind& ai) {
  ForEachZoneCell(ai, [&ai](CellRecord& c) {
    const std::string tags = SuffixTags(ai, c.WeightsMiscVar02, c.Translation6);
    if (tags == c.WeightsMiscVar02.View()) return false;
    c.WeightsMiscVar02 = tags;
    return true;
  });
}

void WipeEmotion(Mind& ai) {
  ForEachZoneCell(ai, [](CellRecord& c) {
    c.WeightsMiscVar02 = "";
    return true;
  });
}

void SuffixCopy(Mind& ai) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  const std::int32_t mode = ai.engine.MiscInt;
  if (ReadCell(ai, 1)) bd.ScanLastCell = bd.NNExpandedFields.Node01ToCell;
  common::TextFile out;
  if (!out.Open(StartFile(ai, "SFCFile.txt"), "w")) {
    ShowMessage(ai, "can't write file", "SuffixCopy");
    return;
  }
  for (std::int32_t i = kFirstWordCell; i <= bd.ScanLastCell; ++i) {
    if (!ReadCell(ai, i)) continue;
    const CellRecord& c = bd.NNExpandedFields;
    const std::string_view tags = c.WeightsMiscVar02.View();
    if (!common::Contains(tags, ":>")) continue;
    bool suffixed = std::any_of(std::begin(kSuffixCodes), std::end(kSuffixCodes),
                                [&](const char* code) { return common::Contains(tags, code); });
    if (mode == 1) suffixed = false;
    if (!suffixed) out.WriteLine(c.Translation6 + "   " + c.WeightsMiscVar02);
  }
  if (!out.Close()) ShowMessage(ai, "can't write file", "SuffixCopy");
}

void FindDouble(Mind& ai) {
  Hold hold(ai);
  BrainDb& bd = ai.bd;
  if (ReadCell(ai, 1)) bd.ScanLastCell = bd.NNExpandedFields.Node01ToCell - 1;
  std::int32_t count = 0;
  common::TextFile out;
  if (!out.Open(StartFile(ai, "FDFile.txt"), "w")) {
    ShowMessage(ai, "can't write file", "FindDouble");
  } else {
    for (std::int32_t i = kFirstWordCell; i <= bd.ScanLastCell; ++i) {
      if (!ReadCell(ai, i)) continue;
      const std::string word = bd.NNExpandedFields.Translation6;
      if (!ReadCell(ai, i + 1) || bd.NNExpandedFields.Translation6 != word) continue;
      out.WriteLine(word);
      ++count;
    }
    if (!out.Close()) ShowMessage(ai, "can't write file", "FindDouble");
  }
  ai.log.ScroleLine = "KEY:        number of doubles:" + common::NumText(count);
  Scrole(ai);
}
