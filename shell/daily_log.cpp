// The daily event log: one text file a day in "logs", named dd-MM-yyyy.txt,
// that LogToFile appends event records to (and Scrole its scroll lines).
#include <mutex>

#include "common/common.h"
#include "platform/date_text.h"
#include "shell/mind.h"

namespace {

// Reports a record that could not be written. A failure while a log failure
// is being reported is counted but not scrolled again, which bounds the chain
// of reports between the two log writers.
void ReportLogFailure(Mind& ai) {
  Shell& sh = ai.shell;
  ++sh.ProcessCounters[47];
  sh.LogText[3] = "Problem adding text To Log ";
  if (sh.LogFailureReporting) return;
  sh.LogFailureReporting = true;
  Scrole(ai, "PTL:        Problem adding text To Log ");
  sh.LogFailureReporting = false;
}

std::string LogPathFor(Mind& ai, const plat::DateTime& day) {
  return common::StartPath(ai.StartFolder, "logs\\" + plat::DateText(day) + ".txt");
}

}  // namespace

std::string DailyLogPath(Mind& ai) { return LogPathFor(ai, ai.os.clock.Now()); }

void LogToFile(Mind& ai) {
  plat::Hold section(ai.ScroleSection);
  Shell& sh = ai.shell;
  Engine& en = ai.engine;
  if (sh.LogActivity != 1) return;

  const plat::DateTime now = ai.os.clock.Now();
  common::TextFile log(LogPathFor(ai, now), "a");
  if (!log.IsOpen()) {
    ReportLogFailure(ai);
    return;
  }
  ++sh.ProcessCounters[46];
  log.WriteLine("****");
  log.WriteLine("date: " + plat::DateText(now) + "  time: " + plat::TimeText(now) + " pass:" +
                common::NumText(static_cast<long long>(sh.Pass)) + " " + sh.LogEventText + " RQ:" +
                common::NumText(static_cast<long long>(en.ReplyQuality)) + "  SC: " +
                en.InputSentenceCode + "  ST: " + en.STTypeWords);
  if (common::Contains(sh.LogEventText, "Error..cell")) {
    log.WriteLine("has there been a brain error trigger: " + sh.LogEventText);
    sh.LogEventText.clear();
  }
  if (!sh.LogText[1].empty()) log.WriteLine(sh.LogText[1]);
  if (!en.AiInput.empty()) log.WriteLine("input: " + en.AiInput);
  if (!en.ToPrint.empty()) log.WriteLine("output: " + en.ToPrint);
  if (!sh.LogText[4].empty()) log.WriteLine("message: " + sh.LogText[4]);
  if (!sh.LogText[3].empty()) log.WriteLine("error: " + sh.LogText[3]);
  en.ToPrintTrace[9] = en.ToPrint;
}
