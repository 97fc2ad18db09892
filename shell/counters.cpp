// The process counters and their mirror in the counter cells 1001 to 1175,
// where the brain's own cells can see the program's activity.
#include <algorithm>
#include <mutex>

#include "shell/mind.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr int kMirroredCounters = 175;
constexpr int32_t kFirstCounterCell = 1000;

}  // namespace

void CountersToCells(Mind& ai) {
  std::lock_guard<std::recursive_mutex> hold(ai.BDHold);
  for (int k = 1; k <= kMirroredCounters; ++k) {
    int32_t& counter = ai.shell.ProcessCounters[k];
    counter = std::clamp(counter, 0, 511);
    CounterToCell(ai, kFirstCounterCell + k, std::string(ConvertToBinary09(counter)));
  }
}

void CountersReport(Mind& ai) { ai.shell.TooltipText.clear(); }
