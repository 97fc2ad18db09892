// relaunch: finding a program's processes, waiting for them, starting it.
#include "tools/relaunch/relaunch.h"
#include "testing/temp_folder.h"
#include "testing/wait_for.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A folder of its own for a test, removed afterwards.
struct Folder {
  // Declared before path, which is initialised from it.
  TempFolder made{"relaunch"};
  fs::path path = made.Dir();
};

// Returns right after the fork, perhaps before the child has become the program. The caller has to
// reap it with waitpid.
pid_t Spawn(const std::string& program, const char* argument) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

testing::AssertionResult WaitForFile(const fs::path& file) {
  return testkit::WaitFor([&] { return fs::exists(file); }, [&] { return file.string() + " missing"; });
}

TEST(Relaunch, FindsTheProcessesOfAProgramFile) {
  // The link gives the same absolute path that ProcessesOf reads for this process.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::vector<int> found = relaunch::ProcessesOf(self);
  EXPECT_NE(std::find(found.begin(), found.end(), ::getpid()), found.end());
  EXPECT_TRUE(relaunch::ProcessesOf("/no/such/program").empty());
}

TEST(Relaunch, WaitsUntilTheProgramHasEnded) {
  Folder folder;
  const fs::path program = folder.path / "mindcore";
  // A private copy of sleep has a path of its own, so no other process on the machine can match.
  fs::copy_file("/bin/sleep", program);
  // Until its exec the child still counts as the test program, so the test first waits for it to
  // appear under the new path.
  const pid_t pid = Spawn(program.string(), "30");
  ASSERT_GT(pid, 0);
  // Still running: the wait gives up.
  ASSERT_TRUE(testkit::WaitFor([&] { return !relaunch::ProcessesOf(program.string()).empty(); }));
  // 200 ms in steps of 20 are ten pauses, far less than the 30 seconds of sleep.
  EXPECT_FALSE(relaunch::WaitUntilEnded(program.string(), 200, 20));
  ::kill(pid, SIGTERM);
  // Reaping leaves no trace of the child in /proc before the second wait.
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(relaunch::WaitUntilEnded(program.string(), 5000, 20));
}

TEST(Relaunch, StartsTheMindcoreOfItsOwnFolder) {
  Folder folder;
  fs::copy_file(RELAUNCH_PROGRAM, folder.path / "relaunch");
  const fs::path mindcore = folder.path / "mindcore";
  // The script writes to a relative path, so the file turns up in the folder only if StartProgram
  // changed into it.
  std::ofstream(mindcore) << "#!/bin/sh\necho started > started.txt\n";
  fs::permissions(mindcore, fs::perms::owner_all);
  const pid_t pid = Spawn((folder.path / "relaunch").string(), nullptr);
  int status = 0;
  // relaunch ends without waiting for mindcore, so its exit does not mean the file exists yet;
  // hence the polling below.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // mindcore runs in its own folder.
  EXPECT_TRUE(WaitForFile(folder.path / "started.txt"));
}

TEST(Relaunch, ReportsAProgramThatCanNotBeStarted) {
  Folder folder;
  // The folder is empty, so the access check fails before anything is forked.
  EXPECT_FALSE(relaunch::StartProgram((folder.path / "mindcore").string(), folder.path.string()));
}

}  // namespace
