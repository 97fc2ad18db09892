// Turning a matched cell into reply text: the order-field reply of a cell
// (TransInputUsingField3), the tags of a reply text (PRTags) and the PR stage
// (PattenRecognition), which runs the PR words of the pattern cells that the
// BD stage recorded.
#include <array>
#include <mutex>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace engine;

namespace {



// Order 2 takes field 7, order 3 field 8; tags in it are expanded.
void TakeOrderReply(Mind& ai, const std::string& field, int counter) {
  Engine& en = ai.engine;
  ++ai.shell.ProcessCounters[counter];
  if (field.empty()) return;
  en.ToPrint = field;
  en.Field3Reply = field;
  en.ReplyQuality = ai.shell.RQSlider[13];
  if (!common::Contains(field, "<") || !common::Contains(field, ">")) return;
  en.MiscVar = field;
  PRTags(ai);
  if (!en.ToPrint.empty()) en.Field3Reply = en.ToPrint;
}

// ---- The tags of PRTags -------------------------------------------------------------

void NounTag(Mind& ai, std::string& out) {
  const std::array<std::string, 4>& noun = ai.engine.NounWords;
  if (!common::Contains(out, noun[0])) out += noun[0];
  if (common::Contains(out, noun[0]) && !noun[2].empty()) out += " " + noun[2] + " ";
}

void ActivateTag(Mind& ai, std::string& out) {
  Engine& en = ai.engine;
  en.ToPrint.clear();
  ai.cells.ProcessCellNumber = en.PRCell;
  NNActivateCell(ai, en.PRCell, "PRTags...activate");
  out += en.ToPrint;
}

void UseTag(Mind& ai, const std::string& tag, std::string& out) {
  ReadCell(ai, ai.engine.MiscInt);
  const CellRecord& cell = Buffer(ai);
  if (common::Contains(tag, "use7")) out += cell.Translation7.Str();
  if (common::Contains(tag, "use8")) out += cell.Translation8.Str();
  if (common::Contains(tag, "use10")) out += cell.Translation10.Str();
}

// A tag made of sentence-code characters stands for the input word at its
// place in the sentence code; when that word is already in the text, for the
// word at the tag's next place.
void SentenceCodeTag(Mind& ai, const std::string& tag, std::string& out) {
  const Engine& en = ai.engine;
  const size_t p = common::InStr(en.SentenceCode, tag);
  auto wordAt = [&en](size_t at) { return at >= 1 && at < en.InputWords.size() ? en.InputWords[at] : std::string(); };
  std::string word = wordAt(p);
  if (common::Contains(out, word)) {
    const size_t next = common::InStr(en.SentenceCode, tag, p + 1);
    word = next != 0 ? wordAt(next) : std::string();
  }
  Trace(ai, "PRTags...PRTagStr05: " + word);
  if (!word.empty() && word != " ") out += word;
}

void RunTag(Mind& ai, const std::string& tag, std::string& out) {
  Trace(ai, "PRTags...PRTagStr01: " + tag);
  if (common::Contains(tag, "noun")) NounTag(ai, out);
  if (common::Contains(tag, "activate")) ActivateTag(ai, out);
  if (common::Contains(tag, "use")) UseTag(ai, tag, out);
  if (common::Contains(ai.engine.SentenceCode, tag)) SentenceCodeTag(ai, tag, out);
}

// ---- The PR words --------------------------------------------------------------------

// The input words after the pattern (the pattern taken to stand at the start
// of the input, one code character per word), each followed by one blank.
std::string WordsAfter(Mind& ai, const std::string& pattern) {
  const Engine& en = ai.engine;
  std::string words;
  for (int i = static_cast<int>(pattern.size()) + 1; i <= en.InputWordCount && i < 50; ++i)
    words += common::Trim(en.InputWords[i]) + " ";
  return words;
}

// "prsetname": remembers the words after the pattern as a name and finds or
// stores the name's cell.
void SetName(Mind& ai, std::int32_t patternCell, const std::string& after) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  const std::string name = common::TrimRight(after);
  if (!name.empty() && name != " ") en.PRName = name;
  std::string nameWord = en.PRName;
  for (int k = 0; k < 2; ++k) {
    const size_t blank = nameWord.find(' ');
    if (blank == std::string::npos) break;
    nameWord[blank] = '-';
  }
  const bool found = LookInTFFor(ai, nameWord, "PattenRecognition") == 1;
  const std::int32_t foundCell = bd.TFFoundCell;
  ReadCell(ai, patternCell);
  if (found) {
    en.PRNameCell = foundCell;
  } else {
    const std::int32_t type = static_cast<std::int32_t>(common::TextToInt(Buffer(ai).Translation10.View()));
    PutInTFFieldsRecord& staged = bd.PutInTFFields;
    staged.Entry = {};
    staged.Entry[4] = type >= 1 && type <= 254 ? type : 51;
    for (std::string& text : staged.Text) text.clear();
    staged.Text[2] = nameWord;
    staged.Text[8] = en.PRName;
    en.PRNameCell = 0;
    if (ai.shell.SCLearning == 1) {
      PutInTF(ai);
      en.PRNameCell = bd.BDLastEntry;
    }
  }
  en.ToPrint.clear();
}

// "prshowname": field 8 and the remembered name.
void ShowName(Mind& ai) {
  Engine& en = ai.engine;
  std::string text = Buffer(ai).Translation8.Str() + " ";
  std::string name = en.PRName;
  if (en.PRNameCell > 2) {
    ReadCell(ai, en.PRNameCell);
    if (!Buffer(ai).Translation12.Empty()) name = Buffer(ai).Translation12;
  }
  en.ToPrint = text + name;
}

// "prwordafter": the words after the pattern as the reply, and a file search
// for them when the cell asks for one. True when the walk ends here.
bool WordAfter(Mind& ai, std::int32_t patternCell, const std::string& after) {
  Engine& en = ai.engine;
  Keywords& kw = ai.kw;
  en.PRWordAfterFlag = 1;
  ++ai.shell.ProcessCounters[127];
  if (!common::Trim(after).empty()) {
    en.ToPrint = common::TrimRight(after);
    ai.cells.SwopVar = en.ToPrint;
  }
  const std::string keyword = Buffer(ai).Translation5;
  if (keyword == "filesearch" || keyword == "fileindexsearch") kw.SearchRequest = 1;
  if (kw.SearchRequest != 1) return false;
  kw.SearchInfoFile = patternCell;
  kw.SearchQuiet = 0;
  kw.FixWeardFault = en.ToPrint;
  Scrole(ai, "PR:  SBD:   " + en.ToPrint);
  if (!en.ToPrint.empty()) {
    SearchTextFile(ai, "PattenRecognition");
  } else {
    Scrole(ai, "PR:  SBD:   ToPrint empty STF aborting");
  }
  return true;
}

// "prsendtosearchengine": a web search for the words after the pattern.
void SendToSearchEngine(Mind& ai, std::int32_t patternCell, const std::string& after) {
  Engine& en = ai.engine;
  ++ai.shell.ProcessCounters[128];
  // The words each followed by a blank; the search download encodes them
  // for the address.
  std::string words;
  for (const std::string& w : common::Split(common::Trim(after), ' ')) {
    if (!w.empty()) words += w + " ";
  }
  en.TempToPrint = words;
  if (en.TempToPrint.empty()) return;
  ai.kw.DownloadCell = patternCell;
  Trace(ai, "prsendtosearchengine: " + after);
  ai.kw.PatternSearchFlag = 1;
  FetcherControl(ai);
  ReadCell(ai, patternCell);
  const CellRecord& cell = Buffer(ai);
  if (common::Contains(cell.Translation7.View(), "activate") || common::Contains(cell.Translation5.View(), "activate"))
    NNActivateCell(ai, ai.cells.ProcessCellNumber, "PRTags...prsendtosearchengine");
}

}  // namespace

void TransInputUsingField3(Mind& ai) {
  const CellRecord& cell = Buffer(ai);
  const std::int32_t order = cell.Translation3;
  if (order == 3) TakeOrderReply(ai, cell.Translation8, 18);
  if (order == 2) TakeOrderReply(ai, cell.Translation7, 19);
}

void PRTags(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  Trace(ai, "PRTags...MiscVar: " + en.MiscVar + ", MiscInt:" + Num(en.MiscInt));
  Trace(ai, "PRTags...NNExpandedFields.Translation2: " + Num(Buffer(ai).Translation2));

  const std::string text = en.MiscVar;
  std::string out, tag;
  bool inside = false;
  for (const char ch : text) {
    if (ch == '<') {
      inside = true;
      continue;
    }
    if (!inside) {
      out += ch;
      continue;
    }
    if (ch != '>') {
      tag += ch;
      continue;
    }
    inside = false;
    RunTag(ai, tag, out);
    tag.clear();
  }

  if (!out.empty()) {
    en.ToPrint = out;
    Trace(ai, "PRTags...PRTagStr03: " + out);
  }
  // The text of an operation-3 cell activates the cell being processed; not
  // again from inside that activation, which would never end.
  if (Buffer(ai).Translation2 == 3) en.ToPrint = common::Trim(out);
  if (Buffer(ai).Translation2 == 3 && en.PRTagsActivating == 0) {
    en.PRTagsActivating = 1;
    NNActivateCell(ai, ai.cells.ProcessCellNumber, "PRTags...f2=3");
    en.PRTagsActivating = 0;
  }
  Trace(ai, "PRTags...ToPrint: " + en.ToPrint);
}

void PattenRecognition(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  PassCount(ai);
  en.ToPrint.clear();
  en.MiscVar.clear();
  std::string tagged;
  en.ReplyQuality = sh.RQSlider[18];
  std::int32_t keywordCell = 0;

  // The count is read again each round: a PR word ends the walk by raising i.
  for (std::int32_t i = 1; i <= en.SCMatchCells.Count; ++i) {
    const std::int32_t n = en.SCMatchCells.Entry[i];
    ReadCell(ai, n);
    const CellRecord pattern = Buffer(ai);
    const std::string words = pattern.Translation11;
    const std::int32_t order = pattern.Translation3;
    if (common::Contains(words, "<") && common::Contains(words, ">")) {
      tagged = words;
      en.MiscInt = n;
      en.PRCell = n;
      ai.cells.ProcessCellNumber = n;
    }
    if (keywordCell == 0 && !pattern.Translation5.Empty()) keywordCell = n;
    if (words.empty()) {
      ++sh.ProcessCounters[126];
      en.ToPrint = pattern.Translation10.Empty() ? pattern.Translation9.Str() : pattern.Translation10.Str();
      if (!en.ToPrint.empty()) en.ReplyQuality = sh.RQSlider[19];
    } else {
      en.ToPrint = pattern.Translation7 + " " + en.PattenString + " " + pattern.Translation8 + " ";
      en.ToPrintTrace[8] = en.ToPrint;
    }

    const std::string after = WordsAfter(ai, pattern.Translation6);
    if (common::Contains(words, "prsetname")) SetName(ai, n, after);
    if (common::Contains(words, "prshowname")) {
      ShowName(ai);
      tagged.clear();
      i = en.SCMatchCells.Count;
    }
    if (common::Contains(words, "prwordafter") && WordAfter(ai, n, after)) i = en.SCMatchCells.Count;
    if (common::Contains(words, "prsendtosearchengine")) SendToSearchEngine(ai, n, after);

    if (words.empty()) continue;
    // The fields of the cell now in the buffer.
    const CellRecord& now = Buffer(ai);
    if (order == 2 && !now.Translation7.Empty()) en.ToPrint = now.Translation7;
    if (order == 3 && !now.Translation8.Empty()) en.ToPrint = now.Translation8;
  }

  en.SCMatchCells = CountedCells<4>{};
  if (!tagged.empty()) {
    en.MiscVar = tagged;
    PRTags(ai);
  }
  if (keywordCell != 0) DoCellKeyword(ai, keywordCell);
}
