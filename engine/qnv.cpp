// The QNV answer (question, noun, verb): from the noun and the verb that the
// BD stage found, the noun cell's detail words that are nouns themselves are
// named after the noun, each paired with the verb when its own detail
// mentions the verb.
#include <mutex>

#include "engine/internal.h"
#include "shell/mind.h"

using namespace engine;

namespace {

constexpr size_t kMaxAnswerWords = 40;


// Splits the detail at blanks into AnswerWords; a detail of more than 40
// words keeps its first 40.
void SplitDetail(Mind& ai, const std::string& detail) {
  Engine& en = ai.engine;
  size_t k = 0;
  std::string word;
  for (const char ch : detail + " ") {
    if (ch != ' ') {
      word += ch;
      continue;
    }
    if (k < kMaxAnswerWords) en.AnswerWords[k++] = common::TrimRight(word);
    word.clear();
  }
}

// The noun cells of one detail word join the answer.
void AddDetailWord(Mind& ai, const std::string& w, std::int32_t first) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  const CellStore& file = ai.bd.BrainDatabaseFile;
  const std::int32_t last = file.IsOpen() ? std::min(en.TFLastCell, file.RecordCount()) : 0;
  for (std::int32_t c = file.FindWord(w, first, last); c != 0; c = c < last ? file.FindWord(w, c + 1, last) : 0) {
    ReadCell(ai, c);
    const CellRecord& cell = Buffer(ai);
    if (cell.Translation4 != 2) continue;
    if (common::Contains(cell.Translation12.View(), en.VerbWords[0])) {
      ++sh.ProcessCounters[32];
      en.BuildingAnswer += en.VerbWords[0] + " " + w + " ";
      en.NounWords[0] = w;
      en.NounWords[1] = Num(c);
      en.ReplyQuality = sh.RQSlider[15];
      en.QNVAnswered = 1;
      continue;
    }
    ++sh.ProcessCounters[33];
    if (common::Contains(en.BuildingAnswer, w)) continue;
    en.BuildingAnswer += w + " ";
    en.ReplyQuality = sh.RQSlider[15];
    en.QNVAnswered = 1;
  }
}

void FourthPassTF(Mind& ai) {
  Engine& en = ai.engine;
  PassCount(ai);
  en.BuildingAnswer += en.NounWords[0] + " ";
  // Without a noun cell there is no detail (not that of whatever cell the
  // buffer holds).
  const std::int32_t nounCell = TextToInt32(en.NounWords[1]);
  const bool read = nounCell >= 1 && ReadCell(ai, nounCell);
  SplitDetail(ai, read ? Buffer(ai).Translation12.Str() : std::string());

  ReadCell(ai, 1);
  // The scan starts where the sorted word-type zones end; cells after that
  // are of any type, nouns among them.
  const std::int32_t first = std::max(Buffer(ai).Node02ToCell, 1);
  for (const std::string& w : en.AnswerWords)
    if (!w.empty()) AddDetailWord(ai, w, first);
  en.ToPrintTrace[7] = en.ToPrint;
  Trace(ai, "FourthPassTF...QNV...BuildingAnswer: " + en.BuildingAnswer);
}

}  // namespace

void ThirdPassTF(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  PassCount(ai);
  if (!en.NounWords[0].empty() && !en.VerbWords[0].empty()) FourthPassTF(ai);
  ReadCell(ai, TextToInt32(en.VerbWords[1]));
  if (!en.BuildingAnswer.empty()) en.ToPrintTrace[6] = en.BuildingAnswer;
}

void FunctionQNV(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  DisectInput(ai);
  if (en.NounWords[0].empty()) en.NounWords[0] = !en.STSubjectWord.empty() ? en.STSubjectWord : en.STObjectWord;
  if (en.VerbWords[0].empty()) en.VerbWords[0] = !en.OVWord.empty() ? en.OVWord : en.OWWord;
  // The noun's cell is looked up for this text: the number the BD stage left
  // belongs to an earlier input.
  en.NounWords[1].clear();
  ReadCell(ai, 1);
  en.TFLastCell = Buffer(ai).Node01ToCell;
  const std::string noun = common::Trim(en.NounWords[0]);
  if (!noun.empty() && LookInTFFor(ai, noun, "functionqnv") == 1) en.NounWords[1] = Num(ai.bd.TFFoundCell);
  ThirdPassTF(ai);
  en.ToPrint = en.ToPrintTrace[6];
}
