// The RAS generator (output kind 7): a subject, a reference and an action
// picked from the input words by their sentence-code characters. The subject
// is searched for in the text files, the results page is read for a line
// holding the reference and the action, and the three words joined by "-"
// are looked up as a stored pattern (a cell of type 96). With "RAS learning"
// on, new patterns are stored, and an input without a reply asks the
// dictionary look-up of cell 932.
#include <algorithm>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/interpreter.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::Contains;
using common::NumText;

// Builds one reply candidate with its quality in output slot 7 and leaves ToPrint and ReplyQuality
// cleared. RAS picks the subject, searches the text files for it, picks reference and action,
// reads the results page for a line, then lets a stored pattern with the same key replace that
// line. The order matters: later picks avoid words taken by earlier ones, and the key is built
// after the page is read, since that step may set the reference. ToPrint, the cell record and the
// slot are shared with the called routines, so values are copied out or put back around calls.
constexpr int kSlot = 7;
constexpr int kLearningSlot = 16;
// Used twice: SearchFor hands this cell to the search as its set-up, and ReadResults takes the
// name of the results page from its fields 7 and 10.
constexpr std::int32_t kSearchCell = 819;
constexpr std::int32_t kLookUpCell = 932;
constexpr std::int32_t kPatternType = 96;
// Results lines of this length or more are never taken.
constexpr size_t kLineLimit = 250;
// The most of a results page that is read.
constexpr size_t kResultsCap = 64u << 20;
// Positions that match no input word.
constexpr int kNone = 0;

// One word picked from the sentence code: the input word with one blank
// after it, and its position.
struct Pick {
  std::string word;
  // Counted from 1 like InputWords, which leaves 0 free to mean no match.
  int position = kNone;
};

// Scans the sentence code for `code`; with `last` every match replaces the
// one before, otherwise the first match stops. `accept` may refuse a match.
template <typename Accept>
Pick PickWord(const Engine& en, char code, bool last, Accept accept) {
  Pick pick;
  // Positions beyond 49 are not looked at, however long the sentence code is.
  const int count = std::min<int>(static_cast<int>(en.SentenceCode.size()), 49);
  for (int k = 1; k <= count; ++k) {
    // Word k has its character at k - 1. The accept test runs after the character has matched, so
    // it sees candidate positions alone.
    if (en.SentenceCode[k - 1] != code || !accept(k)) continue;
    pick = {en.InputWords[k] + " ", k};
    if (!last) break;
  }
  return pick;
}

Pick LastOf(const Engine& en, char code) {
  return PickWord(en, code, true, [](int) { return true; });
}

// Takes the pick when the word is still empty.
void Take(std::string& word, const Pick& pick, int* position = nullptr) {
  // The first pick that finds a word wins and later ones change nothing, so the order of the Take
  // calls is the ranking of the codes. The position is written just when the word is taken.
  if (!word.empty() || pick.position == kNone) return;
  word = pick.word;
  if (position != nullptr) *position = pick.position;
}

// The words picked for one input. The positions remember which A or B word is already used, so
// that one input word does not fill two roles through the same code. noCell is set once a role is
// filled by a B word, and then the pattern is not learned.
struct RasWords {
  std::string subject, reference, action;
  int subjectB = kNone, referenceA = kNone, referenceB = kNone;
  bool noCell = false;
};

void PickSubject(Mind& ai, RasWords& w) {
  const Engine& en = ai.engine;
  Take(w.subject, LastOf(en, '\x8b'));
  Take(w.subject, LastOf(en, '%'));
  Take(w.subject, LastOf(en, 'H'));
  if (w.subject.empty()) {
    // The first B word becomes the subject, while the reference takes the last one left: "aa bb
    // cc", all coded B, gives subject aa, reference cc and action bb.
    const Pick b = PickWord(en, 'B', false, [](int) { return true; });
    Take(w.subject, b, &w.subjectB);
    if (b.position != kNone) w.noCell = true;
  }
  // With no matching code at all the first input word serves, whatever its character.
  if (common::Trim(w.subject).empty()) w.subject = en.InputWords[1];
  Trace(ai, "RAS...subject: " + w.subject);
  // A pick carries a blank after it. It has to go before the subject is searched for and compared
  // with other words.
  w.subject = common::Trim(w.subject);
}

void PickReference(Mind& ai, RasWords& w) {
  const Engine& en = ai.engine;
  // Refuses an input word that occurs anywhere inside the subject, not just an equal one: with
  // subject paris, par is refused.
  const auto notInSubject = [&](int k) { return !Contains(w.subject, en.InputWords[k]); };
  Take(w.reference, PickWord(en, 'H', true, notInSubject));
  Take(w.reference, LastOf(en, '\x8c'));
  Take(w.reference, PickWord(en, '%', true, notInSubject));
  Take(w.reference, LastOf(en, 'V'));
  // A second try at H without the subject test, so a word refused above can still become the
  // reference when nothing between has matched.
  Take(w.reference, LastOf(en, 'H'));
  Take(w.reference, LastOf(en, '#'));
  Take(w.reference, LastOf(en, 'A'), &w.referenceA);
  if (w.reference.empty()) {
    const Pick b = PickWord(en, 'B', true, [&](int k) { return k != w.subjectB; });
    Take(w.reference, b, &w.referenceB);
    if (b.position != kNone) w.noCell = true;
  }
  Trace(ai, "RAS...Referance: " + w.reference);
  w.reference = common::Trim(w.reference);
}

void PickAction(Mind& ai, RasWords& w) {
  const Engine& en = ai.engine;
  Take(w.action, LastOf(en, '&'));
  Take(w.action, LastOf(en, '\x8d'));
  // The verb is copied straight from VerbWords, so it has no position, and it ranks ahead of the A
  // and B words.
  if (w.action.empty()) w.action = en.VerbWords[0];
  Take(w.action, LastOf(en, 'D'));
  Take(w.action, LastOf(en, '\x87'));
  Take(w.action, LastOf(en, '\x80'));
  // The A word that already serves as reference is passed over; an earlier A word may still match.
  Take(w.action, PickWord(en, 'A', true, [&](int k) { return k != w.referenceA; }));
  if (w.action.empty()) {
    const Pick b =
        PickWord(en, 'B', true, [&](int k) { return k != w.subjectB && k != w.referenceB; });
    Take(w.action, b);
    if (b.position != kNone) w.noCell = true;
  }
  Trace(ai, "RAS...ActionToDo: " + w.action);
  w.action = common::Trim(w.action);
}

// The quiet text-file search for the word through the set-up of cell 819; the
// slot takes what ToPrint held before it.
void SearchFor(Mind& ai, const std::string& word, const std::string& caller, bool bypass) {
  Engine& en = ai.engine;
  const std::string kept = en.ToPrint;
  // The search word travels in ToPrint, so the former text is saved before and put back after the
  // call.
  en.ToPrint = word;
  ai.kw.SearchInfoFile = kSearchCell;
  ai.kw.SearchQuiet = 1;
  ai.kw.FixWeardFault = en.ToPrint;
  if (!bypass) SearchTextFile(ai, caller);
  en.ToPrint = kept;
  // Done even when the search is bypassed. The slot then holds the old ToPrint until a results
  // line or a pattern replaces it.
  en.OutPutFiltre[kSlot] = en.ToPrint;
}

// One line of the results page against the reference and the action.
void ScanLine(Mind& ai, const RasWords& w, const std::string& line) {
  Engine& en = ai.engine;
  const auto& slider = ai.shell.RQSlider;
  std::string& logText = ai.log.LogText[3];
  const bool fits = line.size() < kLineLimit;
  if (!w.reference.empty() && Contains(line, w.reference)) {
    en.OutPutRQ[kSlot] = slider[21];
    // An empty action counts as not contained, so a line with the reference alone goes on to the
    // lower quality below.
    if (Contains(line, w.action)) {
      if (!fits) {
        logText = "var overload message...RAS...ActionToDo...";
        Trace(ai, logText);
        return;
      }
      // CheckPreviousAnswer takes the line from MiscVar and answers in MiscInt, so the line must
      // be stored before the call. A 1 refuses the line, and the slot keeps what it had.
      en.MiscVar = common::TrimLeft(line);
      CheckPreviousAnswer(ai);
      if (en.MiscInt == 1) return;
      en.OutPutFiltre[kSlot] = common::TrimLeft(line);
      en.OutPutRQ[kSlot] = slider[22];
      return;
    }
    if (!fits) {
      logText = "var overload message...RAS...";
      return;
    }
    en.OutPutFiltre[kSlot] = common::TrimLeft(line);
    // One less than a line with both words gets: slider 22 at 5 gives 4. At 0 the quality stays 0
    // instead of falling to -1.
    en.OutPutRQ[kSlot] = std::max(0, slider[22] - 1);
    return;
  }
  // The action cannot be empty here, because ReadResults sets the reference to the subject when
  // both are missing.
  if (w.reference.empty() && Contains(line, w.action)) {
    if (!fits) {
      logText = "var overload message...RAS...";
      Trace(ai, logText);
      return;
    }
    en.OutPutFiltre[kSlot] = common::TrimLeft(line);
    en.OutPutRQ[kSlot] = slider[22];
  }
}

// The results page of the subject's search, line by line.
void ReadResults(Mind& ai, RasWords& w, bool bypass) {
  std::string name, full;
  {
    // The cell record is shared, so both fields are copied while the hold lasts. It ends with this
    // block, before the file is read.
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, kSearchCell);
    name = ai.bd.NNExpandedFields.Translation7.Str();
    full = ai.bd.NNExpandedFields.Translation10.Str();
  }
  if (w.reference.empty() && w.action.empty()) {
    Trace(ai, "RAS...Referance and ActionToDo not set...setting Referance to SubjectAbout: " + w.subject);
    // This changes the caller's words, so the pattern key is built with it too: a lone subject car
    // gives "car-car".
    w.reference = w.subject;
  }
  // Field 10 counts as a full path if it holds a colon; otherwise the name of field 7 is looked
  // for in the readout folder.
  const std::string path =
      (!full.empty() && Contains(full, ":")) ? full : common::StartPath(ai.StartFolder, "readout\\" + name);
  std::vector<std::string> lines;
  if (!bypass && common::ReadRegularFileLines(path, lines, kResultsCap)) {
    if (lines.empty()) lines.emplace_back();
    // The scan does not stop at a match, so the last line taken is the one that stands.
    for (const std::string& line : lines) {
      if (Contains(line, "<a href=") || Contains(common::Lower(line), "<strong>")) continue;
      ScanLine(ai, w, line);
    }
    return;
  }
  std::string line;
  if (ai.engine.FileToInputLine != 0) {
    line = "RAS:        Apply Mind search deactivated due to file read";
    ai.log.LogText[4] = line;
  } else {
    line = "RAS:        problem reading file: " + name;
    ai.log.LogText[3] = line;
  }
  // Checked last, so that with a bypass this message replaces either of the two above.
  if (bypass) {
    line = "RAS:        RAS RQ sliders at 0, local file search bypassed";
    ai.log.LogText[3] = line;
  }
  Scrole(ai, line);
}

// Reference, action and subject joined by "-"; RASWords gets each once.
std::string PatternKey(Mind& ai, const RasWords& w) {
  const Engine& en = ai.engine;
  std::string& words = ai.gen.RASWords;
  std::string key;
  words.clear();
  const auto add = [&](const std::string& word, const std::string& joint) {
    key += word + joint;
    // RASWords skips a word already contained in it, while the key repeats it: "hello-hello" goes
    // with "hello ".
    if (!Contains(words, word)) words += word + " ";
  };
  if (!w.reference.empty()) add(w.reference, "-");
  if (!w.action.empty()) add(w.action, "-");
  if (!w.subject.empty()) {
    if (!Contains(key, w.subject)) {
      add(w.subject, "");
    } else {
      // The subject is already in the key, so the first input word not yet in it ends the key
      // instead. With key "cart-", subject car and input "cart car today" the result is
      // "cart-today".
      for (int k = 1; k <= en.InputWordCount && k <= 49; ++k) {
        if (Contains(key, en.InputWords[k])) continue;
        key += en.InputWords[k];
        break;
      }
      // A joint still at the end means no other word was added, so the subject is repeated after
      // all, as in "hello-hello".
      if (!key.empty() && key.back() == '-') key += w.subject;
    }
  }
  return common::Cut(key, common::kTextMax);
}

// The reply of a stored pattern, and its keyword.
void UsePattern(Mind& ai, const std::string& key) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  const std::int32_t rq = ai.shell.RQSlider[23];
  bd.LookInTFForMode = 2;
  if (LookInTFFor(ai, key, "RAS") != 1 || bd.From4TF != kPatternType) return;
  // A copy, because the calls below can look up and read other cells before these fields are used.
  const TFFoundFieldsRecord found = bd.TFFoundFields;
  if (found.Translation7.empty() && found.Translation8.empty() && found.Translation12.empty()) return;
  std::string& slot = en.OutPutFiltre[kSlot];
  std::int32_t& slotRQ = en.OutPutRQ[kSlot];
  if (!found.Translation12.empty()) {
    slot = found.Translation12;
    slotRQ = rq;
  }
  // Without a field 12, field 8 replaces a results line of lower quality: with slider 23 at 7, a
  // line of quality 5 gives way.
  if (slotRQ < rq) {
    slot = found.Translation8;
    slotRQ = rq;
  }
  // Field 3 has the last word over the choice above: 2 takes field 7, 3 takes field 8.
  if (found.Translation3 == 2 || found.Translation3 == 3) {
    slot = found.Translation3 == 2 ? found.Translation7 : found.Translation8;
    slotRQ = rq;
  }
  const std::int32_t cell = bd.TFFoundCell;
  Scrole(ai, "RAS: BD:   " + NumText(cell) + "  " + key);
  // Held to the end of the function, since the steps below share the cell record.
  plat::Hold hold(ai.BDHold);
  ReadCell(ai, cell);
  if (Contains(bd.NNExpandedFields.WeightsMiscVar02.View(), "<v:")) AddVibeValue(ai);
  if (bd.NNExpandedFields.Translation5 != "na") {
    // LoopIndex must name the pattern's cell before its keyword is run.
    en.LoopIndex = cell;
    OneAndHalf(ai);
    Keywords(ai);
  }
  // The blank is added even when ToPrint is empty, so a stored "paris" becomes "paris ".
  slot = slot + " " + en.ToPrint;
  // The keyword may have read another cell into the shared record, so the pattern's own is read
  // again.
  ReadCell(ai, cell);
  TransInputUsingField3(ai);
}

// The pattern key with its reply, unless the key is known.
void StorePattern(Mind& ai, const std::string& key, const std::string& reply) {
  BrainDb& bd = ai.bd;
  Scrole(ai, "RAS: ADD:   RAS patten: " + key + ", detail: " + reply);
  // In the stored cell Text 2 becomes field 6, Text 8 field 12 and Text 4 field 8. The callers
  // look the key up first; this function does not check for a duplicate.
  bd.PutInTFFields.Text[2] = key;
  bd.PutInTFFields.Text[8] = reply;
  bd.PutInTFFields.Text[4] = ai.engine.AiInput;
  RASPutInTF(ai);
}

// No reply: the dictionary look-up of cell 932, whose learning reply becomes
// RAS's own.
void LearningFallback(Mind& ai) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  const bool learn = ai.shell.LearnSwitch[1] == 1;
  std::string lookUp;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, kLookUpCell);
    lookUp = ai.bd.NNExpandedFields.Translation8.Str();
  }
  // The look-up works with these two, and a new word of the input may still be waiting in them.
  // They are put back at the end.
  const std::string keptWord = g.NewTFWord;
  const std::string keptCode = g.NewTFWordCode;
  if (!lookUp.empty()) {
    g.NewTFWordCode = "#";
    if (learn) LMAutoLearning(ai, kLookUpCell, "RAS");
  }
  if (!en.OutPutFiltre[kLearningSlot].empty()) {
    en.OutPutFiltre[kSlot] = en.OutPutFiltre[kLearningSlot];
    en.OutPutRQ[kSlot] = en.OutPutRQ[kLearningSlot];
    // The reply is moved, not copied, so that it does not stand in both slots.
    en.OutPutFiltre[kLearningSlot].clear();
    en.OutPutRQ[kLearningSlot] = 0;
    Scrole(ai, "RAS: RQ:" + NumText(en.OutPutRQ[kSlot]) + "  " + common::TrimLeft(en.OutPutFiltre[kSlot]));
    if (learn) {
      // Held from the look-up to the write, so that the cell found is the one changed.
      plat::Hold hold(ai.BDHold);
      if (LookInTFFor(ai, g.RASNewWord, "RAS_3") == 1) {
        const std::int32_t cell = ai.bd.TFFoundCell;
        ReadCell(ai, cell);
        // RAS has usually stored the key already with an empty reply, so the answer goes into that
        // cell's field 12 and no second cell is made.
        ai.bd.NNExpandedFields.Translation12 = en.OutPutFiltre[kSlot];
        WriteCell(ai, cell);
      } else {
        StorePattern(ai, g.RASNewWord, en.OutPutFiltre[kSlot]);
      }
    }
  }
  g.NewTFWord = keptWord;
  g.NewTFWordCode = keptCode;
}

void RAS(Mind& ai) {
  Engine& en = ai.engine;
  Generators& g = ai.gen;
  const auto& slider = ai.shell.RQSlider;
  Trace(ai, "RAS");
  en.OutPutRQ[kSlot] = 0;
  // Bypass means sliders 22 and 23 at 0 with slider 21 on. With all three at 0 the search still
  // runs.
  const bool bypass = slider[22] == 0 && slider[23] == 0 && slider[21] != 0;
  RasWords w;

  PickSubject(ai, w);
  if (!w.subject.empty() && en.FileToInputLine == 0) SearchFor(ai, w.subject, "RAS...subject", bypass);
  PickReference(ai, w);
  if (w.subject.empty() && !w.reference.empty()) {
    // The reference moves up to be the subject and is cleared, so it does not count twice. The
    // search is made here since none has run yet.
    w.subject = common::Trim(w.reference);
    w.reference.clear();
    if (!w.subject.empty() && en.FileToInputLine == 0) SearchFor(ai, w.subject, "RAS...referance", bypass);
  }
  PickAction(ai, w);
  g.RASSubject = w.subject;

  if (!w.subject.empty()) {
    ReadResults(ai, w, bypass);
    if (!ai.log.LogText[3].empty()) Scrole(ai, ai.log.LogText[3]);
  }

  const std::string key = PatternKey(ai, w);
  // Must follow ReadResults: it compares the quality of the line found there with slider 23.
  UsePattern(ai, key);
  g.RASWord = key;
  g.RASNewWord = key;
  Scrole(ai, "RAS:        R:" + w.reference + " A:" + w.action + " S:" + w.subject + "  BD search:" + key);

  // Words without cells teach nothing, nor does a key of two characters or fewer.
  if (!w.noCell && ai.shell.LearnSwitch[1] == 1 && key.size() > 2) {
    ai.bd.LookInTFForMode = 2;
    if (LookInTFFor(ai, key, "RAS_2") != 1) StorePattern(ai, key, en.OutPutFiltre[kSlot]);
  }

  if (Contains(en.ToPrint, "at:")) {
    Scrole(ai, "RAS:        Internal RAS filtre activated resetting ToPrint and ReplyQuality...");
    en.ToPrint.clear();
    en.OutPutFiltre[kSlot].clear();
    en.OutPutRQ[kSlot] = 0;
  }
  // A pattern found during a bypass gets slider 23, which is 0 then, so a slot with text is raised
  // to slider 21.
  if (bypass && en.OutPutRQ[kSlot] < slider[21] && !common::Trim(en.OutPutFiltre[kSlot]).empty())
    en.OutPutRQ[kSlot] = slider[21];

  en.ReplyQuality = en.OutPutRQ[kSlot];
  if (!common::TrimLeft(en.OutPutFiltre[kSlot]).empty()) {
    Scrole(ai, "RAS: RQ:" + NumText(en.ReplyQuality) + "  " + common::TrimLeft(en.OutPutFiltre[kSlot]));
  } else {
    LearningFallback(ai);
  }

  // The candidate stays in slot 7 alone; the shared reply fields are emptied for whoever runs
  // next.
  en.ReplyQuality = 0;
  en.ToPrint.clear();
  Trace(ai, "searching..." + NumText(static_cast<int>(g.WorkerThreadBusy)));
  // Comes after the look-up, so it covers a learned reply as well.
  if (Contains(en.OutPutFiltre[kSlot], "Finished at:")) {
    en.OutPutFiltre[kSlot].clear();
    en.OutPutRQ[kSlot] = 0;
  }
}

}  // namespace

// Completes the staged fields and stores them as a cell. The caller sets Text 2 and Text 8
// beforehand; nothing is stored for an input whose code starts with BR or AR.
void RASPutInTF(Mind& ai) {
  PutInTFFieldsRecord& staged = ai.bd.PutInTFFields;
  const std::string& code = ai.engine.SentenceCode;
  if (code.rfind("BR", 0) == 0 || code.rfind("AR", 0) == 0) {
    Trace(ai, "is found RAS word not added");
    return;
  }
  // The joint marks a pattern key: it gets type 96, which UsePattern asks for, and keeps the input
  // text. A key without one is stored as type 0.
  if (Contains(staged.Text[2], "-")) {
    staged.Entry[4] = kPatternType;
    staged.Text[4] = ai.engine.AiInput;
  } else {
    staged.Entry[4] = 0;
    staged.Text[4].clear();
  }
  // The staged record is shared, so leftovers of an earlier entry are cleared before storing.
  for (int k = 1; k <= 3; ++k) staged.Entry[k] = 0;
  for (int k : {1, 3, 5, 6, 7}) staged.Text[k].clear();
  PutInTF(ai);
}

// Runs RAS on the calling thread and returns when it is done.
void RASThread(Mind& ai) {
  Trace(ai, "RASThread");
  RAS(ai);
}
