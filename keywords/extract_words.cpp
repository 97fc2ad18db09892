// Text extraction: a text file or a downloaded page cut into short
// lower-case pieces of plain text, one per line of a companion file, the
// distinct pieces collected in BigVar.
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

constexpr size_t kBigVarBelow = 999990;
// A piece may end at a full stop past 40 characters, at a comma past 80, at
// a blank past 160, and ends past 205.
constexpr size_t kStopAfter = 40;
constexpr size_t kCommaAfter = 80;
constexpr size_t kBlankAfter = 160;
constexpr size_t kPieceMax = 205;
// Waiting window events run every so many characters, and after each piece.
constexpr size_t kPumpEvery = 1024;

bool StartsWithNoCase(const std::string& text, size_t at, std::string_view what) {
  if (text.size() - at < what.size()) return false;
  for (size_t i = 0; i < what.size(); ++i)
    if (common::LowerChar(text[at + i]) != what[i]) return false;
  return true;
}

bool PlainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '.' ||
         c == ',';
}

std::string ReplaceFirst(const std::string& text, std::string_view what, std::string_view with) {
  const size_t at = text.find(what);
  if (at == std::string::npos) return text;
  return text.substr(0, at) + std::string(with) + text.substr(at + what.size());
}

// One extraction run: the pieces so far and the choice of field 2.
struct Extraction {
  common::TextFile* out = nullptr;
  std::int32_t mode = 0;
  std::int32_t chosen = 0;
  bool checkWords = false;
  std::int32_t count = 0;
  std::string filtered;
  // The pieces added to BigVar: a repeat is known without a scan.
  std::unordered_set<std::string> held;
  // Where each word of BigVar starts (the blank in front of it), by the
  // word: a piece is looked for only where its first word stands. Valid
  // while BigVar is `indexed` long, that is while only this run added to it.
  std::unordered_map<std::string, std::vector<size_t>> wordsAt;
  size_t indexed = 0;
};

// The word that follows the blank at `at`: up to the next blank or the end.
std::string_view WordAfter(std::string_view text, size_t at) {
  const size_t from = at + 1;
  const size_t to = text.find(' ', from);
  return text.substr(from, (to == std::string_view::npos ? text.size() : to) - from);
}

// The piece stands in BigVar between blanks.
bool InBigVar(const std::string& bigVar, Extraction& x, const std::string& text) {
  const std::string needle = ' ' + text + ' ';
  if (x.indexed != bigVar.size() || text[0] == ' ') return bigVar.find(needle) != std::string::npos;
  const auto at = x.wordsAt.find(std::string(WordAfter(needle, 0)));
  if (at == x.wordsAt.end()) return false;
  for (const size_t k : at->second)
    if (bigVar.compare(k, needle.size(), needle) == 0) return true;
  return false;
}

void AddToBigVar(std::string& bigVar, Extraction& x, const std::string& text) {
  const bool valid = x.indexed == bigVar.size();
  const size_t start = bigVar.size();
  bigVar += ' ';
  bigVar += text;
  bigVar += ' ';
  if (!valid) return;
  for (size_t k = start; k + 1 < bigVar.size(); ++k) {
    if (bigVar[k] != ' ' || bigVar[k + 1] == ' ') continue;
    x.wordsAt[std::string(WordAfter(bigVar, k))].push_back(k);
  }
  x.indexed = bigVar.size();
}

void ProcessPiece(Mind& ai, Extraction& x, std::string& piece, bool counted) {
  std::string text = common::Lower(piece);
  piece.clear();
  if (x.mode != 2) text = StripMarkup(ai, text);
  if (text.empty()) return;
  x.out->WriteLine(text);
  std::string& bigVar = ai.kw.BigVar;
  // A piece that stands anywhere in BigVar between blanks, inside a longer
  // piece too, is held already.
  if (text.size() + bigVar.size() < kBigVarBelow && !x.held.contains(text) && !InBigVar(bigVar, x, text)) {
    x.held.insert(text);
    AddToBigVar(bigVar, x, text);
  }
  if (!counted) return;
  ++x.count;
  if (x.count != x.chosen) return;
  ai.engine.ToPrint = common::Cut(text, common::kTextMax);
  if (!x.checkWords) return;
  x.filtered = common::Trim(common::Lower(CheckWordsBigVar(ai, text)));
  if (x.filtered.empty()) {
    // The choice moves on to the piece after the next one.
    ++x.chosen;
    --x.count;
  }
}

bool PieceEnds(char c, size_t length) {
  if (length > kPieceMax) return true;
  if (length <= kStopAfter) return false;
  return c == '.' || (c == ',' && length > kCommaAfter) || (c == ' ' && length > kBlankAfter);
}

}  // namespace

std::string StripMarkup(Mind& ai, std::string& piece) {
  Keywords& kw = ai.kw;
  std::string result;
  for (size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    const unsigned char code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) continue;
    if (c == '<') {
      ++kw.MarkupTagDepth;
      if (StartsWithNoCase(piece, i, "<script")) ++kw.MarkupScriptDepth;
      if (StartsWithNoCase(piece, i, "</script>")) --kw.MarkupScriptDepth;
    }
    if (c == '>') --kw.MarkupTagDepth;
    if (c == '{') ++kw.MarkupBraceDepth;
    if (c == '}') --kw.MarkupBraceDepth;
    if (PlainCharacter(c) && kw.MarkupTagDepth == 0 && kw.MarkupScriptDepth == 0 && kw.MarkupBraceDepth == 0)
      result += c;
  }
  piece.clear();
  // Entities have lost their "&" and ";" by now.
  result = ReplaceFirst(result, "nbsp", " ");
  result = ReplaceFirst(result, "quot", " ");
  return common::Trim(result);
}

void ExtractWordsFile(Mind& ai, const std::string& name, std::int32_t mode) {
  Shell& sh = ai.shell;
  Keywords& kw = ai.kw;
  if (sh.AiWin != 0) ai.os.ui.KillTimer(sh.AiWin, 1);
  ai.os.ui.PumpMessages();

  Extraction x;
  x.mode = mode;
  x.chosen = ai.bd.NNExpandedFields.Translation2;
  x.checkWords = common::Contains(ai.bd.NNExpandedFields.WeightsMiscVar04.View(), "checkwords");
  kw.MarkupTagDepth = kw.MarkupScriptDepth = kw.MarkupBraceDepth = 0;
  kw.BigVar.clear();

  const std::string path = keywords::CompletePath(ai, name);
  const std::string companion = path + "x";
  common::TextFile out(companion, "w");
  keywords::NamedReads reads(ai, "ExtractWordsFile");
  keywords::LineReader in(keywords::kLongLine, reads.Budget());
  if (!out.IsOpen()) {
    ShowMessage(ai, "Cant open file: " + companion, "ExtractWordsFile");
  } else if (!in.Open(path)) {
    ShowMessage(ai, "Can't open file: " + path, "ExtractWordsFile");
    out.Close();
  } else {
    x.out = &out;
    StatusText(ai, "Extracting text...");
    std::string line, piece;
    size_t sincePump = 0;
    while (in.ReadLine(line)) {
      if (line.size() >= 2 && static_cast<unsigned char>(line[0]) == 255 && static_cast<unsigned char>(line[1]) == 254)
        ShowMessage(ai, "Can't extract text, protected document...", "Stop");
      for (const char c : line) {
        piece += c;
        if (PieceEnds(c, piece.size())) {
          ProcessPiece(ai, x, piece, true);
          sincePump = kPumpEvery;
        }
        if (++sincePump >= kPumpEvery) {
          ai.os.ui.PumpMessages();
          sincePump = 0;
        }
      }
      // Without the word filter the chosen piece stays the reply.
      if (x.checkWords) ai.engine.ToPrint = x.filtered;
      ProcessPiece(ai, x, piece, false);
    }
    in.Close();
    if (!out.Close()) ShowMessage(ai, "Can't write file: " + companion, "ExtractWordsFile");
  }
  // A fast script that holds the main cycle keeps it held.
  if (sh.AiWin != 0 && sh.HoldMainTimer != 1) ai.os.ui.SetTimer(sh.AiWin, 1, sh.MainTimerMs);
}

void FindKeywords(Mind& ai) {
  keywords::NamedReads reads(ai, "findkeywords");
  keywords::LineReader in(keywords::kLongLine, reads.Budget());
  if (!in.Open(common::StartPath(ai.StartFolder, "VuV018i.txt"))) {
    ShowMessage(ai, "Can't find file", "FindKeywords");
    return;
  }
  const std::string outPath = common::StartPath(ai.StartFolder, "FKTemp.txt");
  common::TextFile out(outPath, "w");
  if (!out.IsOpen()) {
    ShowMessage(ai, "Can't create file", "FindKeywords");
    return;
  }
  std::string line;
  while (in.ReadLine(line))
    if (common::Contains(line, "CreateAReply =")) out.WriteLine(line);
  if (!out.Close()) ShowMessage(ai, "Can't write file: " + outPath, "FindKeywords");
}
