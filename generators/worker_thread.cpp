// The worker slot: one worker thread at a time, asked to stop and joined by
// the GUI thread.
#include <system_error>

#include "common/common.h"
#include "generators/generators.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

// Serves the window events while the worker ends, so that a worker waiting
// for an answer from the windows gets it; a line when the limit passes.
void WaitForWorker(Mind& ai) {
  const std::int32_t limitMs = ai.gen.WorkerStopLimitMs;
  const std::int64_t limit = ai.os.clock.Ticks() + limitMs;
  bool told = false;
  while (!ai.gen.WorkerEnded) {
    if (!told && ai.os.clock.Ticks() >= limit) {
      told = true;
      Scrole(ai, "TRD:        download thread still running after " + common::BareNum(limitMs) +
                     " ms, waiting for it to stop");
    }
    ai.os.ui.WaitEvents(20);
  }
}

}  // namespace

bool WorkerRunning(const Mind& ai) { return ai.gen.WorkerThread.joinable() && !ai.gen.WorkerEnded; }

bool StartWorkerThread(Mind& ai, std::function<void(std::stop_token)> job) {
  Generators& g = ai.gen;
  if (g.WorkerThread.joinable()) TerminateDownloadThread(ai);
  if (g.WorkerThread.joinable()) {
    // Still there: asked to stop by a caller that could not wait for it.
    Scrole(ai, "TRD:        worker thread still ending, new thread not started");
    return false;
  }
  g.WorkerEnded = false;
  try {
    g.WorkerThread = std::jthread([&g, job = std::move(job)](std::stop_token stop) {
      job(stop);
      g.WorkerEnded = true;
    });
  } catch (const std::system_error&) {
    g.WorkerEnded = true;
    g.WorkerThreadBusy = 0;
    ShowMessage(ai, "Error: could not create thread", "Error");
    return false;
  }
  return true;
}

void TerminateDownloadThread(Mind& ai) {
  Generators& g = ai.gen;
  g.WorkerThreadBusy = 0;
  Scrole(ai, "TRD:        terminating download thread");
  if (!g.WorkerThread.joinable()) return;
  g.WorkerThread.request_stop();
  // A worker that has ended is joined at once, holds or not: that waits for
  // nothing, and frees the slot for the next worker.
  if (plat::HoldsHeld() > 0 && !g.WorkerEnded) return;
  WaitForWorker(ai);
  g.WorkerThread.join();
  Scrole(ai, "TRD:        download thread ended");
}
