// DisectInput: the words of a text, the cell of each word, the sentence code
// (one character per word), the sentence-type codes of the words' cells and
// the numbers in the text; also the preset words that stop or restart the
// program. LookForPaterns counts the sentence code's repeats in the
// short-term memory.
#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "generators/generators.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace engine;

namespace {

// The word-class codes of the cells' marks, in the order they are tested.
constexpr std::array<const char*, 62> kEmotionCodeTable = {
    "ry", "rm", "ro", "rf", "rt", "rp", "ai", "af", "ap", "aa", "aq", "ga", "gr", "gj", "gq", "li",
    "lo", "ls", "cr", "ce", "cs", "cp", "tp", "tn", "tf", "di", "dd", "dl", "dp", "ds", "dc", "su",
    "so", "ms", "mo", "ma", "ua", "ub", "uc", "ud", "ue", "uf", "ug", "uh", "ui", "uj", "uk", "ul",
    "um", "un", "uo", "up", "uq", "ur", "us", "ut", "uu", "uv", "uw", "ux", "uy", "uz"};

constexpr int kMaxWords = 49;
constexpr std::int32_t kFirstWordCell = 800;

// Handles the preset words; the Firewall turns them into a log line. Lines
// read from a file (PresetWordsOff) are only text. The exit and restart words
// of an input from the network (a web visitor, a UDP peer) are refused: only
// the user at this desktop ends or restarts the Ai.
void PresetWords(Mind& ai, const std::string& text) {
  Shell& sh = ai.shell;
  if (ai.engine.PresetWordsOff == 1) return;
  // The put-in step and the Auto Ai put blanks around the text.
  const std::string word = common::Trim(text);
  const bool stop = word == "exitai" || word == "coalhole";
  const bool restart = word == "rerelaunch";
  const bool keyword = common::Left(word, 12) == "inputkeyword";
  if (!stop && !restart && !keyword) return;
  // A web visitor's conversation shows no keyword message either.
  if (((stop || restart) && ai.engine.InputFromNetwork == 1) || (keyword && ai.engine.InputTalkOnly == 1)) {
    Scrole(ai, "PRW:        preset word from the network refused: " + word);
    return;
  }
  if (sh.Firewall == 1) {
    Scrole(ai, "PRW:        preset words deactivated FIREWALL... ");
    return;
  }
  if (stop) {
    sh.Run = 0;
    ai.engine.StopWordTaken = true;
  } else if (restart) {
    sh.RestartFlag = 1;
    sh.Run = 0;
    ai.engine.StopWordTaken = true;
  } else {
    ai.log.MessageText = common::Mid(word, 13);
    ShowMessage(ai, ai.log.MessageText, "Keyword");
  }
}

// Splits on blanks; words beyond the 49th are dropped. Returns the last
// accumulator, which the caller leaves in ToPrint.
std::string SplitWords(Mind& ai, const std::string& text) {
  Engine& en = ai.engine;
  std::string accumulator;
  std::string last;
  for (size_t pos = 0; pos <= text.size(); ++pos) {
    const bool end = pos == text.size();
    if (!end) accumulator += text[pos];
    if (!end && text[pos] != ' ') continue;
    const std::string word = common::Trim(accumulator);
    last = word;
    if (!word.empty() && en.InputWordCount <= kMaxWords) {
      en.InputWords[en.InputWordCount] = word;
      en.InputWordsCopy[en.InputWordCount] = word;
      en.ToPrintTrace[3] = word;
      en.WordCellNumber[en.InputWordCount] = 0;
      ++en.InputWordCount;
    }
    accumulator.clear();
  }
  --en.InputWordCount;
  return last;
}

// The cells from first to last whose word is one of the input words and
// occurs, followed by a blank, in the text: the only cells the look-up acts
// on. Ascending.
std::vector<std::int32_t> CellsOfInputWords(Mind& ai, const std::string& copy, std::int32_t first, std::int32_t last) {
  const Engine& en = ai.engine;
  const CellStore& file = ai.bd.BrainDatabaseFile;
  std::vector<std::int32_t> cells;
  for (int i = 1; i <= en.InputWordCount; ++i) {
    const std::string& word = en.InputWords[i];
    if (word.empty() || !common::Contains(copy, word + " ")) continue;
    for (std::int32_t c = first; (c = file.FindWord(word, c, last)) != 0; ++c) cells.push_back(c);
  }
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}

// One pass over the word cells from 800 on, ascending: each word takes the
// highest-numbered cell whose word equals it. `everyCell` reads every cell
// in turn; else only the cells of the input words are visited.
void LookUpWords(Mind& ai, const std::string& text, std::array<std::int32_t, 50>& type, bool everyCell) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  ReadCell(ai, 1);
  bd.ScanLastCell = bd.NNExpandedFields.Node01ToCell;
  const std::string copy = text + " ";
  const CellStore& file = bd.BrainDatabaseFile;
  // Cells past the end of the file are not cells: the scan stops there.
  const std::int32_t last = file.IsOpen() ? std::min(bd.ScanLastCell, file.RecordCount()) : 0;
  std::vector<std::int32_t> visit;
  if (everyCell) {
    for (std::int32_t cell = kFirstWordCell; cell <= last; ++cell) visit.push_back(cell);
  } else if (last >= kFirstWordCell) {
    visit = CellsOfInputWords(ai, copy, kFirstWordCell, last);
  }
  for (const std::int32_t cell : visit) {
    const std::string word(CellWordOf(file.RecordBytes(cell)));
    // No input word is empty, so a cell without a word matches none.
    if (word.empty() || !common::Contains(copy, word + " ")) continue;
    ReadCell(ai, cell);
    const std::int32_t cellType = bd.NNExpandedFields.Translation4;
    for (int i = 1; i <= en.InputWordCount; ++i) {
      if (en.InputWords[i] != word) continue;
      en.WordCellNumber[i] = cell;
      type[i] = cellType;
      en.SentenceValue += cellType;
      en.MiscInt = i;
      CollectEmotionCodes(ai);
    }
  }
  // The scan leaves the last cell it read in the buffer.
  if (last >= kFirstWordCell) ReadCell(ai, last);
}

// Stores a number word: the first into InputNumbers[2], later ones into [3].
std::int32_t StoreNumber(Mind& ai, double number) {
  Engine& en = ai.engine;
  const std::int32_t rounded = common::RoundToInt32(number);
  if (en.InputNumbers[2] == 0) {
    en.InputNumbers[2] = rounded;
  } else {
    en.InputNumbers[3] = rounded;
  }
  return rounded;
}

void BuildSentenceCode(Mind& ai, const std::array<std::int32_t, 50>& type) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  for (int i = 1; i <= en.InputWordCount; ++i) {
    const std::string& word = en.InputWords[i];
    const double number = common::TextToNumber(word);
    if (type[i] < 0) {
      if (number != 0) {
        en.SentenceValue = StoreNumber(ai, number);
        en.SentenceCode += "N";
        continue;
      }
      en.SentenceCode += "B";
      if (en.BadWordList.size() > 30) en.BadWordList.clear();
      en.BadWordList += word + " ";
      continue;
    }
    if (number != 0) {
      en.SentenceCode += "N";
      StoreNumber(ai, number);
    } else {
      // The low byte of 35 + type; a byte of 0 appends nothing.
      const char code = static_cast<char>((35 + type[i]) & 0xFF);
      if (code != 0) en.SentenceCode += code;
    }
    en.SentenceValue += type[i];
    ++sh.ProcessCounters[type[i] < 256 ? 200 + type[i] : 256];
    const std::int32_t cell = en.WordCellNumber[i];
    if (cell <= 1) continue;
    CountedCells<300>& list = en.InputCellList;
    if (list.Count < 300) ++list.Count;
    list.Entry[list.Count] = cell;
    en.LastInputWordCell = cell;
    NNETF(ai, i, cell);
  }
}

void Disect(Mind& ai, bool everyCell) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  en.STOutputCodes.clear();
  Trace(ai, "DisectInput...ToPrint: " + en.ToPrint);
  const std::string text = en.ToPrint;
  en.StopWordTaken = false;
  PresetWords(ai, text);
  if (sh.RQSlider[8] != 1) NNCodeDetect(ai);
  if (sh.Run == 0) return;

  en.SentenceCode.clear();
  en.InputWordCount = 1;
  std::array<std::int32_t, 50> type{};
  for (int i = 1; i <= kMaxWords; ++i) {
    en.InputWords[i].clear();
    en.WordCellNumber[i] = 0;
    ai.gen.InputWordCells[i] = 0;
    type[i] = -1;
  }
  for (int i = 1; i <= 7; ++i) ai.gen.int7[i] = 0;
  PassCount(ai);

  en.ToPrint = SplitWords(ai, text);
  LookUpWords(ai, text, type, everyCell);
  BuildSentenceCode(ai, type);

  if (en.SentenceCode.size() < 242) Scrole(ai, "SC:         " + en.SentenceCode);
  if (sh.StatsOn != 0) ai.engine.Hooks.ShowStats(ai);
  Trace(ai, "SentenceCode: " + en.SentenceCode);
}

}  // namespace

void DisectInput(Mind& ai) { Disect(ai, false); }

void engine::DisectInputEveryCell(Mind& ai) { Disect(ai, true); }

void DisectReply(Mind& ai) {
  Engine& en = ai.engine;
  const std::uint8_t was = en.PresetWordsOff;
  en.PresetWordsOff = 1;
  DisectInput(ai);
  en.PresetWordsOff = was;
}

void CollectEmotionCodes(Mind& ai) {
  Engine& en = ai.engine;
  const CellRecord& cell = ai.bd.NNExpandedFields;
  const std::string marks = common::Lower(cell.WeightsMiscVar02.View());
  const std::string word = cell.Translation6;
  const std::string position = common::BareNum(en.MiscInt);
  const std::string before = en.STOutputCodes;

  for (const char* code : kEmotionCodeTable) {
    const std::string upper = common::Upper(code) + ":";
    if (!common::Contains(marks, std::string(code) + ":") || common::Contains(en.STOutputCodes, upper)) continue;
    en.STOutputCodes += upper + position + ":";
    if (upper == "SU:") {
      en.NounWords[0] = word + " ";
      en.NounWords[2] = Num(en.MiscInt);
    } else if (upper == "SO:") {
      en.NounWords[1] = word + " ";
      en.NounWords[3] = Num(en.MiscInt);
    }
  }

  if (en.STOutputCodes == before) {
    if (en.OVWord.empty() && cell.Translation4 == 4) {
      if (!common::Contains(en.STOutputCodes, "OV:")) {
        en.STOutputCodes += "OV:" + position + ":";
        en.OVWord = word;
      }
    } else if (!common::Contains(en.STOutputCodes, "OW:") && en.OWWord.empty() && cell.Translation4 != 2) {
      en.STOutputCodes += "OW:" + position + ":";
      en.OWWord = word;
    }
  }

  AddVibeDigit(ai, marks);
}

void LookForPaterns(Mind& ai) {
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  PassCount(ai);
  Trace(ai, "LookForPaterns");
  std::string logText;
  std::uint8_t n = 0;
  for (int i = 1; i <= en.STMSize && i <= 100; ++i) {
    if (!common::Contains(en.STMCodes[i], en.InputSentenceCode)) continue;
    ++sh.ProcessCounters[8];
    ++n;
    en.STMRepeats[i] = static_cast<std::uint8_t>(en.STMRepeats[i] + n);
    const std::string times = Num(en.STMRepeats[i]);
    logText = "STM: SC:" + times + "  " + common::TrimLeft(en.SentenceCode);
    en.TempToPrint = en.SentenceCode + " found " + times + " times in short term memory ";
  }
  plat::Hold section(ai.ScroleSection);
  if (logText != ai.log.ScroleLine && logText.size() < 254) ai.log.ScroleLine = logText;
  Scrole(ai);
}
