// The real mindcore and its TOOLBELT copied into a start folder of their
// own and started there without a display, with a first input on the command
// line: a test writes the settings and the brain first, then reads the daily
// logs and waits for the program to end.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "platform/memory/memory.h"
#include "braindb/settings_format.h"
#include "testing/test_mind.h"
#include "testing/traces.h"
#include "testing/wait_for.h"

extern char** environ;

// The main window's title on the first settings as shipped.
inline constexpr char kTitle[] = "Ai - ReV021or";
// The first cell past the fixed ones: where the tests put their words.
inline constexpr std::int32_t kWordCell = 2001;

class RealProgramTest : public ::testing::Test {
 protected:
  static constexpr int kWaitMs = 60000;

  void SetUp() override {
    namespace fs = std::filesystem;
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
  }

  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }

  using CellFill = std::pair<std::int32_t, std::function<void(CellRecord&)>>;

  // Writes the start folder's brain before the program runs: record 1 with
  // the last cell, then each cell afresh as its fill leaves it.
  void WriteBrain(std::int32_t lastCell, const std::vector<CellFill>& cells) {
    plat::MemoryPlatform mem;
    Mind m(mem.platform(), folder.path);
    CellRecord& c = m.bd.NNExpandedFields;
    ASSERT_TRUE(OpenBrainDatabase(m));
    c = CellRecord{};
    c.Node01ToCell = lastCell;
    ASSERT_TRUE(WriteCell(m, 1));
    for (const auto& [n, fill] : cells) {
      c = CellRecord{};
      fill(c);
      ASSERT_TRUE(WriteCell(m, n));
    }
    CloseBrainDatabase(m);
  }

  // Starts the program; `display` (":N") shows it on that X server, else it
  // runs offscreen.
  void Start(const std::string& firstInput, const std::string& display = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QT_QPA_PLATFORM=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
          entry.rfind("DISPLAY=", 0) == 0)
        continue;
      env.push_back(entry);
    }
    env.push_back(display.empty() ? "QT_QPA_PLATFORM=offscreen" : "QT_QPA_PLATFORM=xcb");
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    // Window captions are channel names per user: each run gets its own folder.
    env.push_back("XDG_RUNTIME_DIR=" + folder.path + "run");
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string program = folder.path + "mindcore";
    std::string input = firstInput;
    char* argv[] = {program.data(), input.empty() ? nullptr : input.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = folder.path + "output.txt";
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(failed, 0);
  }

  // The first settings as they ship (shell/first_settings.txt), in place of
  // any the start folder holds.
  void FirstSettings() {
    const std::string table =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "shell" / "first_settings.txt").string();
    const std::string settings = folder.Path(kSettingsFileName);
    std::filesystem::remove(settings);
    std::string report;
    ASSERT_TRUE(WriteFirstSettings(table, settings, report)) << report;
  }

  // Every line of the daily logs in the start folder.
  std::vector<std::string> LogLines() { return testkit::DailyLogLines(folder.path); }

  bool Logged(const std::string& line) { return testkit::HasLine(LogLines(), line); }

  // True when a daily-log line starts with `start` and holds `part`.
  bool LoggedWith(const std::string& start, const std::string& part = "") {
    for (const auto& line : LogLines())
      if (line.rfind(start, 0) == 0 && (part.empty() || common::Contains(line, part))) return true;
    return false;
  }

  // Cell n as the database file holds it now (an empty record when the file
  // does not reach it). The running program writes through its map of the
  // file, so the test sees each write at once.
  CellRecord CellInFile(std::int32_t n) {
    CellRecord cell;
    if (n < 1) return cell;
    std::ifstream file(folder.Path("data/BrainDatabase.dat"), std::ios::binary);
    std::vector<unsigned char> bytes(cellfmt::kRecordSize);
    file.seekg(static_cast<std::streamoff>(n - 1) * cellfmt::kRecordSize);
    if (file.read(reinterpret_cast<char*>(bytes.data()), cellfmt::kRecordSize)) DecodeCell(bytes.data(), cell);
    return cell;
  }

  // The first settings as shipped (shell/first_settings.txt), with the
  // scroll lines going into the daily log and the records given changed.
  void ShippedSettingsWithScrollLog(const std::vector<std::pair<int, DaRevidazoRecord>>& changes = {}) {
    FirstSettings();
    SettingsRecordFile file;
    ASSERT_TRUE(file.Open(folder.Path(kSettingsFileName), true));
    ASSERT_TRUE(file.Write(rec::kLogScroll, {1, ""}));
    for (const auto& [record, value] : changes) ASSERT_TRUE(file.Write(record, value));
  }

  // Waits, while the program runs, until the condition holds.
  testing::AssertionResult WaitFor(const std::function<bool()>& done) { return testkit::WaitFor(done); }

  // The exit status of the program, or -1 when it has not ended in time.
  int WaitForExit() {
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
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
