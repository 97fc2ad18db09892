// The output filter: the last rewrite of the chosen reply before it is said.
// It strips quotes and blanks, turns a QNV reply into a sentence with the
// connectives of cell 909, rebuilds the replies of the output kinds that the
// flags of cell 1605 select in grammatical order, drops the blocked words
// (and, by flag 9, number words) and capitalises the first letter.
#include <algorithm>
#include <array>
#include <mutex>

#include "braindb/braindb.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kFilterCell = 1605;
constexpr std::int32_t kQNVCell = 909;
constexpr const char* kDefaultFlags = "111111010";
constexpr int kQNVSlot = 18;
constexpr int kLastFilteredSlot = 30;
// The character of word type 119, which the QNV sentence leaves out.
constexpr char kType119Code = static_cast<char>(154);

// The filter kinds in the order they are tested: the candidate slot whose
// text must equal the reply, and the flag that allows it (0: always).
struct KindRow {
  std::int32_t kind;
  int slot;
  int flag;
};
constexpr std::array<KindRow, 9> kKindRows = {{
    {1, 10, 1},  // WSB
    {2, 14, 2},  // 6P
    {3, 19, 3},  // LM2
    {4, 17, 4},  // NNEC
    {5, 15, 4},  // NNEB
    {6, 20, 5},  // DT
    {7, 21, 6},  // DID
    {8, 16, 7},  // LM
    {9, 13, 0},  // E
}};

// The flags of cell 1605 and its acceptance threshold for a learned-code
// rebuild.
struct FilterSettings {
  std::string flags;
  std::int32_t threshold = 50;

  bool On(int position) const {
    return position >= 1 && static_cast<size_t>(position) <= flags.size() && flags[position - 1] == '1';
  }
};

// What one pass works on.
struct FilterPass {
  std::string reply;     // OFMiscVar01: the reply under work, case kept
  std::string fallback;  // the quote-free trimmed reply as it came in
  std::int32_t kind = 0;
  std::int32_t accuracy = 0;
  int mode = 2;  // FN 2: rule rebuild or none; FN 4: learned-code rebuild
};


std::string Cut255(const std::string& text) { return common::Cut(text, common::kTextMax); }

// Reads cell 1605, giving it the default flags when it has none.
FilterSettings ReadFilterCell(Mind& ai) {
  ReadCellOrEmpty(ai, kFilterCell);
  CellRecord& cell = Buffer(ai);
  if (cell.InputCode.Empty()) cell.InputCode = kDefaultFlags;
  FilterSettings s;
  s.flags = cell.InputCode.Str();
  s.threshold = cell.Translation2;
  if (s.threshold == 0) s.threshold = 50;
  if (s.threshold > 100) s.threshold = 100;
  WriteCell(ai, kFilterCell);
  return s;
}

// The QNV reply as a sentence: the first noun after field 8 of cell 909, the
// second after field 9, each further one after field 10; the other words
// (verbs too) follow once each.
void QNVSentence(Mind& ai, const FilterSettings& s, FilterPass& p) {
  Engine& en = ai.engine;
  Trace(ai, "OutputFiltreOne...QNV...OFCellInputCode mid$7:" + common::Mid(s.flags, 7, 1));
  Scrole(ai, "OF:  QNV:   " + p.reply);
  DisectReply(ai);
  ReadCell(ai, kQNVCell);
  const CellRecord& cell = Buffer(ai);
  const std::string first = cell.Translation8.Str() + " ";
  const std::string second = cell.Translation9.Str() + " ";
  const std::string further = cell.Translation10.Str() + " ";
  std::string qnv;
  const int count = std::min(en.InputWordCount, static_cast<int>(en.InputWords.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const size_t pos = static_cast<size_t>(i);
    const char c = pos <= en.SentenceCode.size() ? en.SentenceCode[pos - 1] : '\0';
    const std::string& w = en.InputWords[pos];
    if (c == '%') {
      if (!common::Contains(qnv, first)) {
        qnv = first + common::TrimLeft(w) + " ";
      } else if (!common::Contains(qnv, w) && w != " ") {
        qnv += (common::Contains(qnv, second) ? further : second) + common::TrimLeft(w) + " ";
      }
    } else if (c != kType119Code && !common::Contains(qnv, w)) {
      qnv += w + " ";
    }
    qnv = Cut255(qnv);
  }
  if (!qnv.empty()) p.reply = qnv;
}

// The filter kind: the last row whose slot holds the reply and whose flag is on.
void FindKind(Mind& ai, const FilterSettings& s, FilterPass& p) {
  const Engine& en = ai.engine;
  p.kind = 0;
  for (const KindRow& row : kKindRows) {
    if (en.OutPutFiltre[row.slot] == p.reply && (row.flag == 0 || s.On(row.flag))) p.kind = row.kind;
    if (row.kind == 4)
      Trace(ai, "OutputFiltreOne...NNEC...OutPutFiltre[17]:" + en.OutPutFiltre[17] + ", OFMiscVar01: " + p.reply);
  }
  Trace(ai, "OutputFiltreOne...OFMiscInt05:" + Num(p.kind));
}

// Rebuilds the reply from the best learned sentence code, or by the subject,
// verb, object rule when no code fits well enough.
void Rebuild(Mind& ai, const FilterSettings& s, FilterPass& p) {
  Engine& en = ai.engine;
  Scrole(ai, "OF:  GRAM:  input: " + p.reply);
  en.MiscInt = 0;
  std::string result = OutputFiltreFour(ai, p.reply, "OutputFiltre", p.kind);
  p.accuracy = en.MiscInt;
  Trace(ai, "OutputFiltre...MiscInt & OFMiscInt06" + Num(en.MiscInt) + Num(s.threshold));
  if (en.MiscInt6 < 2) p.accuracy = 0;
  if (en.MiscInt < s.threshold || en.MiscInt6 < 2) {
    result = OutputFiltreTwo(ai, p.reply, "OutputFiltre", p.kind);
    Trace(ai, "OutputFiltre...OF used...OutputFiltreTwo: " + result);
    p.mode = 2;
  } else {
    Trace(ai, "OutputFiltre...OF used...OutputFiltreFour: " + result);
    p.mode = 4;
  }
  if (!result.empty()) p.reply = Cut255(result);
}

// Drops the blocked words of cell 1605's field 11 (compared lower-cased) and,
// with flag 9, the words that read as a number other than 0. Runs of blanks
// collapse. The last word is tested like every other.
std::string DropBlockedWords(Mind& ai, const FilterSettings& s, const std::string& text) {
  ReadCell(ai, kFilterCell);
  const std::string blocked = " " + Buffer(ai).Translation11.Str() + " ";
  std::string out;
  for (const std::string& word : common::Split(text, ' ')) {
    if (word.empty() || common::Contains(blocked, " " + common::Lower(word) + " ")) continue;
    if (s.On(9) && common::TextToNumber(word) != 0) continue;
    out += " " + word;
  }
  return Cut255(out);
}

void LogOutcome(Mind& ai, const FilterPass& p) {
  const Engine& en = ai.engine;
  if (p.mode == 4) {
    Scrole(ai, "OF:  FN: 4  accuracy:" + Num(p.accuracy) + "%, cell:" + Num(en.MiscInt6) + ", output: " + en.ToPrint);
    return;
  }
  Scrole(ai, "OF:  FN: 2  FN:4 accuracy:" + Num(p.accuracy) + "%, output: " + en.ToPrint);
}

}  // namespace

void OutputFiltre(Mind& ai, const std::string& mode) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  if (mode != "NNETags" && (sh.LearnSwitch[4] != 1 || en.AllowRepeat == 1)) return;
  plat::Hold hold(ai.BDHold);
  Trace(ai, "OutputFiltre...start of process...ToPrint: " + en.ToPrint + ", from: " + mode);
  PassCount(ai);
  en.MiscInt6 = 0;
  FilterPass p;

  en.ToPrint = common::ReplaceAll(en.ToPrint, "\"", " ");
  p.reply = common::Trim(en.ToPrint);
  p.fallback = p.reply;
  for (int slot = 0; slot <= kLastFilteredSlot; ++slot)
    en.OutPutFiltre[slot] = common::Lower(common::Trim(en.OutPutFiltre[slot]));
  en.ToPrint = common::Lower(p.reply);

  const FilterSettings s = ReadFilterCell(ai);
  SetSearchWords(ai);

  const std::int32_t qnvSlider = sh.RQSlider[15];
  const std::int32_t qnvRQ = en.OutPutRQ[kQNVSlot];
  if (en.ToPrint == en.OutPutFiltre[kQNVSlot] && (qnvRQ == qnvSlider || qnvRQ == qnvSlider - 1) && s.On(8))
    QNVSentence(ai, s, p);

  FindKind(ai, s, p);
  if (p.kind != 0) Rebuild(ai, s, p);

  p.reply = common::TrimLeft(p.reply);
  en.AiInput = common::ReplaceAll(en.AiInput, "(", " ");
  if (!common::Trim(p.reply).empty()) en.ToPrint = common::TrimRight(p.reply);
  if (en.ToPrint.empty()) en.ToPrint = p.fallback;
  Trace(ai, "OutputFiltre...befor 1605...ToPrint: " + en.ToPrint);

  en.ToPrint = common::TrimLeft(DropBlockedWords(ai, s, en.ToPrint));
  if (!en.ToPrint.empty()) en.ToPrint[0] = common::UpperChar(en.ToPrint[0]);
  LogOutcome(ai, p);
  Trace(ai, "OutputFiltre...end of process...ToPrint: " + en.ToPrint);
}

void SetSearchWords(Mind& ai) {
  Engine& en = ai.engine;
  const int count = std::min(en.InputWordCount, static_cast<int>(en.InputWords.size()) - 1);
  for (int i = 1; i <= count; ++i) {
    const std::string& word = en.InputWords[static_cast<size_t>(i)];
    if (common::Contains(en.SearchWords, word)) continue;
    const bool changed = !common::TrimLeft(word).empty();
    if (changed) en.SearchWords = Cut255(word);
    Trace(ai, "OutputFiltre...SecondPartFetcher...SearchWords changed to: " + en.SearchWords);
    if (changed) return;
  }
}
