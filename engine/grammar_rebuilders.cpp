// The grammar rebuilders: two ways to put the words of a reply into a
// grammatical order. OutputFiltreFour takes the order of the learned sentence
// code (cells of type 32 and 60) that fits the reply's own sentence code best;
// OutputFiltreTwo writes subject, verb, modifiers, article, object.
#include <algorithm>
#include <mutex>

#include "engine/internal.h"
#include "shell/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kFirstWordCell = 2000;
constexpr std::int32_t kLearnedCodeType = 32;
constexpr std::int32_t kPatternType = 60;
// A rebuilt text longer than this is refused.
constexpr size_t kRebuildMax = 250;

// One ranked fit: the reply's words in the code's order, its percentage and
// the cell that gave it.
struct Fit {
  std::string words;
  std::int32_t percent = 0;
  std::int32_t cell = 0;
};

// The state of one scan over the learned codes.
struct CodeScan {
  std::string matched;  // the words of the cell under test, in code order
  std::int32_t score = 0;
  std::int32_t lastMatchCell = 0;  // not reset per cell
  std::int32_t found = 0;
  size_t codeLength = 0;  // m of the last compared cell
  std::string unmatched;  // OFFStr04: words that met a different character
  Fit first, second;
};

// Matches the reply's sentence code against one learned code: each code
// character takes the first reply word of the same character not yet taken.
void CompareCode(Mind& ai, CodeScan& s, const std::string& code, std::int32_t cell, std::int32_t step) {
  Engine& en = ai.engine;
  const std::string& sc = en.SentenceCode;
  const size_t n = std::min(sc.size(), en.InputWords.size() - 1);
  s.codeLength = code.size();
  for (const char k : code) {
    if (k == ' ') continue;
    for (size_t j = 1; j <= n; ++j) {
      const char r = sc[j - 1];
      if (r == ' ') continue;
      const std::string& word = en.InputWords[j];
      if (k == r && !common::Contains(s.matched, word)) {
        s.matched = common::Cut(s.matched + word + " ", common::kTextMax);
        s.score += step;
        s.lastMatchCell = cell;
        ++s.found;
        break;
      }
      if (!common::Contains(s.unmatched, word)) s.unmatched = common::Cut(s.unmatched + word + " ", common::kTextMax);
    }
  }
}

// A code of another length than the reply's loses one step per character of
// difference; the score stays within 0..100. Then the two best are kept, ties
// going to the later cell.
void RankCell(CodeScan& s, std::int32_t step, size_t n) {
  if (s.codeLength != n) {
    const auto diff = static_cast<std::int32_t>(s.codeLength > n ? s.codeLength - n : n - s.codeLength);
    s.score -= step * diff;
  }
  s.score = std::clamp(s.score, 0, 100);
  const Fit fit{s.matched, s.score, s.lastMatchCell};
  if (s.score >= s.first.percent) {
    s.second = s.first;
    s.first = fit;
  } else if (s.score >= s.second.percent) {
    s.second = fit;
  }
  s.matched.clear();
  s.score = 0;
}

void ScanLearnedCodes(Mind& ai, CodeScan& s, std::int32_t last, std::int32_t zoneEnd, std::int32_t typedEnd) {
  const size_t n = ai.engine.SentenceCode.size();
  const std::int32_t step = n > 100 ? 0 : static_cast<std::int32_t>(100 / n);
  const CellRecord& buf = ai.bd.NNExpandedFields;
  for (std::int32_t c = kFirstWordCell; c <= last; ++c) {
    ReadCell(ai, c);
    if (buf.Translation4 == kLearnedCodeType || buf.Translation4 == kPatternType)
      CompareCode(ai, s, buf.Translation6.Str(), c, step);
    RankCell(s, step, n);
    // The zones of types 40 to 133 hold no codes: go on after the typed
    // zones. Only a jump forward is taken, so that a header whose zone ends
    // do not rise can't send the scan back over cells it has done.
    if (c == zoneEnd && typedEnd > c) c = typedEnd;
  }
}

// The trace listing of the words with their positions and code characters.
std::string WordListing(Mind& ai) {
  const Engine& en = ai.engine;
  std::string list;
  for (int i = 1; i <= en.InputWordCount && i < static_cast<int>(en.InputWords.size()); ++i) {
    const size_t p = static_cast<size_t>(i);
    const std::string code = p <= en.SentenceCode.size() ? en.SentenceCode.substr(p - 1, 1) : "";
    list += Num(i) + " " + en.InputWords[p] + " " + code + " ";
  }
  return list;
}

// The parts of a clause while OutputFiltreTwo walks the words.
struct Clause {
  std::string out, subject, verb, object, modifiers, article;
  int adjectives = 0;

  void TrimParts() {
    subject = common::Trim(subject);
    verb = common::Trim(verb);
    object = common::Trim(object);
    modifiers = common::Trim(modifiers);
  }

  void AddModifier(char c, const std::string& w) {
    if (modifiers.empty()) {
      modifiers = w;
      return;
    }
    if (c == '&') ++adjectives;
    if (adjectives < 3) modifiers += " " + w;
  }

  void Take(char c, const std::string& w, bool codeHasNoun) {
    if (w.empty()) return;
    if (c == '%') {
      if (subject.empty()) {
        subject = w;
      } else if (!object.empty()) {
        subject += " " + object;
        object = w;
      } else {
        object = w;
      }
    } else if (c == '\'' && codeHasNoun) {
      if (verb.empty()) {
        verb = w;
      } else if (modifiers.empty()) {
        modifiers = w;
      } else if (adjectives < 3) {
        modifiers += " " + w;
      }
    } else if (c == '*') {
      article = w;
    } else {
      AddModifier(c, w);
    }
  }

  // Writes a clause whose subject, verb and object are all known. True when
  // subject and object are both set, whether or not it was written.
  bool WriteIfComplete() {
    if (subject.empty() || object.empty()) return false;
    if (verb.empty()) return true;
    TrimParts();
    out += " " + subject + " " + verb;
    if (!modifiers.empty()) {
      out += " " + modifiers;
      modifiers.clear();
      adjectives = 0;
    }
    out += " " + object;
    subject.clear();
    verb.clear();
    object.clear();
    return true;
  }

  // What is left after the walk, in subject, verb, modifiers, article, object
  // order; a leftover article goes before the rest when there is no object.
  void Finish() {
    TrimParts();
    if (object.empty() && !article.empty()) {
      out += " " + article;
      article.clear();
    }
    for (const std::string* part : {&subject, &verb, &modifiers, &article, &object})
      if (!part->empty()) out += " " + *part;
    if (verb.empty() && object.empty() && !subject.empty() && !modifiers.empty()) out = modifiers + " " + subject;
  }
};

}  // namespace

std::string OutputFiltreFour(Mind& ai, const std::string& text, const std::string& caller, std::int32_t kind) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  Trace(ai, "OutputFiltre...OutputFiltreFour...call from: " + caller);
  CodeScan s;
  ReadCell(ai, 1);
  const CellRecord& header = bd.NNExpandedFields;
  std::int32_t last = header.Node01ToCell;
  bd.ScanLastCell = last;
  const std::int32_t zoneEnd = header.Node08ToCell;
  const std::int32_t typedEnd = header.Node02ToCell;

  if (!text.empty()) {
    en.ToPrint = common::Lower(text);
    DisectReply(ai);
    if (en.SentenceCode.empty()) {
      ShowMessage(ai, "stop no output", "stop");
      return "";
    }
    // Cells past the end of the file are not cells.
    const CellStore& file = bd.BrainDatabaseFile;
    last = file.IsOpen() ? std::min(last, file.RecordCount()) : 0;
    ScanLearnedCodes(ai, s, last, zoneEnd, typedEnd);
  }

  Trace(ai, "OutputFiltre...OutputFiltreFour...Out1: " + s.first.words + ", percentage:" + Num(s.first.percent) +
                Num(s.first.cell));
  Trace(ai, "OutputFiltre...OutputFiltreFour...Out2: " + s.second.words + ", percentage:" + Num(s.second.percent) +
                Num(s.second.cell));
  Trace(ai, "OutputFiltre...OutputFiltreFour...OFFStr04: " + s.unmatched);
  Trace(ai, "OutputFiltre...OutputFiltreFour...SC's found: " + Num(s.found));
  en.MiscInt = s.first.percent;
  Trace(ai, "OutputFiltre...OutputFiltreFour...percentage...MiscInt:" + Num(en.MiscInt));
  en.MiscInt6 = s.first.cell;
  Trace(ai, "OutputFiltre...OutputFiltreFour...MiscInt6:" + Num(en.MiscInt6));
  return s.first.words;
}

std::string OutputFiltreTwo(Mind& ai, const std::string& text, const std::string& caller, std::int32_t kind) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  Trace(ai, "OutputFiltreTwo...ToPrint: " + en.ToPrint);
  Clause cl;
  if (!text.empty()) en.ToPrint = text;
  if (caller == "OutputFiltre" || caller == "NNETags") DisectReply(ai);

  const int count = std::min(en.InputWordCount, static_cast<int>(en.InputWords.size()) - 1);
  for (int i = 1; i <= count; ++i) en.InputWords[i] = common::Trim(en.InputWords[i]);
  const std::string listing = WordListing(ai);
  if (listing.size() > kRebuildMax) {
    Trace(ai, "OutputFiltreTwo...OFNOut...E1...oversized size:" + Num(static_cast<long long>(listing.size())));
  } else {
    Trace(ai, "OutputFiltreTwo...string5: " + listing);
  }

  const std::string& sc = en.SentenceCode;
  const bool codeHasNoun = common::Contains(sc, "%");
  for (int i = 1; i <= count; ++i) {
    const size_t p = static_cast<size_t>(i);
    const char c = p <= sc.size() ? sc[p - 1] : '\0';
    cl.Take(c, en.InputWords[p], codeHasNoun);
    // Kinds 2 and 7 keep only the first clause.
    if (cl.WriteIfComplete() && (kind == 2 || kind == 7)) break;
  }
  cl.Finish();

  if (cl.out.size() > kRebuildMax) {
    Trace(ai, "OutputFiltreTwo...OFNOut...E2...oversized size:" + Num(static_cast<long long>(cl.out.size())));
    return "";
  }
  Trace(ai, "OutputFiltreTwo...OFNOut:" + cl.out);
  return cl.out;
}
