// The real mindcore, started without a display on a start folder of its own:
// a sentence handed to it on the command line goes through the input box and
// one engine cycle into the scroll log and the daily log; "exitai" ends the
// program, which saves the main window's place on the way out.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/test_mind.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 60000;
constexpr std::int32_t kWordCell = 2001;

class RealProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path.empty());
    const std::string bin = common::ProgramFolder();
    for (const char* file : {"mindcore", "libTOOLBELT.so"}) {
      std::error_code failed;
      fs::copy_file(bin + file, folder.path + file, fs::copy_options::overwrite_existing, failed);
      ASSERT_FALSE(failed) << "no " << bin << file << ": build every target first";
    }
    fs::permissions(folder.path + "mindcore", fs::perms::owner_all);
    common::MakeFolder(folder.path + "run");
    fs::permissions(folder.path + "run", fs::perms::owner_all);
    WriteSettings();
  }

  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  // Full logging, the scroll lines in the daily log, a short main interval,
  // no message boxes; the window place records empty until the shutdown.
  void WriteSettings() {
    SettingsRecordFile file;
    ASSERT_TRUE(file.CreateNew(folder.Path(kSettingsFileName)));
    const std::pair<int, DaRevidazoRecord> records[] = {
        {rec::kLogActivity, {1, ""}}, {rec::kLogScroll, {1, ""}},  {rec::kTimerText, {0, "500"}},
        {rec::kTimerLoopText, {0, "20"}}, {rec::kSTMSizeText, {0, "10"}}, {rec::kAiName, {0, "Ai"}},
        {rec::kMessageBoxOn, {0, ""}},
    };
    for (const auto& [record, value] : records) ASSERT_TRUE(file.Write(record, value));
    ASSERT_TRUE(file.Write(128, {0, ""}));
  }

  // Processing mode 7 (field 1 of cell 832): the reply echoes the input.
  // With `gateWord`, the input gate (cell 1509) in mode 2 lets only inputs
  // holding that word pass, trimmed and in lower case.
  void EchoingBrain(const std::string& gateWord = "") {
    plat::MemoryPlatform mem;
    Mind m(mem.platform(), folder.path);
    CellRecord& c = m.bd.NNExpandedFields;
    ASSERT_TRUE(OpenBrainDatabase(m));
    c = CellRecord{};
    c.Node01ToCell = kWordCell;
    ASSERT_TRUE(WriteCell(m, 1));
    c = CellRecord{};
    c.Translation1 = 7;
    ASSERT_TRUE(WriteCell(m, 832));
    c = CellRecord{};
    c.Translation6 = gateWord;
    ASSERT_TRUE(WriteCell(m, kWordCell));
    if (!gateWord.empty()) {
      c = CellRecord{};
      c.Translation1 = 2;
      c.Translation3 = 4;
      c.Node01ToCell = kWordCell;
      ASSERT_TRUE(WriteCell(m, 1509));
    }
    CloseBrainDatabase(m);
  }

  void Start(const std::string& firstInput) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
      env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    // Window captions are channel names per user: each run gets its own folder.
    env.push_back("XDG_RUNTIME_DIR=" + folder.path + "run");
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = folder.path + "mindcore";
    std::string input = firstInput;
    char* argv[] = {program.data(), input.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = folder.path + "output.txt";
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(failed, 0);
  }

  // Every line of the daily logs in the start folder.
  std::vector<std::string> LogLines() {
    std::vector<std::string> all;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.path + "logs", ec)) {
      std::vector<std::string> lines;
      common::ReadLines(entry.path().string(), lines);
      all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
  }

  bool Logged(const std::string& line) {
    for (const auto& l : LogLines())
      if (l == line) return true;
    return false;
  }

  // Waits, while the program runs, until the condition holds.
  bool WaitFor(const std::function<bool()>& done) {
    for (int waited = 0; waited < kWaitMs; waited += 100) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
  }

  // The exit status of the program, or -1 when it has not ended in time.
  int WaitForExit() {
    int status = 0;
    const bool ended = WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }

  std::string SettingText(int record) {
    SettingsRecordFile file;
    DaRevidazoRecord r;
    if (!file.Open(folder.Path(kSettingsFileName), false) || !file.Read(record, r)) return "(unread)";
    return r.text;
  }

  TempFolder folder{DataFolders()};
  pid_t pid_ = 0;
};

TEST_F(RealProgram, SentenceGoesThroughOneCycleIntoTheLogs) {
  EchoingBrain();
  Start("hello there");
  // The first input is queued: it enters the box with one leading blank.
  EXPECT_TRUE(WaitFor([&] { return Logged("IN:          hello there"); }));
  EXPECT_TRUE(WaitFor([&] { return Logged("input:  hello there"); }));
  EXPECT_TRUE(WaitFor([&] { return Logged("output: hello there."); }));
}

TEST_F(RealProgram, ExitWordEndsTheProgramAndSavesTheWindowPlace) {
  // A queued input enters the box behind a blank, and an exit word counts
  // only as the whole input: the gate hands it over trimmed.
  EchoingBrain("exitai");
  for (int record : {38, 39, 44, 45, 46}) ASSERT_EQ(SettingText(record), "") << record;
  Start("exitai");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_TRUE(Logged("IN:         exitai"));
  for (int record : {38, 39, 44, 45, 46}) {
    const std::string text = SettingText(record);
    EXPECT_FALSE(text.empty()) << record;
    EXPECT_EQ(text[0], ' ') << record;
  }
  EXPECT_EQ(SettingText(46), " 0");
}

}  // namespace
