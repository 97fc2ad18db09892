// A worker thread beside the GUI thread on the real toolkit, both live, on a
// new brain with the first settings as they ship: the worker reads and
// writes cells and scrolls (through the GUI thread, as workers do) while the
// GUI thread takes the Brain Database on its timers,
// and the shutdown ends a running worker before the database closes. A
// deadlock fails the test through a watchdog (a deadlocked thread can't be
// unwound, so the watchdog ends the program with the failure).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "cells/cells.h"
#include "generators/generators.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/midi.h"
#include "senses/senses.h"
#include "shell/shell.h"
#include "testing/qt_test_mind.h"

namespace {

// Ends the program with a failure when it is not gone within the time.
class Watchdog {
 public:
  Watchdog(int seconds, const char* what)
      : thread_([this, seconds, what] {
          std::unique_lock lock(lock_);
          if (!ended_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
            std::fprintf(stderr, "FAILED: %s did not finish within %d seconds: the threads wait for each other\n",
                         what, seconds);
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(lock_);
      done_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable ended_;
  bool done_ = false;
  std::thread thread_;
};

constexpr int kWatchdogSeconds = 180;

class WorkerThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string report;
    const std::string table = (std::filesystem::path(__FILE__).parent_path() / "first_settings.txt").string();
    ASSERT_TRUE(WriteFirstSettings(table, t.folder.Path("data/DaRevidazo.dat"), report)) << report;
    StartUp(ai, {});
    ASSERT_EQ(ai.shell.Run, 1);
    // The last cell says a word when activated.
    plat::Hold hold(ai.BDHold);
    cell = ai.bd.BDLastEntry;
    ASSERT_GT(cell, 1);
    ASSERT_TRUE(ReadCell(ai, cell));
    ai.bd.NNExpandedFields.WeightsMiscVar01 = "words:hi";
    ASSERT_TRUE(WriteCell(ai, cell));
  }

  // What a worker does with the database: a cell read and written whole
  // under the hold.
  void UseTheDatabase() {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, cell);
    WriteCell(ai, cell);
  }

  // Runs the GUI thread's events until done() holds.
  void RunUntil(const std::function<bool()>& done) {
    while (!done()) t.ui().WaitEvents(20);
  }

  ::testing::AssertionResult Scrolled(const std::string& line) {
    plat::Hold section(ai.ScroleSection);
    if (std::find(ai.log.ScrollLines.begin(), ai.log.ScrollLines.end(), line) != ai.log.ScrollLines.end())
      return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "not among the scroll lines:";
    for (const std::string& l : ai.log.ScrollLines) failure << "\n  " << l;
    return failure;
  }

  QtTestMind t;
  Mind& ai = t.ai;
  std::int32_t cell = 0;
};

TEST_F(WorkerThreads, AWorkerUsesTheDatabaseAndScrollsWhileTheGuiTakesItOnATimer) {
  Watchdog watchdog(kWatchdogSeconds, "a worker's database use beside the GUI thread's timer");
  // A window of the GUI thread whose timer takes the database and the log
  // section, reads a cell, scrolls and sets the status text, as the main
  // timer's housekeeping does (the main timer runs too).
  std::atomic<int> guiTicks{0};
  plat::WindowDesc desc;
  desc.caption = "GUI timer";
  desc.visible = false;
  const plat::WindowId w = t.ui().CreateWindow(desc, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind != plat::EventKind::Timer) return 0;
    {
      plat::Hold hold(ai.BDHold);
      ReadCell(ai, cell);
      Scrole(ai, "GUI:        timer " + std::to_string(guiTicks + 1));
      StatusText(ai, "GUI timer");
    }
    ++guiTicks;
    return 0;
  });
  t.ui().SetTimer(w, 1, 1);

  std::atomic<int> activations{0};
  std::atomic<bool> working{true};
  std::thread worker([&] {
    for (int i = 1; i <= 100; ++i) {
      UseTheDatabase();
      ScroleFromWorker(ai, "WRK:        worker line " + std::to_string(i));
      ++activations;
      // Paced by the GUI thread's timer, which takes the database between
      // two uses (and wants it during the next one).
      const int seen = guiTicks;
      while (guiTicks == seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    working = false;
  });
  RunUntil([&] { return !working; });
  worker.join();
  t.ui().KillTimer(w, 1);

  EXPECT_EQ(activations, 100);
  EXPECT_GE(guiTicks, 100);
  // The worker's lines reached the windows through the GUI thread.
  const std::string last = "WRK:        worker line " + std::to_string(activations.load());
  RunUntil([&] { return static_cast<bool>(Scrolled(last)); });
  RunUntil([&] {
    return common::Contains(t.ui().Text(ai.shell.AiWin, aiwin::kScrollBox), "worker line");
  });
  t.ui().DestroyWindow(w);
}

// On the small display a worker's line lights its lamp: drawing reads the
// picture first, so the worker hands the lamp to the main window.
TEST_F(WorkerThreads, AWorkersLineLightsItsLampThroughTheMainWindow) {
  Watchdog watchdog(kWatchdogSeconds, "a worker's lamp");
  ai.shell.SmallDisplay = 1;
  LampsGrey(ai);
  const plat::Rgb lit = plat::MakeRgb(0, 255, 0);
  auto lampAt = [&](int x) { return t.ui().GetImage(ai.shell.AiWin, aiwin::kCanvas).At(x + 2, aiwin::kLampY + 2); };
  ASSERT_NE(lampAt(180), lit);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    plat::Hold hold(ai.BDHold);
    Scrole(ai, "OU: NN      worker reply");
    done = true;
  });
  RunUntil([&] { return done.load(); });
  worker.join();
  RunUntil([&] { return lampAt(180) == lit; });
  EXPECT_NE(lampAt(170), lit);
}

TEST_F(WorkerThreads, TheShutdownEndsARunningWorkerBeforeTheDatabaseCloses) {
  Watchdog watchdog(kWatchdogSeconds, "the shutdown with a running worker");
  std::atomic<int> activations{0};
  std::atomic<bool> databaseOpenAtItsEnd{false};
  ASSERT_TRUE(StartWorkerThread(ai, [&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      UseTheDatabase();
      ++activations;
    }
    // The worker's last use of the database: still open.
    plat::Hold hold(ai.BDHold);
    databaseOpenAtItsEnd = ai.bd.BrainDatabaseFile.IsOpen() && ReadCell(ai, cell);
  }));
  EXPECT_TRUE(WorkerRunning(ai));
  RunUntil([&] { return activations >= 20; });
  ShutDown(ai);
  EXPECT_FALSE(WorkerRunning(ai));
  EXPECT_FALSE(ai.gen.WorkerThread.joinable());
  EXPECT_TRUE(databaseOpenAtItsEnd);
  EXPECT_FALSE(ai.bd.BrainDatabaseFile.IsOpen());
  EXPECT_TRUE(Scrolled("TRD:        terminating download thread"));
  EXPECT_TRUE(Scrolled("TRD:        download thread ended"));
}

// A worker that takes its time to stop: the end says so once the limit has
// passed, and still waits for it.
TEST_F(WorkerThreads, AWorkerSlowToStopIsToldOfAndStillJoined) {
  Watchdog watchdog(kWatchdogSeconds, "the end of a slow worker");
  ai.gen.WorkerStopLimitMs = 50;
  std::atomic<bool> stopSeen{false};
  std::atomic<bool> ended{false};
  ASSERT_TRUE(StartWorkerThread(ai, [&](std::stop_token stop) {
    while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stopSeen = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    UseTheDatabase();
    ended = true;
  }));
  TerminateDownloadThread(ai);
  EXPECT_TRUE(stopSeen);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(ai.gen.WorkerThread.joinable());
  EXPECT_EQ(ai.gen.WorkerThreadBusy, 0);
  EXPECT_TRUE(Scrolled("TRD:        download thread still running after 50 ms, waiting for it to stop"));
  EXPECT_TRUE(Scrolled("TRD:        download thread ended"));

  // Asked to end from inside an activation (a keyword), holding the
  // database the worker wants: only asked, and joined by the next start.
  std::atomic<bool> second{false};
  ASSERT_TRUE(StartWorkerThread(ai, [&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      UseTheDatabase();
      second = true;
    }
  }));
  RunUntil([&] { return second.load(); });
  {
    plat::Hold hold(ai.BDHold);
    TerminateDownloadThread(ai);
    EXPECT_TRUE(ai.gen.WorkerThread.joinable());
  }
  std::atomic<bool> third{false};
  ASSERT_TRUE(StartWorkerThread(ai, [&](std::stop_token) { third = true; }));
  RunUntil([&] { return third.load(); });
  TerminateDownloadThread(ai);
  EXPECT_FALSE(ai.gen.WorkerThread.joinable());
}

// Notes from the MIDI thread after the main window was made again (the
// "Small display" setting rebuilds it): each reaches its cell and gives the
// busy flag back, so typed input is taken again.
TEST_F(WorkerThreads, MidiNotesAfterAMainWindowRebuildReachTheirCells) {
  Watchdog watchdog(kWatchdogSeconds, "MIDI notes after a rebuild");
  const std::int32_t offset = cell - 70;
  MidiStartInputWord(ai, std::to_string(offset));
  const plat::WindowId before = ai.shell.AiWin;
  ai.shell.SmallDisplay = 1;
  RebuildAiWin(ai);
  ASSERT_NE(ai.shell.AiWin, before);
  ASSERT_FALSE(t.ui().WindowExists(before));
  for (const auto& [note, velocity, code] : {std::tuple{60, 100, "001100100"}, std::tuple{61, 3, "000000011"}}) {
    // Played again until it comes through: a note that finds the main
    // cycle busy with an input is dropped, as it should be.
    std::atomic<bool> arrived{false};
    std::atomic<bool> played{true};
    std::thread keyboard([&, note = note, velocity = velocity] {
      while (!arrived && played) {
        played = t.midiIn.Play(plat::PackMidi(144, note, velocity));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    RunUntil([&, note = note] { return (ai.senses.MidiData1 == note && ai.engine.EngineBusy == 0) || !played; });
    arrived = true;
    keyboard.join();
    RunUntil([&] { return ai.senses.MidiWaiting == 0 && ai.engine.EngineBusy == 0; });
    EXPECT_TRUE(played);
    plat::Hold hold(ai.BDHold);
    ASSERT_TRUE(ReadCell(ai, offset + note));
    EXPECT_EQ(ai.bd.NNExpandedFields.InputCode.Str(), code);
  }
}

}  // namespace
