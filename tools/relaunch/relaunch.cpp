#include "tools/relaunch/relaunch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <thread>

namespace relaunch {

namespace {

// The program file of a process; a file replaced since it started reads as
// its old name with " (deleted)" after it.
std::string ProgramOf(const std::string& pid) {
  char target[4096];
  const std::string link = "/proc/" + pid + "/exe";
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return "";
  std::string path(target, static_cast<size_t>(n));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  return path;
}

bool AllDigits(const char* name) {
  if (*name == '\0') return false;
  for (; *name; ++name)
    if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
  return true;
}

}  // namespace

std::vector<int> ProcessesOf(const std::string& program) {
  std::vector<int> found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return found;
  while (const dirent* entry = ::readdir(proc)) {
    if (!AllDigits(entry->d_name)) continue;
    if (ProgramOf(entry->d_name) == program) found.push_back(std::atoi(entry->d_name));
  }
  ::closedir(proc);
  return found;
}

bool WaitUntilEnded(const std::string& program, int maxMs, int pollMs) {
  // The limit counts pauses, not the clock: on a busy machine each pause
  // lasts at least pollMs, so the wait is never shorter than maxMs.
  const int step = pollMs > 0 ? pollMs : 1;
  for (int waited = 0; !ProcessesOf(program).empty(); waited += step) {
    if (waited >= maxMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
  }
  return true;
}

bool StartProgram(const std::string& program, const std::string& folder) {
  if (::access(program.c_str(), X_OK) != 0) return false;
  // Two forks: the program's parent ends at once, so nothing has to wait
  // for the program, and it runs on when relaunch has gone.
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setsid();
    if (::fork() != 0) ::_exit(0);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace relaunch
