// The subject of the conversation: the subject cells 841..859 that the most
// repeated word of the short-term memory calls, the subject file that answers
// for a subject once, and the subject-word cells 860..900 that count the
// input's words.
#include <mutex>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace engine;

namespace {

constexpr std::int32_t kFirstSubjectCell = 841;
// Both ends are included. Subject maps these cells to SubjectHits slots 1 to 19, so a wider range
// needs more slots there.
constexpr std::int32_t kLastSubjectCell = 859;
constexpr std::int32_t kFirstSubjectWordCell = 860;
constexpr std::int32_t kLastSubjectWordCell = 900;


// A subject-file line answers for the padded word when the word stands
// before the line's first ">".
bool LineNamesSubject(const std::string& line, const std::string& word) {
  const size_t at = common::InStr(line, word);
  const size_t mark = common::InStr(line, ">");
  // Positions count from 1 and 0 means absent, so a line without ">" fails as well. For " cats ",
  // "< cats dogs > ..." gives 2 < 13 and answers; "< birds > our cats ..." gives 14 against 9 and
  // does not.
  return at > 0 && at < mark;
}

}  // namespace

// Expects the bare word in SubjectWord and leaves it padded, the form SubjectFileRead needs. A
// second call must set the word afresh, or it is padded twice. When several cells match, the
// highest one with a reply text decides the reply.
void Subject(Mind& ai) {
  // ScanDataStore already holds BDHold when it calls this, so the lock must let its owner enter
  // again.
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  PassCount(ai);
  en.SubjectFound = 0;
  en.TempToPrint.clear();
  Scrole(ai, "SJ:   ?     " + en.SubjectWord);
  // The spaces demand a whole word inside the field: " cat " is in "a cat dog" but not in "wildcat
  // dog", nor in "cat dog", where no space precedes it.
  en.SubjectWord = " " + en.SubjectWord + " ";
  std::int32_t activate = 0;
  for (std::int32_t cell = kFirstSubjectCell; cell <= kLastSubjectCell; ++cell) {
    ReadCell(ai, cell);
    const CellRecord& c = Buffer(ai);
    if (!common::Contains(c.Translation11.View(), en.SubjectWord) &&
        !common::Contains(c.Translation10.View(), en.SubjectWord) &&
        !common::Contains(c.Translation9.View(), en.SubjectWord)) {
      continue;
    }
    std::int32_t& hits = en.SubjectHits[cell - kFirstSubjectCell + 1];
    ++hits;
    ++sh.ProcessCounters[136];
    en.SubjectFound = 1;
    // Only noted here and run after the loop, so at most one cell is activated: the highest match
    // with a 3.
    if (c.Translation2 == 3) activate = cell;
    if (!c.Translation8.Empty()) {
      // A cell that matched through field 10 or 11 and has no field 9 keeps the earlier subject
      // file.
      if (!c.Translation9.Empty()) en.SubjectFile = c.Translation5;
      // ScanDataStore copies MiscVar to ToPrint, which is how this reply gets out.
      en.MiscVar = c.Translation8;
      en.ToPrintTrace[1] = c.Translation8;
      en.InputAfterOutput = c.Translation7;
      en.CurrentSubject = c.Translation8;
      en.ReplyQuality = sh.RQSlider[25];
    }
    en.TempToPrint = "SJ:  No:" + Num(hits) + " " + en.SubjectWord;
  }
  Scrole(ai, en.TempToPrint);
  if (activate != 0) NNActivateCell(ai, activate, "Subject");
}

void SubjectFileRead(Mind& ai) {
  Engine& en = ai.engine;
  if (en.SubjectFile.empty()) return;
  std::vector<std::string> lines;
  if (!common::ReadLines(common::StartPath(ai.StartFolder, en.SubjectFile), lines)) {
    const std::string text = "SJ:         Problem opening subject file: " + en.SubjectFile;
    ai.log.LogText[3] = text;
    Scrole(ai, text);
    return;
  }
  for (const std::string& line : lines) {
    en.MiscVar = line;
    // Once a line has answered, SubjectFileLastWord equals the word. That blocks the remaining
    // lines and later calls, until another word has answered.
    if (!LineNamesSubject(line, en.SubjectWord) || en.SubjectWord == en.SubjectFileLastWord) continue;
    en.ToPrint = common::Mid(line, common::InStr(line, ">") + 1);
    en.ReplyQuality = ai.shell.RQSlider[24];
    en.SubjectFileLastWord = en.SubjectWord;
  }
}

// Scores each cell by how many input words its field 11 holds and activates the best. The reply
// leaves through an output slot with its own RQ, so ReplyQuality ends at 0.
void SubjectNew(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Engine& en = ai.engine;
  std::int32_t best = 0;
  std::int32_t bestCount = 0;
  {
    CellPass pass(ai);
    for (std::int32_t cell = kFirstSubjectWordCell; cell <= kLastSubjectWordCell; ++cell) {
      std::int32_t count = 0;
      bool read = false;  // the cell is read once, for the first word there is
      for (int k = 1; k <= en.InputWordCount && k < static_cast<int>(en.InputWords.size()); ++k) {
        const std::string word = common::Trim(en.InputWords[k]);
        if (word.empty()) continue;
        if (!read) ReadCell(ai, cell);
        read = true;
        const CellRecord& c = Buffer(ai);
        // The added space bounds only the end of the word and lets the field's last word match:
        // "cat " is found in "wildcat ".
        if (c.Translation11.Empty() || !common::Contains(c.Translation11 + " ", word + " ")) continue;
        ++count;
        // An equal count passes, so a tie goes to the later cell. With 2 as the best so far, a
        // cell reaching 1 is skipped and one reaching 2 takes over.
        if (count < bestCount) continue;
        bestCount = count;
        best = cell;
      }
    }
  }
  if (best != 0) {
    en.ReplyQuality = ai.shell.RQSlider[24];
    NNActivateCell(ai, best, "SubjectNew");
    if (!en.ToPrint.empty()) {
      // Slot 8 is the subject file's; a reply there already goes first.
      const int slot = en.OutPutFiltre[8].empty() ? 8 : 6;
      en.OutPutFiltre[slot] = common::Cut(en.ToPrint, common::kTextMax);
      en.OutPutRQ[slot] = en.ReplyQuality;
      Scrole(ai, "SJN: RQ:" + Num(en.ReplyQuality) + (slot == 8 ? "  " : ", ") + en.OutPutFiltre[slot]);
    }
  }
  Trace(ai, "SubjectNew...FinalCount Cell,times found,output" + Num(best) + Num(bestCount) + ", " +
                en.OutPutFiltre[8]);
  en.ReplyQuality = 0;
}
