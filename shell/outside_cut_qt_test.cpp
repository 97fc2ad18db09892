// The database cut short and restored from outside, over and over, while the
// Ai answers on the real toolkit: whenever a read lands in the lost part, the
// Ai finds the cut and opens the file again; it never dies of it.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "shell/test_loops.h"
#include "testing/qt_test_mind.h"

namespace {

using loops::FirstSettingsTable;

// Cuts the file to the fixed cells and writes back what the cut took, about
// once a millisecond, until stopped: the file is whole again (the cells
// before the cut never change, and writing them again would only cost the
// machine a copy of the whole file each time).
class Cutter {
 public:
  Cutter(const std::string& path, std::string whole) : whole_(std::move(whole)) {
    if (whole_.size() > static_cast<size_t>(kCut)) fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ >= 0) thread_ = std::thread([this] { Run(); });
  }
  ~Cutter() { Stop(); }
  bool Started() const { return fd_ >= 0; }
  void Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  void Run() {
    const timespec half{0, 500'000};
    while (!stop_.load()) {
      if (::ftruncate(fd_, kCut) != 0) return;
      nanosleep(&half, nullptr);
      const size_t tail = whole_.size() - kCut;
      if (::pwrite(fd_, whole_.data() + kCut, tail, kCut) != static_cast<ssize_t>(tail)) return;
      nanosleep(&half, nullptr);
    }
  }

  static constexpr off_t kCut = 1500 * static_cast<off_t>(cellfmt::kRecordSize);
  std::string whole_;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The 200 inputs in a hundred tests of their own, 2 each: test p types
// inputs 2p and 2p + 1 of the sequence of word pairs. An input takes seconds
// while the file is cut (nearly every read finds the file changed and opens
// it again), over ten under the sanitizers, several times that on a busy
// machine: each test stays short beside its limit.
constexpr int kInputsPerTest = 2;

// The Ai on the first settings as shipped, started.
struct ShippedAi : QtTestMind {
  ShippedAi() {
    if (WriteFirstSettings(FirstSettingsTable(), folder.Path("data/DaRevidazo.dat"), report)) StartUp(ai, {});
  }
  std::string report;
};

class OutsideCut : public ::testing::TestWithParam<int> {};

TEST_P(OutsideCut, TheAiAnswersOnWhileTheDatabaseIsCutAndRestoredEveryMillisecond) {
  ShippedAi t;
  Mind& ai = t.ai;
  ASSERT_EQ(ai.shell.Run, 1) << t.report;
  // Words past the fixed cells for the inputs to find.
  const char* words[] = {"sun", "moon", "star", "sea", "ship", "fish", "dog", "cat"};
  for (const char* word : words) {
    ai.bd.PutInTFFields = {};
    ai.bd.PutInTFFields.Entry[4] = 2;
    ai.bd.PutInTFFields.Text[2] = word;
    PutInTF(ai);
  }
  const std::string path = t.folder.Path("data/BrainDatabase.dat");
  std::string whole;
  ASSERT_TRUE(common::ReadFileBytes(path, whole));

  Cutter cutter(path, whole);
  ASSERT_TRUE(cutter.Started());
  const plat::WindowId w = ai.shell.AiWin;
  plat::Event enter;
  enter.kind = plat::EventKind::Command;
  enter.id = aiwin::kInputBox;
  enter.code = plat::Notify::Enter;
  const auto type = [&](int input) {
    ai.log.LastMessage.clear();
    t.ui().SetText(w, aiwin::kInputBox, std::string(words[input % 8]) + " and " + words[(input / 8) % 8]);
    AiWinHandler(ai, w, enter);
    t.ui().PumpMessages();
    return ai.log.LastMessage.find("made shorter by another program") != std::string::npos;
  };
  // Its inputs while the cutter runs; when none of them was seen to land
  // in a cut (a cut may also be found between inputs, by a timer's pass),
  // one more on the file made whole and then left cut, which it must find.
  const int first = GetParam() * kInputsPerTest;
  bool metCut = false;
  for (int input = first; input < first + kInputsPerTest; ++input) metCut = type(input) || metCut;
  cutter.Stop();
  if (!metCut) {
    // Whole again, taken in by an input, then cut for good.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, whole.data(), whole.size(), 0), static_cast<ssize_t>(whole.size()));
    ::close(fd);
    type(first);
    ASSERT_EQ(::truncate(path.c_str(), 1500 * static_cast<off_t>(cellfmt::kRecordSize)), 0);
    metCut = type(first + 1);
  }
  EXPECT_TRUE(metCut);
  EXPECT_EQ(ai.shell.Run, 1);
  ai.shell.Run = 0;
  ShutDown(ai);
}

INSTANTIATE_TEST_SUITE_P(Inputs, OutsideCut, ::testing::Range(0, 200 / kInputsPerTest));

// A read that finds the file changed opens it again once, however often the
// file changes meanwhile: each opening is said once, so a step of the main
// timer's check and one read adds at most two such lines to the day's log
// (a growth taken in is said apart).
TEST(OutsideCutReads, AReadOpensAChangedFileAgainOnceHoweverOftenItChanges) {
  ShippedAi t;
  Mind& ai = t.ai;
  ASSERT_EQ(ai.shell.Run, 1) << t.report;
  const std::string path = t.folder.Path("data/BrainDatabase.dat");
  std::string whole;
  ASSERT_TRUE(common::ReadFileBytes(path, whole));
  const std::int32_t cells = static_cast<std::int32_t>(whole.size() / cellfmt::kRecordSize);
  ASSERT_GT(cells, 1600);
  // Each message as a scroll line, and each scroll line into the day's log
  // (where the record of the last message says it again).
  ai.shell.MessageBoxOn = 0;
  ai.shell.LogScroll = 1;
  std::string lines;  // what the step that said most said
  std::string said;
  const auto told = [&] {
    int n = 0;
    said.clear();
    for (const std::string& line : FileLines(DailyLogPath(ai)))
      if (line.starts_with("MSG:") && line.find("by another program while the Ai ran") != std::string::npos &&
          line.find("made longer") == std::string::npos) {
        ++n;
        said += line + "\n";
      }
    return n;
  };
  int changedSteps = 0;
  int most = 0;  // the most lines one step added
  {
    Cutter cutter(path, whole);
    ASSERT_TRUE(cutter.Started());
    // The check takes the file's growth back in, the read lands past the
    // cut; about every 0.2 ms, until thirty steps found the file changed.
    const timespec pause{0, 200'000};
    int before = told();
    for (int k = 0; k < 100000 && changedSteps < 30; ++k) {
      NoticeOutsideChanges(ai);
      ReadCell(ai, 1501 + k % (cells - 1500));
      const int now = told();
      if (now > before) ++changedSteps;
      if (now - before > most) {
        most = now - before;
        lines = said;
      }
      before = now;
      nanosleep(&pause, nullptr);
    }
  }
  EXPECT_EQ(changedSteps, 30);
  EXPECT_LE(most, 2) << lines;
  ai.shell.Run = 0;
  ShutDown(ai);
}

}  // namespace
