// The Parameters generator (output kind 9): the input words sorted into
// parameter slots by their sentence-code characters (subject candidates,
// verbs, an adjective, a number, a kind word), the subject and verbs scored
// by the short-term memory, the word cells whose field 10 mentions them, and
// a narrowing cascade of plain searches: the files of the subject's cell for
// the words of its text, those results for the adjective's (or a verb's)
// words, and those once more for the number and the verbs. The last snippet
// found is the reply.
#include <algorithm>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::Contains;
using common::NumText;

constexpr std::int32_t kSearchCell = 819;
constexpr int kWordListMax = 40;
constexpr int kHitsMax = 6;
constexpr const char* kSecondResults = "readout\\searchtemp02.txt";
constexpr const char* kThirdResults = "readout\\searchtemp03.txt";

// The word list of one search step, entries 1 to 40.
struct WordList {
  std::vector<std::string> entries{std::string()};
  int Count() const { return static_cast<int>(entries.size()) - 1; }
  bool Add(const std::string& word) {
    if (Count() >= kWordListMax) return false;
    entries.push_back(word);
    return true;
  }
};

// Words ending at a blank, which stays at the word's end.
WordList SplitWords(const std::string& text) {
  WordList list;
  std::string word;
  for (char ch : text) {
    word += ch;
    if (ch != ' ') continue;
    list.Add(word);
    word.clear();
  }
  if (!word.empty()) list.Add(word);
  return list;
}

// The verb words: characters 2 to 40, where a word that is empty or one to
// three blanks is not stored and goes to the front of the next one.
WordList SplitVerbWords(Mind& ai, const std::string& text) {
  WordList list;
  const std::string part = common::Mid(text, 2, 39);
  std::string word;
  const auto store = [&](size_t position) {
    const int code = word.empty() ? 1 : word == " " ? 2 : (word == "  " || word == "   ") ? 3 : 0;
    if (code != 0) {
      Trace(ai, "Parameters...set up PSMiscVar05...ERROR code:" + NumText(code));
      return;
    }
    if (list.Add(word))
      Trace(ai, "Parameters...set up PSMiscVar05[" + NumText(static_cast<long long>(position)) +
                    "]:" + list.entries[list.Count()]);
    word.clear();
  };
  for (size_t i = 0; i < part.size(); ++i) {
    word += part[i];
    if (part[i] == ' ') store(i + 2);
  }
  store(part.size() + 1);
  return list;
}

// The number of short-term-memory inputs that hold the word.
std::int32_t MemoryScore(const Mind& ai, const std::string& word) {
  std::int32_t score = 0;
  for (int i = 1; i <= ai.engine.STMSize && i <= 100; ++i)
    if (Contains(ai.engine.STMInputs[i], word)) ++score;
  return score;
}

std::string WordAt(const Engine& en, int k) { return common::TrimRight(en.InputWords[k]); }

int CodeLength(const Engine& en) { return std::min<int>(static_cast<int>(en.SentenceCode.size()), 49); }

struct Texts {
  std::string subject, verb1, verb2, adjective;
  std::int32_t subjectCell = 0;
};

// Slots 1 to 16 from the input; returns the best verb slot.
int FillSlots(Mind& ai) {
  const Engine& en = ai.engine;
  Generators& g = ai.gen;
  auto& states = g.ParameterStates;
  auto& scores = g.ParameterScores;
  const int length = CodeLength(en);
  int s = 2;
  for (int k = 1; k <= length; ++k) {
    const char code = en.SentenceCode[k - 1];
    if (code != '\x8b' && code != '%') continue;
    states[s] = WordAt(en, k);
    if (code == '\x8b') scores[s] += 2;
    scores[s] += MemoryScore(ai, states[s]);
    if (s < 6) ++s;
  }
  int b = 1;
  for (int slot = 2; slot <= 6; ++slot)
    if (scores[slot] > scores[b]) b = slot;
  if (b == 1) b = 2;
  states[1] = states[b];
  scores[1] = scores[b];
  states[b].clear();
  scores[b] = 0;
  if (states[1].empty()) {
    states[1] = g.PreviousParSubject;
    scores[1] = g.PreviousParScore;
  }

  scores[7] = 1;
  for (int k = 1; k <= length; ++k) {
    const char code = en.SentenceCode[k - 1];
    const bool r2 = code == 'R' && k < static_cast<int>(en.SentenceCode.size()) && en.SentenceCode[k] == '2';
    if (code == 'E' || r2) states[7] = WordAt(en, k), scores[7] = 2;
    if (code == 'D') states[7] = WordAt(en, k), scores[7] = 3;
    if (code == 'G') states[7] = WordAt(en, k), scores[7] = 4;
    if (code == 'N') states[15] = WordAt(en, k), scores[15] = 1;
  }

  s = 8;
  for (int k = 1; k <= length; ++k) {
    if (en.SentenceCode[k - 1] != '\'') continue;
    if (s < 13) ++s;
    states[s] = WordAt(en, k);
    scores[s] += MemoryScore(ai, states[s]);
  }
  int v = 9;
  for (int slot = 10; slot <= 13; ++slot)
    if (scores[slot] > scores[v]) v = slot;

  for (int k = 1; k <= length; ++k) {
    if (en.SentenceCode[k - 1] != '&') continue;
    states[14] = WordAt(en, k);
    scores[14] = 1;
  }
  return v;
}

// The word cells whose field 10 mentions the subject, the verbs and the
// adjective (each followed by a blank).
Texts ScanCells(Mind& ai, int v) {
  const auto& states = ai.gen.ParameterStates;
  Texts texts;
  plat::Hold hold(ai.BDHold);
  CellRecord& buf = ai.bd.NNExpandedFields;
  ReadCell(ai, 1);
  const std::int32_t last = buf.Node01ToCell;
  int hits = 0;
  for (std::int32_t c = 2000; c <= last; ++c) {
    if (!ReadCell(ai, c)) break;
    const std::string f10 = buf.Translation10.Str();
    if (!buf.Translation5.Empty() || Contains(f10, ".") || Contains(f10, "/")) continue;
    const std::string at = "PAR: TF:" + NumText(c);
    if (!states[14].empty() && Contains(f10, states[14] + " ")) {
      texts.adjective = f10;
      Trace(ai, at + "  adjective: " + texts.adjective);
    }
    if (!states[v].empty() && Contains(f10, states[v] + " ")) {
      texts.verb1 = f10;
      Trace(ai, at + "  verb 1: " + texts.verb1);
    }
    for (int slot = 9; slot <= 13; ++slot) {
      if (slot == v || states[slot].empty()) continue;
      texts.verb2 = states[slot];
      break;
    }
    if (!texts.verb2.empty() && Contains(f10, texts.verb2 + " ")) {
      texts.verb2 = f10;
      Trace(ai, at + "  verb 2: " + texts.verb2);
    }
    if (!states[1].empty() && Contains(f10, states[1] + " ")) {
      texts.subject = f10;
      texts.subjectCell = c;
      Trace(ai, at + "  subject: " + texts.subject);
      if (++hits >= kHitsMax) break;
    }
  }
  return texts;
}

// The results file of cell 819: its name in "readout", or field 10 when
// that holds a full path.
std::string ResultsFile(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kSearchCell);
  const CellRecord& c = ai.bd.NNExpandedFields;
  const std::string full = c.Translation10.Str();
  if (!full.empty() && Contains(full, ":")) return full;
  return common::StartPath(ai.StartFolder, "readout\\" + c.Translation7.Str());
}

// One plain search of FulLocation for the word into the open results file.
void SearchWord(Mind& ai, const std::string& word, common::ReadBudget& use) {
  ai.engine.ToPrint = common::TrimRight(word);
  ai.kw.SearchPlainMode = 1;
  ai.kw.FixWeardFault = ai.engine.ToPrint;
  STFile(ai, &use);
}

bool OpenWorkFile(Mind& ai, const char* name, const char* mode) {
  return ai.kw.SearchResultsFile.Open(common::StartPath(ai.StartFolder, name), mode);
}

void CloseWorkFile(Mind& ai, const char* name) {
  if (!ai.kw.SearchResultsFile.Close()) Trace(ai, std::string("Parameters...problem writing file: ") + name);
}

struct Reply {
  std::string text;
  std::int32_t rq = 0;
  std::string kept;
};

void FirstSearch(Mind& ai, const Texts& texts, Reply& reply, common::ReadBudget& use) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  const WordList list = SplitWords(texts.subject);
  kw.LastSearchSnippet.clear();
  kw.SearchResultsMode = "w";
  for (int i = 1; i <= list.Count(); ++i) {
    if (list.entries[i].empty()) {
      Trace(ai, "Parameters...SMiscVar05:, FileToInput:" + NumText(en.FileToInputLine));
      continue;
    }
    en.ToPrint = common::TrimRight(list.entries[i]);
    kw.SearchInfoFile = texts.subjectCell;
    kw.SearchQuiet = 1;
    kw.SearchPlainMode = 1;
    if (i > 1) kw.SearchResultsMode = "a";
    kw.FixWeardFault = en.ToPrint;
    Trace(ai, "Parameters...just before SearchTextFile...ToPrint: " + en.ToPrint +
                  ", SearchInfoFile: " + NumText(kw.SearchInfoFile));
    SearchTextFile(ai, "Parameters", &use);
  }
  kw.SearchResultsMode = "w";
  if (kw.LastSearchSnippet.empty()) return;
  reply.text = kw.LastSearchSnippet;
  reply.rq = ai.shell.RQSlider[29] - 2;
}

void SecondSearch(Mind& ai, Texts& texts, Reply& reply, common::ReadBudget& use) {
  Keywords& kw = ai.kw;
  if (texts.adjective.empty()) {
    if (!texts.verb1.empty()) {
      texts.adjective = texts.verb1;
      texts.verb1.clear();
    } else {
      texts.adjective = texts.verb2;
      texts.verb2.clear();
    }
  }
  const WordList list = SplitWords(texts.adjective);
  kw.LastSearchSnippet.clear();
  kw.FulLocation = ResultsFile(ai);
  if (!OpenWorkFile(ai, kSecondResults, "w")) {
    Trace(ai, "Parameters...ERROR cant create file:" + kw.FulLocation);
  } else {
    for (int i = 1; i <= list.Count(); ++i)
      if (!list.entries[i].empty() && ai.engine.FileToInputLine == 0) SearchWord(ai, list.entries[i], use);
    CloseWorkFile(ai, kSecondResults);
  }
  if (!kw.LastSearchSnippet.empty()) {
    reply.kept = kw.LastSearchSnippet;
    reply.text = kw.LastSearchSnippet;
    reply.rq = ai.shell.RQSlider[29];
  }
  kw.LastSearchSnippet.clear();
}

void NumberSearch(Mind& ai, Reply& reply, common::ReadBudget& use) {
  Keywords& kw = ai.kw;
  const std::string number = ai.gen.ParameterStates[15];
  if (number.empty()) {
    Trace(ai, "Parameters...UDPBadWord...DISABLED...PSMiscVar10: ");
    return;
  }
  Trace(ai, "Parameters...ParameterStates[15]...PSMiscVar10: " + number);
  kw.FulLocation = common::StartPath(ai.StartFolder, kSecondResults);
  if (OpenWorkFile(ai, kThirdResults, "w")) {
    SearchWord(ai, number, use);
    CloseWorkFile(ai, kThirdResults);
  } else {
    Trace(ai, "Parameters...cant open file: " + common::StartPath(ai.StartFolder, kThirdResults));
  }
  if (kw.LastSearchSnippet.empty()) return;
  reply.text = kw.LastSearchSnippet;
  reply.rq = ai.shell.RQSlider[29];
}

void VerbSearch(Mind& ai, Texts& texts, Reply& reply, common::ReadBudget& use) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  texts.verb1 += texts.verb2;
  if (texts.verb1.empty()) {
    Trace(ai, en.UDPBadWord.empty() ? "Parameters...PSMiscVar08 NOT valid...UDPBadWord NOT valid"
                                    : "Parameters...PSMiscVar08 NOT valid...UDPBadWord valid");
    Trace(ai, "Parameters...NO SECOND SEARCH PSMiscVar08:" + texts.verb1);
    return;
  }
  Trace(ai, "Parameters...PSMiscVar08:" + texts.verb1);
  const WordList list = SplitVerbWords(ai, texts.verb1);
  kw.FulLocation = common::StartPath(ai.StartFolder, kSecondResults);
  if (OpenWorkFile(ai, kThirdResults, "a")) {
    for (int i = 2; i <= list.Count(); ++i) {
      if (list.entries[i].empty() || en.FileToInputLine != 0) continue;
      Trace(ai, "Parameters...PSMiscVar05[" + NumText(i) + "]:" + list.entries[i]);
      SearchWord(ai, list.entries[i], use);
    }
    CloseWorkFile(ai, kThirdResults);
  }
  if (kw.LastSearchSnippet.empty()) return;
  reply.text = kw.LastSearchSnippet;
  reply.rq = ai.shell.RQSlider[29];
}

}  // namespace

void Parameters(Mind& ai) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  Keywords& kw = ai.kw;
  g.ParameterStates.fill(std::string());
  g.ParameterScores.fill(0);
  const int v = FillSlots(ai);
  Texts texts = ScanCells(ai, v);
  Reply reply;
  if (texts.subjectCell != 0) {
    // The searches for one reply, a search per word, are one use of named
    // files: its bounds hold for all of them together.
    keywords::NamedReads reads(ai, "Parameters");
    FirstSearch(ai, texts, reply, reads.Budget());
    // The narrowing steps search what this input's first search found; without
    // it they would answer from an earlier input's results.
    SecondSearch(ai, texts, reply, reads.Budget());
    NumberSearch(ai, reply, reads.Budget());
    VerbSearch(ai, texts, reply, reads.Budget());
  } else {
    Trace(ai, "Parameters...PSMiscInt04 = 0" + NumText(texts.subjectCell));
    kw.LastSearchSnippet.clear();
  }
  if (kw.LastSearchSnippet.empty()) kw.LastSearchSnippet = reply.kept;

  std::string summary;
  for (int k = 1; k <= 15; ++k)
    summary += " " + g.ParameterStates[k] + "-" + common::BareNum(g.ParameterScores[k]);
  Scrole(ai, "PAR:       " + summary);

  en.ToPrint = reply.text;
  en.ReplyQuality = reply.rq;
  if (Contains(en.ToPrint, "created by:")) {
    en.ToPrint = "OUTPUT REJECTED: " + en.ToPrint;
    en.ReplyQuality = 0;
  }
  en.ToPrint = CheckWordsBigVar(ai, en.ToPrint);
  if (common::Trim(en.ToPrint).empty()) {
    en.ToPrint.clear();
    en.ReplyQuality = 0;
    en.NoOutputList += "PAR ";
  } else {
    Scrole(ai, "PAR: RQ:" + NumText(en.ReplyQuality) + "  " + en.ToPrint);
  }
  g.PreviousParSubject = g.ParameterStates[1];
  g.PreviousParScore = g.ParameterScores[1];
  kw.SearchPlainMode = 0;
}
