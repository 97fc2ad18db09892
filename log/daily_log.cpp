// The daily event log: one text file a day in "logs", named dd-MM-yyyy.txt,
// that LogToFile appends event records to (and Scrole its scroll lines).
#include <mutex>

#include "common/common.h"
#include "log/line_text.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/date_text.h"

namespace {

// Reports a record that could not be written. A failure while a log failure
// is being reported is counted but not scrolled again, which bounds the chain
// of reports between the two log writers.
void ReportLogFailure(Mind& ai) {
  Shell& sh = ai.shell;
  ++sh.ProcessCounters[47];
  ai.log.LogText[3] = "Problem adding text To Log ";
  if (!FirstLogFailure(ai, false) || ai.log.LogFailureReporting) return;
  ai.log.LogFailureReporting = true;
  Scrole(ai, "PTL:        Problem adding text To Log ");
  ai.log.LogFailureReporting = false;
}

std::string LogPathFor(Mind& ai, const plat::DateTime& day) {
  return common::StartPath(ai.StartFolder, "logs\\" + plat::DateText(day) + ".txt");
}

}  // namespace

std::string DailyLogPath(Mind& ai) { return LogPathFor(ai, ai.os.clock.Now()); }

bool FirstLogFailure(Mind& ai, bool written) {
  const bool first = !written && !ai.log.LogOutage;
  ai.log.LogOutage = !written;
  return first;
}

void LogToFile(Mind& ai) {
  plat::Hold section(ai.ScroleSection);
  Shell& sh = ai.shell;
  Engine& en = ai.engine;
  if (sh.LogActivity != 1) return;
  // A loop of chains that timers start writes a record once; its repeats are
  // counted with the loop's lines.
  if (RepeatedInLoop(ai, "LOG " + ai.log.LogEventText + "\n" + ai.log.LogText[1] + "\n" + en.AiInput + "\n" +
                             en.ToPrint + "\n" + ai.log.LogText[4] + "\n" + ai.log.LogText[3]))
    return;

  const plat::DateTime now = ai.os.clock.Now();
  common::TextFile log(LogPathFor(ai, now), "a owner");
  if (!log.IsOpen()) {
    ReportLogFailure(ai);
    return;
  }
  ++sh.ProcessCounters[46];
  bool ok = true;
  // Each entry stays one line with no pass, whatever the input or reply holds.
  auto put = [&](const std::string& line) { ok = log.WriteLine(Shown(ai, line)) && ok; };
  put("****");
  put("date: " + plat::DateText(now) + "  time: " + plat::TimeText(now) + " pass:" +
      common::NumText(static_cast<long long>(ai.log.Pass)) + " " + ai.log.LogEventText + " RQ:" +
      common::NumText(static_cast<long long>(en.ReplyQuality)) + "  SC: " + en.InputSentenceCode +
      "  ST: " + en.STTypeWords);
  if (common::Contains(ai.log.LogEventText, "Error..cell")) {
    put("has there been a brain error trigger: " + ai.log.LogEventText);
    ai.log.LogEventText.clear();
  }
  if (!ai.log.LogText[1].empty()) put(ai.log.LogText[1]);
  if (!en.AiInput.empty()) put("input: " + en.AiInput);
  if (!en.ToPrint.empty()) put("output: " + en.ToPrint);
  if (!ai.log.LogText[4].empty()) put("message: " + ai.log.LogText[4]);
  // The error line: the cycle's own error, else a note that only went into
  // LastMessage, which then waits no longer.
  if (!ai.log.LogText[3].empty()) {
    put("error: " + ai.log.LogText[3]);
  } else if (ai.log.LastMessageUnlogged) {
    put("error: " + ai.log.LastMessage);
    ai.log.LastMessageUnlogged = false;
  }
  en.ToPrintTrace[9] = en.ToPrint;
  if (log.Close() && ok) {
    FirstLogFailure(ai, true);
  } else {
    ReportLogFailure(ai);
  }
}
