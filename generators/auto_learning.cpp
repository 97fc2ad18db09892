// Automatic learning from a dictionary page: the word waiting in NewTFWord is
// looked up on the web page a settings cell describes (address parts, the
// text to look for, lines to skip, a text to reject), and the piece found
// becomes the word's description and class, and the learning reply (output
// kind 16). The settings cell's input code tells the result: "110000000"
// found, "001100000" not found.
#include <cstdio>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::Contains;
using common::NumText;

constexpr int kLearningSlot = 16;
constexpr const char* kPageFile = "ALFile.txt";
// The most of a pieces file that is read.
constexpr size_t kPiecesCap = 64u << 20;

struct ClassWord {
  const char* word;
  std::int32_t type;
};
constexpr ClassWord kClasses[] = {{"noun", 2}, {"verb", 4}, {"adjective", 3}, {"adverb", 5}, {"conjunction", 8}};

// The word type of a class word in the line; the last of the list that
// occurs wins.
std::int32_t ClassType(const std::string& lowerLine) {
  std::int32_t type = 0;
  for (const auto& c : kClasses)
    if (Contains(lowerLine, c.word)) type = c.type;
  return type;
}

// The result line without its numbering and the words from the first class
// word on.
std::string CutResult(std::string r) {
  r = common::Lower(r);
  for (const char* mark : {"1.", "2."})
    if (Contains(r, mark)) r = r.substr(0, r.size() >= 2 ? r.size() - 2 : 0);
  for (const char* cut : {"nbsp", "verb", "noun", "adverb", "adjective", "conjunction"}) {
    const size_t at = r.find(cut);
    if (at != std::string::npos) r.erase(at);
  }
  return r;
}

struct LookUp {
  std::int32_t cell = 0;
  std::int32_t mode = 0;
  std::int32_t skip = 0;
  std::string rejected;  // field 9
  std::string search;
  std::string caller;
  std::string word;
};

// Stores what the page said about the word, by its sentence-code character.
void StoreWord(Mind& ai, const LookUp& l, std::int32_t type, const std::string& r) {
  Generators& g = ai.gen;
  BrainDb& bd = ai.bd;
  if (g.NewTFWordCode.empty()) g.NewTFWordCode = "B";
  if (g.NewTFWordCode == "B" || g.NewTFWordCode == "A") {
    PutInTFFieldsRecord& staged = bd.PutInTFFields;
    for (int k = 1; k <= 3; ++k) staged.Entry[k] = 0;
    staged.Entry[4] = type;
    for (int k = 1; k <= 7; ++k) staged.Text[k].clear();
    staged.Text[2] = l.word;
    staged.Text[8] = r;
    if (l.caller != "RAS" && l.caller != "Keywords" && !r.empty() && r != l.rejected) PutInTF(ai);
  } else if (g.NewTFWordCode == "#") {
    if (LookInTFFor(ai, l.word, "LMAutoLearning") != 1) return;
    const std::int32_t cell = bd.TFFoundCell;
    ReadCell(ai, cell);
    if (type != 0) bd.NNExpandedFields.Translation4 = type;
    if (r != l.rejected) bd.NNExpandedFields.Translation12 = r;
    WriteCell(ai, cell);
  }
}

// Reads the pieces of the page for the search text; returns the line to log.
std::string ReadPieces(Mind& ai, const LookUp& l) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  std::string logLine;
  std::vector<std::string> lines;
  const std::string pieces = common::StartPath(ai.StartFolder, std::string(kPageFile) + "x");
  if (!common::ReadRegularFileLines(pieces, lines, kPiecesCap)) {
    ShowMessage(ai, "Unable to read extracted words file", "Stop");
    return logLine;
  }
  if (lines.empty()) lines.emplace_back();
  bool done = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string lower = common::Lower(lines[i]);
    if (done || !Contains(lower, l.search)) continue;
    std::string r = lines[i];
    if (l.skip > 0) {
      r.clear();
      for (std::int32_t k = 0; k < l.skip && i + 1 < lines.size(); ++k) r = lines[++i];
    }
    r = CutResult(r);
    StoreWord(ai, l, ClassType(lower), r);
    r = common::Trim(r);
    done = true;
    logLine = "LMA: RQ:" + NumText(en.OutPutRQ[kLearningSlot]) + "  " + r;
    if (!r.empty()) {
      if (r != l.rejected) {
        en.OutPutFiltre[kLearningSlot] = r;
        en.OutPutRQ[kLearningSlot] = ai.shell.RQSlider[12];
        en.ToPrint = r;
        en.ReplyQuality = ai.shell.RQSlider[12];
      } else {
        done = false;
        logLine = "LMA:        " + l.rejected + " same as field 11 output rejected";
      }
    }
    g.NewTFWord.clear();
    g.NewTFWordCode.clear();
  }
  return logLine;
}

// One look-up of the word on the page; the cell's result code and, for a
// word not found, its tag program.
void LookUpWord(Mind& ai, LookUp& l) {
  Generators& g = ai.gen;
  Keywords& kw = ai.kw;
  BrainDb& bd = ai.bd;
  std::string prefix, suffix, modeTwoSuffix, field7;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, l.cell);
    const CellRecord& c = bd.NNExpandedFields;
    l.skip = c.Translation2;
    l.rejected = c.Translation9.Str();
    prefix = c.Translation8.Str();
    field7 = c.Translation7.Str();
    suffix = c.Translation10.Str();
    modeTwoSuffix = c.Translation11.Str();
  }
  l.search = l.word + field7;
  if (l.mode == 5 || l.mode == 2 || l.mode == 7) l.search = field7;
  if (l.mode == 6) l.search = g.RASSubject;

  // The word goes into the address as data; a search query's words keep
  // their "+" joints.
  const std::string word =
      (l.mode == 6 || l.mode == 7) ? common::PercentEncodeWords(l.word, '+') : common::PercentEncode(l.word);
  const std::string page = common::StartPath(ai.StartFolder, kPageFile);
  kw.DownloadFileName = page;
  kw.DownloadURL = prefix + word + suffix;
  if (l.mode == 1 || l.mode == 3) kw.DownloadURL = prefix;
  if (l.mode == 2) kw.DownloadURL = prefix + modeTwoSuffix;
  Scrole(ai, "LMA: FETCHER:   " + kw.DownloadURL);
  // An old page must not answer for this word.
  std::remove(page.c_str());
  DownLoadPage(ai);
  ai.os.ui.PumpMessages();

  std::string logLine;
  if (kw.DownloadResult == 0) {
    Scrole(ai, "LMA: EWF:   search string: " + l.search);
    {
      plat::Hold hold(ai.BDHold);
      ReadCellOrEmpty(ai, l.cell);
      ExtractWordsFile(ai, page, 0);
    }
    plat::Hold hold(ai.BDHold);
    logLine = ReadPieces(ai, l);
  }

  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, l.cell);
  const bool notFound = !g.NewTFWord.empty();
  if (notFound) {
    bd.NNExpandedFields.InputCode = "001100000";
    logLine = "LMA:        " + g.NewTFWord + " was not found";
    Trace(ai, "LMAutoLearning...bad word: " + g.NewTFWord + ", ALCellNumber:" + NumText(l.cell));
    g.NewTFWord.clear();
    g.NewTFWordCode.clear();
  } else {
    bd.NNExpandedFields.InputCode = "110000000";
  }
  WriteCell(ai, l.cell);
  if (notFound && Contains(bd.NNExpandedFields.WeightsMiscVar04.View(), "activate cell:")) NNETags(ai);
  if (!logLine.empty()) Scrole(ai, logLine);
}

}  // namespace

void LMAutoLearning(Mind& ai, std::int32_t settingsCell, const std::string& caller) {
  Generators& g = ai.gen;
  Engine& en = ai.engine;
  for (const char* mark : {"=", "+", "-", "^"}) {
    if (!Contains(g.NewTFWord, mark)) continue;
    Scrole(ai, "LM:         = found in input bypassing LM");
    g.NewTFWord.clear();
    g.NewTFWordCode.clear();
    return;
  }
  Scrole(ai, "LMA: CELL: " + NumText(settingsCell));
  LookUp l;
  l.cell = settingsCell;
  l.caller = caller;
  std::string prefix;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, settingsCell);
    const CellRecord& c = ai.bd.NNExpandedFields;
    l.mode = c.Translation1;
    prefix = c.Translation8.Str();
    if (l.mode == 6 || l.mode == 7) g.NewTFWord = common::ReplaceAll(g.RASNewWord, "-", "+");
    if (c.Translation3 == 1 && !en.ToPrint.empty()) g.NewTFWord = en.ToPrint;
  }
  if (prefix.empty() || g.NewTFWord.empty()) return;
  StatusText(ai, "Processing input...Auto Learn activated...");
  l.word = g.NewTFWord;
  if (!l.word.empty() && settingsCell > 1) LookUpWord(ai, l);
  BusyColour(ai);
  if (ai.cells.NextCellToActivate > 1) {
    g.NewTFWord = l.word;
    NNActivateCell(ai, ai.cells.NextCellToActivate, "LMAutoLearning");
    g.NewTFWord.clear();
    ai.os.ui.PumpMessages();
  }
}
