// The keyword words that arm the main window's delayed actions: an input
// queued by timer 5, and cell activations by timers 10 and 11. The main
// window's handler and the main cycle carry them out.
#include <optional>

#include "common/common.h"
#include "keywords/interpreter.h"
#include "keywords/internal.h"
#include "log/main_window_ids.h"
#include "braindb/settings_file.h"

namespace keywords {

namespace {

constexpr int kErrorText = 3;
constexpr int kMessageText = 4;

std::string Millisec(Mind& ai) { return ", in millisec: " + ai.kw.KeywordF10; }

// With a time in field 10 (and `ok`): the timer's text takes `what` and the
// timer is armed with that time, which is returned. Otherwise the error is
// told and nothing is armed.
std::optional<std::int32_t> ArmDelayed(Mind& ai, int timer, std::string& slot, const std::string& what,
                                       const std::string& message, const std::string& error, bool ok = true) {
  const std::string& field10 = ai.kw.KeywordF10;
  if (field10.empty() || !ok) {
    BlockLogText(ai, kErrorText, error);
    return std::nullopt;
  }
  slot = what;
  BlockLogText(ai, kMessageText, message + what + Millisec(ai));
  const std::int32_t ms = TextToInt32(field10);
  ai.os.ui.SetTimer(ai.shell.AiWin, timer, ms);
  return ms;
}

}  // namespace

void DelayedInput(Mind& ai) {
  auto& kw = ai.kw;
  const auto ms = ArmDelayed(ai, aiwin::kTimerFive, ai.shell.TimerFiveText, kw.KeywordF8, "TMR: NO: 5  to input: ",
                             "TIMER:      error... no value in field 10");
  if (ms) ai.shell.TimerFiveCountdown = *ms;
  kw.CreateAReply.clear();
}

void DelayedActivationF7(Mind& ai) {
  auto& kw = ai.kw;
  Shell& sh = ai.shell;
  const auto ms = ArmDelayed(
      ai, aiwin::kTimerTen, sh.TimerTenCell, kw.KeywordF7, "TMR: NO: 10 activate cell: ",
      "TIMER:      error... value needs to be higher than 1 in field 10 cell:" + common::NumText(kw.KeywordCell),
      TextToInt32(kw.KeywordF10) > 1);
  if (ms) {
    // The main cycle counts its passes down too and activates the cell
    // itself when they run out before the timer.
    sh.TimerTenCountdown = 0;
    if (*ms > sh.MainTimerMs && sh.MainTimerMs != 0) sh.TimerTenCountdown = *ms / sh.MainTimerMs;
  }
  kw.CreateAReply.clear();
}

void DelayedActivationF8(Mind& ai) {
  auto& kw = ai.kw;
  ArmDelayed(ai, aiwin::kTimerEleven, ai.shell.TimerElevenCell, kw.KeywordF8, "TMR: NO: 11 activate cell: ",
             "TIMER:      error... no value in field 10 cell:" + common::NumText(kw.KeywordCell));
  kw.CreateAReply.clear();
}

}  // namespace keywords
