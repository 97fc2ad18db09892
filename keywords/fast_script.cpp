// Fast scripts: the keyword "fastscript" loads a script of cell words into
// the queue and hands the timing from the main cycle to timer 4; each tick
// runs one line, a cell word whose cell switches a board output or a
// "timer:" line that sets the tick, until an empty line or line 99 ends the
// script and gives the timing back to the main cycle.
#include <algorithm>
#include <climits>
#include <mutex>

#include "braindb/braindb.h"

#include "common/common.h"
#include "keywords/interpreter.h"
#include "keywords/internal.h"
#include "keywords/line_reader.h"
#include "log/main_window_ids.h"
#include "senses/senses.h"
#include "log/log.h"
#include "keywords/keywords.h"

namespace {

constexpr int kScriptLines = 98;
constexpr int kFirstTickMs = 100;
constexpr int kLastLine = 99;
constexpr int kDefaultTickMs = 500;

// The number after "timer:" (the line is expected to start with it).
std::int32_t TickOf(const std::string& line) {
  const long long ms = common::TextToInt(common::Mid(line, 7));
  return ms < 1 || ms > INT32_MAX ? kDefaultTickMs : static_cast<std::int32_t>(ms);
}

// Looks the line up among the word cells and applies the found cell's board
// operation.
void RunLine(Mind& ai, const std::string& line) {
  auto& kw = ai.kw;
  const std::string head = "FS:         line:" + common::NumText(kw.FastScriptLines.Index) + ", text: " + line;
  plat::Hold hold(ai.BDHold);
  const bool found = LookInTFFor(ai, line, "FastScript") == 1;
  const std::int32_t cell = ai.bd.TFFoundCellOrZero;
  if (!found || cell <= 0 || !ReadCell(ai, cell)) {
    Scrole(ai, head + ", NOT found in TF, ");
    return;
  }
  FillKeywordArgs(ai, ai.bd.NNExpandedFields, cell);
  DigitalCodeOut(ai);
  Scrole(ai, head + ", RQ after CreateAReply:" + common::NumText(ai.engine.ReplyQuality));
}

// Reads the script's lines into entries 1, 2, ... of the queue, emptied
// first: no line of a script still running is left to run after this one.
// False when it can't be read.
bool ReadScript(Mind& ai, const std::string& name) {
  for (std::string& line : ai.kw.FastScriptLines.Lines) line.clear();
  if (name.empty()) return false;
  // Only a regular file opens, and only its first lines are read, within
  // the budget of a use of named files: a script of one endless line ends
  // there too.
  keywords::NamedReads reads(ai, "fastscript");
  keywords::LineReader file(common::kTextMax, reads.Budget());
  if (!file.Open(common::StartPath(ai.StartFolder, name))) return false;
  std::string line;
  for (int n = 1; n <= kScriptLines && file.ReadLine(line); ++n) ai.kw.FastScriptLines.Lines[n] = line;
  return true;
}

}  // namespace

void LoadFastScript(Mind& ai) {
  auto& kw = ai.kw;
  Shell& sh = ai.shell;
  ai.os.ui.KillTimer(sh.AiWin, aiwin::kMainTimer);
  sh.HoldMainTimer = 1;
  kw.FastScriptLines.Index = 0;
  kw.FastScriptStart = ai.os.clock.Ticks();
  if (kw.SendToCreateAReply02.empty() && !kw.KeywordF8.empty())
    kw.SendToCreateAReply02 = ai.StartFolder + "scripts\\" + kw.KeywordF8;
  const std::string name = kw.SendToCreateAReply02;
  if (!ReadScript(ai, name))
    keywords::BlockLogText(ai, 3, "FS:         problem opening Fast Script file: " + name);
  ai.os.ui.SetTimer(sh.AiWin, aiwin::kFastScriptTimer, kFirstTickMs);
}

void FastScript(Mind& ai) {
  auto& kw = ai.kw;
  Shell& sh = ai.shell;
  FastScriptQueue& queue = kw.FastScriptLines;
  FillKeywordArgs(ai, CellRecord{}, 0);
  ai.bd.TFFoundCellOrZero = 0;
  ai.engine.ReplyQuality = 0;
  // The index stays at 99 once it is there: the script then ends.
  queue.Index = std::min(queue.Index + 1, kLastLine);
  std::string line = queue.Lines[queue.Index];
  if (common::Contains(line, "timer:")) kw.FastScriptInterval = TickOf(line);
  RunLine(ai, line);
  // An input queued meanwhile runs as the next line; it stays in the
  // second input slot.
  if (!sh.PutInInput.empty()) {
    line = sh.PutInInput;
    queue.Lines[queue.Index] = line;
    --queue.Index;
    sh.PutInInputTwo = sh.PutInInput;
    sh.PutInInput.clear();
  }
  // A script holds the main cycle for a bounded time, whatever its ticks.
  const std::int64_t ran = ai.os.clock.Ticks() - kw.FastScriptStart;
  const bool bound = ran >= kw.NamedScriptMs;
  if (bound && queue.Index < kLastLine && !line.empty())
    keywords::SayStoppedAtBound(ai, "fastscript", common::NumText(kw.NamedScriptMs) + " ms");
  if (bound || queue.Index >= kLastLine || line.empty()) {
    for (std::string& l : queue.Lines) l.clear();
    sh.HoldMainTimer = 0;
    ai.os.ui.SetTimer(sh.AiWin, aiwin::kMainTimer, sh.MainTimerMs);
    return;
  }
  const std::int64_t tick = kw.FastScriptInterval < 1 ? kDefaultTickMs : kw.FastScriptInterval;
  ai.os.ui.SetTimer(sh.AiWin, aiwin::kFastScriptTimer,
                    static_cast<int>(std::min<std::int64_t>(tick, kw.NamedScriptMs - ran)));
}
