// Emotions: the feeling counts of the input's word cells, the list of recent
// emotion cells in cell 935, the common words of cell 860 and the E reply.
#include <algorithm>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "log/log.h"
#include "mind/mind.h"
#include "toolbelt/toolbelt.h"

namespace {

// Nodes 1 to 9 of this cell list the recent emotion cells, newest first, and Translation1 holds
// the feeling count of the one pushed last.
constexpr std::int32_t kEmotionCell = 935;
constexpr std::int32_t kCommonWordCell = 860;
// Translation1 of this cell chooses the kind of E reply, see EmotionReply.
constexpr std::int32_t kEmotionReplyCell = 1614;
constexpr std::int32_t kWordSwapCell = 1615;
// The highest feeling count; a word that reaches it keeps it.
constexpr std::int32_t kMaxFeeling = 100;


// Nine binary digits, the form of a cell's input code: 5 gives "000000101".
std::string Code09(std::int32_t value) { return std::string(ConvertToBinary09(value)); }

// Adds the word of the cell that dropped off cell 935's list to the common
// words of cell 860.
void MakeCommonWord(Mind& ai, std::int32_t dropped) {
  ReadCell(ai, dropped);
  WriteCell(ai, dropped);
  // The word is copied out because the next read puts cell 860 into the same record buffer.
  const std::string w = engine::Buffer(ai).Translation6.Str();
  ReadCellOrEmpty(ai, kCommonWordCell);
  CellRecord& c = engine::Buffer(ai);
  const std::string list = c.Translation11.Str();
  // A list of 205 characters and a word of 5 reach 210 and start the list again; with a word of 4
  // the word is added, and with its blank the list is then exactly 210 long.
  if (list.size() + w.size() >= 210) {
    c.Translation11 = w;
    Scrole(ai, "EMOTION:    resetting common word cell 860");
  } else if (!common::Contains(list, " " + w)) {
    c.Translation11 = list + " " + w;
    // The label and field 3 are filled in only while field 8 is empty, so a text already there is
    // kept.
    if (c.Translation8.Empty()) {
      c.Translation8 = "common word in input";
      c.Translation3 = 3;
    }
  }
  WriteCell(ai, kCommonWordCell);
}

// Pushes the strongest new emotion into cell 935 unless it is a common word;
// returns the cell that dropped off the list.
std::int32_t PushBestCell(Mind& ai, std::int32_t best, std::int32_t bestCell) {
  // A bestCell of 0 means that no word of this input beat the starting value. The result 0 stands
  // for "nothing dropped off" throughout.
  if (bestCell < 2 || bestCell > ai.bd.ScanLastCell) return 0;
  ReadCell(ai, bestCell);
  // The blank in front matches the way words are stored in cell 860, and the copy is taken before
  // that cell replaces this one in the buffer.
  const std::string word = " " + engine::Buffer(ai).Translation6.Str();
  ReadCell(ai, kCommonWordCell);
  if (common::Contains(engine::Buffer(ai).Translation11.View(), word)) return 0;
  std::int32_t dropped = 0;
  ReadCellOrEmpty(ai, kEmotionCell);
  if (best > engine::Buffer(ai).Translation1) {
    dropped = EmotionCellPush(ai, best, bestCell);
    DebugTrace(ai, "EmotionFound...new value:" + engine::Num(best) + ", cell:" + engine::Num(bestCell));
  }
  // While the ninth place is empty, a cell is pushed even if its count is not above the stored
  // one, so the list fills up. If the push above has just stored the cell, this one finds it
  // listed and changes nothing.
  if (engine::Buffer(ai).Node09ToCell == 0) {
    dropped = EmotionCellPush(ai, best, bestCell);
    DebugTrace(ai, "EmotionFound...Node09ToCell = 0 new value:" + engine::Num(best) + ", cell:" +
                       engine::Num(bestCell));
  }
  return dropped;
}

// Files the swapped sentence in slot 13 and keeps a copy in cell 1615. With no input words there
// is no sentence, and only the "EM " code is noted.
void WordSwapReply(Mind& ai) {
  Engine& en = ai.engine;
  en.ToPrint = EmotionWordSwap(ai);
  if (en.ToPrint.empty()) {
    en.NoOutputList += "EM ";
    return;
  }
  ReadCellOrEmpty(ai, kWordSwapCell);
  engine::Buffer(ai).Translation8 = en.ToPrint;
  WriteCell(ai, kWordSwapCell);
  en.ReplyQuality = ai.shell.RQSlider[20];
  en.OutPutFiltre[13] = en.ToPrint;
  en.OutPutRQ[13] = en.ReplyQuality;
  // A reply that merely repeats the input, whatever its case, gets half the quality: 5 becomes 2.
  // A quality of 1 is left alone, as halving would make it 0.
  if (common::Lower(en.ToPrint) == common::Lower(en.AiInput) && en.OutPutRQ[13] >= 2) en.OutPutRQ[13] /= 2;
  Scrole(ai, "EMS: RQ:" + engine::Num(en.OutPutRQ[13]) + "  " + common::TrimLeft(en.ToPrint));
}

// Mode 2 always swaps words. In the other modes the average of the input's mood digits drives cell
// 1614 when there are any; without them mode 1 gives no reply and the remaining modes swap words.
void EmotionReply(Mind& ai) {
  Engine& en = ai.engine;
  ReadCellOrEmpty(ai, kEmotionReplyCell);
  const std::int32_t mode = engine::Buffer(ai).Translation1;
  if (mode == 2) {
    WordSwapReply(ai);
    return;
  }
  if (en.VibeValues[2] != 0) {
    // The sum is replaced by the whole-number average: 7 over 2 digits leaves 3. The test above
    // keeps the divisor from being 0.
    en.VibeValues[1] = en.VibeValues[1] / en.VibeValues[2];
    const std::int32_t average = en.VibeValues[1];
    // The buffer still holds cell 1614 from the read at the top, and its new input code is written
    // back before the cell is activated by number.
    engine::Buffer(ai).InputCode = Code09(average);
    WriteCell(ai, kEmotionReplyCell);
    en.ReplyQuality = ai.shell.RQSlider[20];
    NNActivateCell(ai, kEmotionReplyCell, "EmotionFound");
    if (en.ToPrint.empty()) return;
    en.OutPutFiltre[13] = en.ToPrint;
    en.OutPutRQ[13] = en.ReplyQuality;
    Scrole(ai, "EM:  RQ:" + engine::Num(ai.shell.RQSlider[20]) + "  " + common::TrimLeft(en.ToPrint) +
                   ", VibeCount:" + engine::Num(average));
    return;
  }
  engine::Buffer(ai).InputCode = "000000000";
  WriteCell(ai, kEmotionReplyCell);
  if (mode == 1) {
    en.NoOutputList += "EM ";
    return;
  }
  WordSwapReply(ai);
}

}  // namespace

// Works on two copies of the marks: rest collects everything outside the feeling tags, and a small
// state machine builds the raised tag, which then goes in front. "<f:3> <v:2>" becomes
// "<f:4><v:2>". MiscInt goes in as the highest count so far and comes out raised if this count
// beats it.
std::string EmotionFTag(Mind& ai, const std::string& marks) {
  std::string m = marks;
  // Marks without a feeling tag start at 0, so the first hearing gives 1. It also guarantees that
  // the search for the tag below finds a position.
  if (!common::Contains(m, "<f:")) m += "<f:0>";
  m += " ";

  std::string rest;
  for (size_t i = 0; i < m.size(); ++i) {
    if (m[i] == '<' && i + 1 < m.size() && m[i + 1] == 'f') {
      const size_t close = m.find('>', i);
      // A tag without its ">" ends the copying, so nothing from there on reaches rest.
      if (close == std::string::npos) break;
      i = close;
      continue;
    }
    rest += m[i];
  }

  std::string emitted;
  std::string digits;
  int state = 0;
  // The tag's window holds a one- or two-digit count and its ">"; a count at
  // the top needs one character more.
  const size_t start = m.find("<f:");
  const size_t window = m.compare(start, 7, "<f:100>") == 0 ? 7 : 6;
  for (char c : m.substr(start, window)) {
    if (c == '>') {
      std::int32_t n = static_cast<std::int32_t>(common::TextToInt(digits));
      if (n > kMaxFeeling) n = 0;
      // A word whose count has reached the top keeps it: counting on would
      // give a three-digit count that no longer reads as a feeling tag.
      const std::int32_t count = n >= kMaxFeeling ? kMaxFeeling : n + 1;
      if (count > ai.engine.MiscInt) ai.engine.MiscInt = count;
      emitted += "<f:" + common::BareNum(count) + ">";
      state = 0;
      digits.clear();
    }
    // This test stands before the state changes, so the ":" that leads to state 3 is not taken as
    // a digit. For "<f:3>" the states run 1, 2, 3, then "3" is collected, and ">" has already set
    // the state back to 0.
    if (state == 3 && digits.size() + 1 < 100) digits += c;
    if (c == '<') ++state;
    if (c == 'f' && state == 1) state = 2;
    if (c == ':' && state == 2) state = 3;
    if (state == 0 && c != '>') emitted += c;
  }
  const std::string result = common::Trim(emitted) + common::Trim(rest);
  DebugTrace(ai, "EmotionFTag...EFReplace: " + result);
  return result;
}

std::int32_t EmotionCellPush(Mind& ai, std::int32_t value, std::int32_t cell) {
  ReadCellOrEmpty(ai, kEmotionCell);
  CellRecord& c = engine::Buffer(ai);
  // A cell that is already listed changes neither the order nor the stored count. The caller gets
  // 0, just as when the ninth place was empty.
  for (int k = 1; k <= 9; ++k)
    if (c.NodeToCell(k) == cell) return 0;
  const std::int32_t dropped = c.Node09ToCell;
  // The shift runs from the top down so that each entry is copied before it is overwritten;
  // upwards, the first entry would spread over all nine.
  for (int k = 9; k >= 2; --k) c.NodeToCell(k) = c.NodeToCell(k - 1);
  c.Node01ToCell = cell;
  c.Translation1 = value;
  WriteCell(ai, kEmotionCell);
  return dropped;
}

// Rebuilds the input word by word. Words without a cell, or with a type other than 2 or 4, are
// taken over as typed; the rest are replaced by the word of the next later cell of the same type.
std::string EmotionWordSwap(Mind& ai) {
  Engine& en = ai.engine;
  std::string text;
  ReadCell(ai, 1);
  const std::int32_t zoneEnd = engine::Buffer(ai).Node02ToCell;
  for (int i = 1; i <= en.InputWordCount && i < static_cast<int>(en.WordCellNumber.size()); ++i) {
    const std::int32_t cell = en.WordCellNumber[i];
    if (cell == 0) {
      text += en.InputWords[i] + " ";
      continue;
    }
    ReadCell(ai, cell);
    const std::int32_t type = engine::Buffer(ai).Translation4;
    if (type != 4 && type != 2) {
      text += en.InputWords[i] + " ";
      continue;
    }
    // The cell's own word stands if the search finds no later cell of its type or a read fails.
    // The type was copied earlier because each read in the search replaces the buffer.
    std::string w = engine::Buffer(ai).Translation6.Str();
    // The search starts after the word's own cell, so it cannot find itself, and not below the
    // cell number stored in node 2 of cell 1.
    for (std::int32_t j = std::max(cell + 1, zoneEnd); j <= ai.bd.ScanLastCell; ++j) {
      if (!ReadCell(ai, j)) break;
      if (engine::Buffer(ai).Translation4 == type) {
        w = engine::Buffer(ai).Translation6.Str();
        break;
      }
    }
    text += w + " ";
  }
  return common::TrimRight(text);
}

// Raises the feeling count of each listed input cell, then offers the strongest one to cell 935,
// turns a cell that drops off there into a common word, and last makes the E reply.
void EmotionFound(Mind& ai) {
  Engine& en = ai.engine;
  ReadCellOrEmpty(ai, kEmotionCell);
  if (engine::Buffer(ai).Translation1 > kMaxFeeling) engine::Buffer(ai).Translation1 = 0;
  WriteCell(ai, kEmotionCell);
  // This is the count to beat. While the ninth place is free it is 0, so any counted word
  // qualifies; with a full list a word must exceed the stored count.
  en.MiscInt = engine::Buffer(ai).Node09ToCell == 0 ? 0 : engine::Buffer(ai).Translation1;
  std::int32_t best = en.MiscInt;
  std::int32_t bestCell = 0;

  const auto& list = en.InputCellList;
  for (std::int32_t i = 1; i <= list.Count && i < static_cast<std::int32_t>(list.Entry.size()); ++i) {
    const std::int32_t cell = list.Entry[i];
    if (cell < 2) continue;
    ReadCell(ai, cell);
    engine::Buffer(ai).WeightsMiscVar02 = EmotionFTag(ai, engine::Buffer(ai).WeightsMiscVar02.Str());
    WriteCell(ai, cell);
    // EmotionFTag changes MiscInt only for a higher count, so a change marks this cell as the
    // strongest so far. On a tie the earlier cell stays.
    if (en.MiscInt != best) {
      bestCell = cell;
      best = en.MiscInt;
    }
  }

  const std::int32_t dropped = PushBestCell(ai, best, bestCell);
  if (dropped != 0) MakeCommonWord(ai, dropped);

  EmotionReply(ai);
  // The E reply lives on in slot 13 only; the working text and quality are emptied so that they do
  // not pass for another stage's answer.
  en.ToPrint.clear();
  en.ReplyQuality = 0;
}

// Gives cell 935 its own stored count as input code and activates it. ToPrint is not cleared
// first, so if the activation leaves it alone, the text that was there before is returned.
std::string EmotionResponse(Mind& ai, const std::string& caller) {
  (void)caller;
  Engine& en = ai.engine;
  en.ReplyQuality = ai.shell.RQSlider[20];
  ReadCellOrEmpty(ai, kEmotionCell);
  engine::Buffer(ai).InputCode = Code09(engine::Buffer(ai).Translation1);
  WriteCell(ai, kEmotionCell);
  NNActivateCell(ai, kEmotionCell, "EmotionResponse");
  return en.ToPrint;
}
