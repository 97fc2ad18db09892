// One program per start folder, and the backup an import leaves, in the real
// mindcore on the first settings as shipped: a second mindcore started in the
// same folder (here while the first imports tagged text) is refused and ends
// without a file of its own; the first finishes its import. "exitai" right
// after the import keeps the import's backup as it was.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/test_real_program.h"
#include "testing/programs.h"
#include "testing/wait_for.h"

namespace {

constexpr std::int32_t kLast = 2010;
constexpr std::int32_t kTarget = 2005;

class OneProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog();
  }

  // A sorted brain whose word "updatebrain" imports data/BrainData.txt, and
  // whose start-up cell queues `second` behind the command line's input.
  void ImportingBrain(const std::string& second) {
    WriteBrain(kLast, {{1, [](CellRecord& c) { c.Node01ToCell = c.Node01ToNode = kLast; }},
                       {2004, [this](CellRecord& c) {
                          c.Translation4 = 40;
                          c.Translation5 = c.Translation6 = "updatebrain";
                          c.Translation9 = folder.Path("data/BrainData.txt");
                        }},
                       {kTarget, [](CellRecord& c) { c.Translation6 = "target"; }},
                       {814, [second](CellRecord& c) { c.Translation8 = second; }}});
  }

  // Tagged text that rewrites the target's field 12 `times` times; the last
  // text is "imported <times>".
  void WriteImport(int times) {
    std::string text;
    for (int i = 1; i <= times; ++i)
      text += "entry: " + std::to_string(kTarget) + "\r\nf6:target\r\nf12:imported " + std::to_string(i) + "\r\nwmv04:\r\n";
    ASSERT_TRUE(common::WriteFileBytes(folder.Path("data/BrainData.txt"), text));
  }

  std::vector<std::string> ImportBackups() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("data")))
      if (entry.path().filename().string().rfind("BrainDatabase_", 0) == 0 && entry.path().extension() == ".dat")
        names.push_back(entry.path().string());
    return names;
  }

  // A second mindcore in the same folder; its output goes to `output`.
  pid_t StartSecond(const std::string& output) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + folder.path + "run"};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = folder.path + "mindcore";
    std::string input = "hello";
    char* argv[] = {program.data(), input.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
};

TEST_F(OneProgram, ASecondProgramIsRefusedWhileTheFirstImports) {
  ImportingBrain("");
  WriteImport(60000);
  Start("updatebrain");
  // The import works on a copy of the database; the second program starts
  // as soon as that copy is seen (or once the import is done, on a machine
  // fast enough to finish it between two looks).
  const std::string work = folder.Path("data/IBBrainDatabase.dat");
  const auto imported = [&] { return LoggedWith("TBD:        writing to Brain data from:"); };
  ASSERT_TRUE(testkit::WaitFor([&] { return common::FileExists(work) || imported(); }));

  const auto starts = [&] {
    int n = 0;
    for (const std::string& line : LogLines()) n += common::Contains(line, "program START");
    return n;
  };
  const int startsBefore = starts();
  const std::string output = folder.Path("second.txt");
  const pid_t second = StartSecond(output);
  ASSERT_GT(second, 0);
  EXPECT_EQ(testkit::WaitForExit(second), 1);
  std::string said;
  common::ReadFileBytes(output, said);
  EXPECT_TRUE(common::Contains(said, "Error...Main: Another Ai is already running in this folder")) << said;

  // The second left no line in the log; the first finishes its import.
  EXPECT_EQ(starts(), startsBefore);
  EXPECT_TRUE(WaitFor(imported));
  EXPECT_EQ(CellInFile(kTarget).Translation12.Str(), "imported 60000");
  EXPECT_FALSE(Logged("IN:          hello"));
}

TEST_F(OneProgram, ExitRightAfterAnImportKeepsItsBackupAsItWas) {
  ImportingBrain("exitai");
  WriteImport(3);
  Start("updatebrain");
  EXPECT_EQ(WaitForExit(), 0);
  EXPECT_EQ(CellInFile(kTarget).Translation12.Str(), "imported 3");
  const std::vector<std::string> backups = ImportBackups();
  ASSERT_EQ(backups.size(), 1u) << "one import, one backup";
  std::string backup;
  ASSERT_TRUE(common::ReadFileBytes(backups.front(), backup));
  // The backup is the database as the import found it: after the start-up's
  // own writes (the system cells), before any imported cell.
  CellRecord target;
  ASSERT_EQ(backup.size() % cellfmt::kRecordSize, 0u);
  DecodeCell(reinterpret_cast<const unsigned char*>(backup.data()) + (kTarget - 1) * cellfmt::kRecordSize, target);
  EXPECT_EQ(target.Translation12.Str(), "");
  EXPECT_EQ(target.Translation6.Str(), "target");
}

}  // namespace
