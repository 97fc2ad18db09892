// A download on the worker thread beside the main cycle, on the real toolkit
// with both threads live: the worker's log lines reach the scroll lines, the
// main timer goes on, and "stopdownload" ends a transfer that stalls; a
// waited download from a server that never answers ends at its time limit
// or at a close request, the window served and the database free meanwhile.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "cells/cells.h"
#include "common/common.h"
#include "generators/generators.h"
#include "keywords/interpreter.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/downloads.h"
#include "shell/shell.h"
#include "testing/qt_test_mind.h"
#include "testing/tiny_servers.h"
#include "testing/wait_for.h"

namespace {

class DownloadsOnTheDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string report;
    const std::string table =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "shell" / "first_settings.txt").string();
    ASSERT_TRUE(WriteFirstSettings(table, t.folder.Path("data/DaRevidazo.dat"), report)) << report;
    StartUp(ai, {});
    ASSERT_EQ(ai.shell.Run, 1);
    // A quick first main pass; every pass re-arms the timer at the interval
    // of the settings (3 s as shipped).
    ai.shell.MainTimerMs = 20;
    t.ui().SetTimer(ai.shell.AiWin, 1, ai.shell.MainTimerMs);
  }
  void TearDown() override { ShutDown(ai); }
  // Serves the window until `done` holds; a wait that is never met fails
  // the test instead of letting it run on from where it stood.
  [[nodiscard]] testing::AssertionResult RunUntil(const std::function<bool()>& done,
                                                  const std::function<std::string()>& seen = nullptr) {
    return testkit::WaitForPumping([&] { t.ui().WaitEvents(20); }, done, seen);
  }
  bool Scrolled(const std::string& line) {
    plat::Hold section(ai.ScroleSection);
    return std::find(ai.log.ScrollLines.begin(), ai.log.ScrollLines.end(), line) != ai.log.ScrollLines.end();
  }
  QtTestMind t;
  Mind& ai = t.ai;
  testkit::HttpServer http;
};

TEST_F(DownloadsOnTheDesktop, AWorkerDownloadsWhileTheMainCycleRuns) {
  const std::string page(300000, 'p');
  http.Serve("/big.htm", page);
  ai.kw.DownloadURL = http.Base() + "/big.htm";
  ai.kw.DownloadFileName = "text/big.htm";
  ai.kw.DownloadThreadBusy = 1;
  const std::int32_t passes = ai.log.Pass;
  ASSERT_TRUE(StartDownloadWorker(ai));
  ASSERT_TRUE(RunUntil([&] { return ai.kw.DownloadThreadBusy == 0; }));
  ASSERT_TRUE(RunUntil([&] { return !WorkerRunning(ai) && ai.log.Pass > passes + 2; }));
  EXPECT_EQ(ai.kw.DownloadResult, 0);
  std::string bytes;
  EXPECT_TRUE(common::ReadFileBytes(t.folder.Path("text/big.htm"), bytes));
  EXPECT_EQ(bytes, page);
  EXPECT_TRUE(Scrolled("GET:        download finished...OK code: 0"));
  EXPECT_GT(ai.log.Pass, passes + 2);  // the main cycle went on
}

// Downloads on the worker one after the other while the main cycle takes
// fifty typed inputs, each through the intake that the main pass runs: the
// worker's lines reach the day's log through the main window, and the two
// threads share nothing unguarded (the test is also run under
// ThreadSanitizer). Enter takes each line at once; a line only queued would
// wait three passes of the main timer at the interval of the settings.
TEST_F(DownloadsOnTheDesktop, WorkerDownloadsBesideFiftyInputs) {
  constexpr int kInputs = 50;
  auto url = [&](int n) { return http.Base() + "/page.htm?n=" + std::to_string(n); };
  for (int n = 1; n <= kInputs; ++n) http.Serve("/page.htm?n=" + std::to_string(n), std::string(100000, 'p'));
  ai.shell.LogScroll = 1;
  ai.kw.DownloadFileName = "text/page.htm";
  const plat::WindowId w = ai.shell.AiWin;
  int downloads = 0;
  int besideAWorker = 0;
  for (int i = 1; i <= kInputs; ++i) {
    if (!WorkerRunning(ai)) {
      ai.kw.DownloadURL = url(++downloads);
      ASSERT_TRUE(StartDownloadWorker(ai));
    }
    const std::string input = "hello number " + std::to_string(i);
    t.ui().SetText(w, aiwin::kInputBox, input);
    if (WorkerRunning(ai)) ++besideAWorker;
    plat::Event enter;
    enter.kind = plat::EventKind::Command;
    enter.id = aiwin::kInputBox;
    enter.code = plat::Notify::Enter;
    AiWinHandler(ai, w, enter);
    ASSERT_EQ(ai.engine.LastInput, input);
    ASSERT_EQ(t.ui().Text(w, aiwin::kInputBox), "") << input;
    t.ui().WaitEvents(5);
  }
  ASSERT_TRUE(RunUntil([&] { return !WorkerRunning(ai); }));
  EXPECT_EQ(ai.kw.DownloadResult, 0);
  EXPECT_GT(besideAWorker, 0);
  // Each worker's first line written by the GUI thread into the day's log.
  auto started = [&] {
    const std::vector<std::string> lines = FileLines(DailyLogPath(ai));
    int n = 0;
    for (int k = 1; k <= downloads; ++k)
      if (std::find(lines.begin(), lines.end(), "GET:        downloading: " + url(k)) != lines.end()) ++n;
    return n;
  };
  EXPECT_TRUE(RunUntil([&] { return started() == downloads; },
                       [&] { return std::to_string(started()) + " of " + std::to_string(downloads); }));
}

TEST_F(DownloadsOnTheDesktop, StopDownloadEndsAStalledTransfer) {
  ASSERT_TRUE(common::WriteLines(t.folder.Path("text/old.htm"), {"old"}));
  http.Stall("/slow.htm");
  ai.kw.DownloadURL = http.Base() + "/slow.htm";
  ai.kw.DownloadFileName = "text/old.htm";
  ASSERT_TRUE(StartDownloadWorker(ai));
  ASSERT_TRUE(RunUntil([&] { return !http.Requests().empty(); }));
  TerminateDownloadThread(ai);
  EXPECT_FALSE(WorkerRunning(ai));
  EXPECT_NE(ai.kw.DownloadResult, 0);
  EXPECT_NE(ai.kw.DownloadResult, 1);
  EXPECT_EQ(FileLines(t.folder.Path("text/old.htm")), (std::vector<std::string>{"old"}));
}

constexpr std::int32_t kWordCell = 1700;
constexpr std::int32_t kStatusCell = 1503;

// The keyword "filedownloadthread": a word that waits is back when the
// worker is done; one that does not wait leaves cell 1503 to the idle pass
// after the worker has ended.
class ThreadDownloadWord : public DownloadsOnTheDesktop {
 protected:
  void SetUp() override {
    DownloadsOnTheDesktop::SetUp();
    SetStatus("000000000");
  }
  std::string Status() {
    plat::Hold hold(ai.BDHold);
    return ReadCell(ai, kStatusCell) ? ai.bd.NNExpandedFields.InputCode.Str() : "(unread)";
  }
  void SetStatus(const std::string& code) {
    plat::Hold hold(ai.BDHold);
    ASSERT_TRUE(ReadCell(ai, kStatusCell));
    ai.bd.NNExpandedFields.InputCode = code;
    ASSERT_TRUE(WriteCell(ai, kStatusCell));
  }
  // Runs "filedownloadthread" for the address into "text/page.htm".
  void Download(const std::string& url, std::int32_t order) {
    {
      plat::Hold hold(ai.BDHold);
      ReadCellOrEmpty(ai, kWordCell);
      CellRecord& c = ai.bd.NNExpandedFields;
      c = CellRecord{};
      c.Translation3 = order;
      c.Translation5 = "filedownloadthread";
      c.Translation9 = "text/page.htm";
      c.Translation10 = url;
      ASSERT_TRUE(WriteCell(ai, kWordCell));
    }
    DoCellKeyword(ai, kWordCell);
  }
};

TEST_F(ThreadDownloadWord, AWaitingWordIsBackWhenTheWorkerIsDone) {
  const std::string page(300000, 'p');
  http.Serve("/big.htm", page);
  Download(http.Base() + "/big.htm", 4);
  EXPECT_EQ(ai.kw.DownloadThreadBusy, 0);
  EXPECT_EQ(ai.kw.DownloadResult, 0);
  EXPECT_EQ(ai.kw.DownloadStatusPending, 0);
  EXPECT_EQ(Status(), "110000000");
  std::string bytes;
  EXPECT_TRUE(common::ReadFileBytes(t.folder.Path("text/page.htm"), bytes));
  EXPECT_EQ(bytes, page);
}

TEST_F(ThreadDownloadWord, AWordThatGoesOnLeavesTheStatusToTheIdlePass) {
  http.Stall("/slow.htm");
  Download(http.Base() + "/slow.htm", 0);
  // The word is back while the transfer hangs; the status waits for it.
  EXPECT_TRUE(WorkerRunning(ai));
  EXPECT_EQ(ai.kw.DownloadStatusPending, 1);
  ASSERT_TRUE(RunUntil([&] { return !http.Requests().empty(); }));
  EXPECT_EQ(Status(), "000000000");
  TerminateDownloadThread(ai);
  ASSERT_TRUE(RunUntil([&] { return ai.kw.DownloadStatusPending == 0; }));
  EXPECT_EQ(Status(), "001100000");
}

// "filedownloadwait" from a server that takes the connection and never
// answers: the word runs under the database hold, as every keyword does.
class SilentServerDownload : public ThreadDownloadWord {
 protected:
  void Wait(const std::string& url) {
    {
      plat::Hold hold(ai.BDHold);
      ReadCellOrEmpty(ai, kWordCell);
      CellRecord& c = ai.bd.NNExpandedFields;
      c = CellRecord{};
      c.Translation5 = "filedownloadwait";
      c.Translation9 = "text/page.htm";
      c.Translation10 = url;
      ASSERT_TRUE(WriteCell(ai, kWordCell));
    }
    DoCellKeyword(ai, kWordCell);
  }
  testkit::SilentServer silent;
};

TEST_F(SilentServerDownload, ALookUpEndsAtItsTotalLimitWhileTheWindowAnswers) {
  ai.kw.DownloadLimitMs = 1500;
  const std::int32_t passes = ai.log.Pass;
  // Another thread takes the database while the transfer waits for the
  // server: the GUI thread does not keep it.
  std::atomic<bool> heldMeanwhile{false}, back{false};
  std::thread other([&] {
    while (silent.Accepted() == 0 && !back) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    plat::Hold hold(ai.BDHold);
    heldMeanwhile = ai.kw.DownloadResult == 1;
  });
  Wait(silent.Base() + "/page.htm");
  back = true;
  other.join();
  EXPECT_EQ(ai.kw.DownloadResult, plat::kDownloadTimedOut);
  EXPECT_TRUE(Scrolled("GET:        download stopped at its time limit of 1500 ms"));
  EXPECT_EQ(Status(), "001100000");
  EXPECT_TRUE(heldMeanwhile);
  EXPECT_GT(ai.log.Pass, passes);  // the main cycle ran meanwhile
}

// The FTP upload after a reply, to a server that takes the connection and
// never greets: it ends at the same limit, in the main cycle's database hold.
TEST_F(SilentServerDownload, AnFtpUploadEndsAtItsTotalLimitWhileTheWindowAnswers) {
  ai.kw.DownloadLimitMs = 1500;
  const std::string base = silent.Base();
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, 927);
    CellRecord& c = ai.bd.NNExpandedFields;
    c.Translation7 = "pw";
    c.Translation8 = "ai";
    c.Translation9 = "text/up.txt";
    c.Translation10 = base.substr(base.find("127.0.0.1"));
    c.Translation11 = "up.txt";
    ASSERT_TRUE(WriteCell(ai, 927));
  }
  ai.kw.CreateAReply.clear();
  // The status line before, as the last upload left it.
  StatusText(ai, "Can't copy");
  const std::int32_t passes = ai.log.Pass;
  std::atomic<bool> heldMeanwhile{false}, back{false};
  std::thread other([&] {
    while (silent.Accepted() == 0 && !back) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    plat::Hold hold(ai.BDHold);
    heldMeanwhile = !back;
  });
  // What the status line shows while the server keeps the connect waiting,
  // seen from the GUI thread as it serves the windows.
  std::set<std::string> shownWhileConnecting;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (silent.Accepted() > 0) shownWhileConnecting.insert(ai.os.ui.Text(ai.shell.AiWin, aiwin::kStatusBar));
  });
  look.start(5);
  {
    plat::Hold hold(ai.BDHold);
    FtpUpload(ai);
  }
  look.stop();
  back = true;
  other.join();
  EXPECT_TRUE(shownWhileConnecting.count("Connecting...")) << "the status line kept the last upload's text";
  EXPECT_EQ(ai.os.ui.Text(ai.shell.AiWin, aiwin::kStatusBar), "Can't connect");
  EXPECT_TRUE(Scrolled("FTP:        upload stopped at its time limit of 1500 ms"));
  EXPECT_TRUE(Scrolled("FTP:        Can't connect"));
  EXPECT_TRUE(heldMeanwhile);
  EXPECT_GT(ai.log.Pass, passes);  // the main cycle ran meanwhile
}

TEST_F(SilentServerDownload, ACloseRequestEndsAWaitedDownload) {
  // The close box of the main window, clicked while the word waits.
  plat::Event close;
  close.kind = plat::EventKind::Close;
  t.ui().Post(ai.shell.AiWin, close);
  Wait(silent.Base() + "/page.htm");
  EXPECT_EQ(ai.shell.Run, 0);
  EXPECT_NE(ai.kw.DownloadResult, 0);
  EXPECT_NE(ai.kw.DownloadResult, 1);
  EXPECT_NE(ai.kw.DownloadResult, plat::kDownloadTimedOut);
}

}  // namespace
