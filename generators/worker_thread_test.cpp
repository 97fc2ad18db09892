// Ending the worker slot's thread: a worker reading cells stops between two
// reads, and ending an empty slot only clears its flag.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "braindb/braindb.h"
#include "generators/generators.h"
#include "log/log.h"
#include "testing/test_brain.h"
#include "testing/traces.h"
#include "testing/wait_for.h"

namespace {

// Starts a real worker that reads two cells in turn through the shared record buffer, then ends it
// from the test's thread and checks that the slot is empty and the buffer holds one whole word. A
// second test ends a slot that has no thread.
class WorkerSlot : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    SetLastCell(2100);
    ai.log.DebugMode = 1;
    PutWord(2001, "first");
    PutWord(2002, "second");
  }
  bool Scrolled(const std::string& line) { return testkit::HasLine(t.TracesOf("Scrole..."), line); }
};

TEST_F(WorkerSlot, AWorkerReadingCellsStopsBetweenReadsAndTheSlotIsEmptied) {
  std::atomic<int> reads{0};
  std::atomic<bool> whole{true};
  ai.gen.WorkerThreadBusy = 1;
  ASSERT_TRUE(StartWorkerThread(ai, [&](std::stop_token stop) {
    // Alternating between two different words makes a buffer changed between read and copy show up
    // as the wrong word.
    for (std::int32_t n = 2001; !stop.stop_requested(); n = n == 2001 ? 2002 : 2001) {
      // Held for one pass only, so the lock is free again before the next look at the stop
      // request.
      plat::Hold hold(ai.BDHold);
      ReadCell(ai, n);
      const std::string word = ai.bd.NNExpandedFields.Translation6.Str();
      if (word != (n == 2001 ? "first" : "second")) whole = false;
      ++reads;
    }
  }));
  ASSERT_TRUE(testkit::WaitFor([&] { return reads >= 50; }));
  // Called without a hold: with one, it would return before joining a worker that still runs.
  TerminateDownloadThread(ai);
  EXPECT_FALSE(WorkerRunning(ai));
  EXPECT_FALSE(ai.gen.WorkerThread.joinable());
  EXPECT_EQ(ai.gen.WorkerThreadBusy, 0);
  EXPECT_TRUE(whole);
  // Needs no hold, since the worker has been joined.
  const std::string last = ai.bd.NNExpandedFields.Translation6.Str();
  EXPECT_TRUE(last == "first" || last == "second") << "the buffer holds a whole cell: " << last;
  EXPECT_TRUE(Scrolled("TRD:        terminating download thread"));
  EXPECT_TRUE(Scrolled("TRD:        download thread ended"));
}

TEST_F(WorkerSlot, EndingAnEmptySlotClearsItsFlagAndSaysSo) {
  ai.gen.WorkerThreadBusy = 1;
  TerminateDownloadThread(ai);
  EXPECT_EQ(ai.gen.WorkerThreadBusy, 0);
  EXPECT_TRUE(Scrolled("TRD:        terminating download thread"));
  // An empty slot returns before the join, so this line is not logged.
  EXPECT_FALSE(Scrolled("TRD:        download thread ended"));
}

}  // namespace
