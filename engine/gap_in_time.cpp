// The gap in time since the previous main-timer pass, and the date and time
// counters that cells 1171 to 1175 carry.
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "engine/internal.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kGapCell = 929;

// A "hh:mm:ss" text as seconds since midnight.
std::int32_t SecondsOf(const std::string& clock) {
  // Parts missing from the text stay 0. "10:00:25" gives (10 * 60 + 0) * 60 + 25 = 36025.
  const auto parts = common::Split(clock, ':');
  std::int32_t h = 0, m = 0, s = 0;
  if (parts.size() > 0) h = static_cast<std::int32_t>(common::TextToInt(parts[0]));
  if (parts.size() > 1) m = static_cast<std::int32_t>(common::TextToInt(parts[1]));
  if (parts.size() > 2) s = static_cast<std::int32_t>(common::TextToInt(parts[2]));
  return (h * 60 + m) * 60 + s;
}

}  // namespace

void GapInTime(Mind& ai) {
  Shell& sh = ai.shell;
  // The first pass after a start only moves the stage from 2 to 1; PassTime keeps its old value.
  if (sh.StartUpStage == 2) {
    sh.StartUpStage = 1;
    return;
  }
  const std::int32_t now = SecondsOf(engine::ClockText(ai));
  const std::int32_t last = SecondsOf(sh.PassTime);
  const std::int32_t previous = SecondsOf(sh.PreviousPassTime);
  const std::int32_t offset = sh.MainTimerMs / 1000;
  // The timer's own interval is not part of the gap: from 10:00:00 to 10:00:25 with a 3000 ms
  // timer leaves 25 - 3 = 22.
  std::int32_t difference = now - last - offset;
  const std::int32_t processTime = now - previous;

  ReadCell(ai, kGapCell);
  const CellRecord& cell = ai.bd.NNExpandedFields;
  // Field 2 is the threshold in seconds; values under 5 give 20.
  const std::int32_t threshold = cell.Translation2 < 5 ? 20 : cell.Translation2;
  // The clock passed midnight or was set back: count it as a gap.
  if (difference < -20) difference = threshold + 1;
  if (difference > threshold) {
    const std::string text = cell.Translation8.Str();
    // With 68 in field 4 the text is queued as input; otherwise a text that is not empty is
    // printed at once.
    if (cell.Translation4 == 68) {
      QueueInput(ai, text);
    } else if (!text.empty()) {
      ai.engine.ToPrint = text;
      SayPrint(ai, ai.engine.ToPrint, "GapInTime");
    }
  }

  // A pass that took exactly the timer interval leaves counter 168 and the logs untouched.
  if (processTime != offset) {
    sh.ProcessCounters[168] = processTime;
    const std::string values = "time diff:" + engine::Num(difference) + ", timer offset:" + engine::Num(offset) +
                               ", process time:" + engine::Num(processTime);
    if (sh.ScroleLine != "MSG: TXT:   checking...") {
      const std::string line = "GIT:        " + values;
      // A line equal to the one last shown is not scrolled again, though the debug trace still
      // gets it.
      if (line != sh.ScroleLine) Scrole(ai, line);
    }
    DebugTrace(ai, "GapInTime..." + values);
  }
  // The clock is read afresh, so the next gap counts from the end of this pass.
  sh.PassTime = engine::ClockText(ai);
}

void DateTimeVars(Mind& ai) {
  const plat::DateTime now = ai.os.clock.Now();
  // Minute comes before hour: counters 171 to 175 hold day, month, two-digit year, minute and
  // hour.
  const std::int32_t values[5] = {now.day, now.month, now.year % 100, now.minute, now.hour};
  std::string text;
  for (int k = 0; k < 5; ++k) {
    ai.shell.ProcessCounters[171 + k] = values[k];
    text += engine::Num(values[k]);
  }
  ai.engine.MiscVar = text;
}
