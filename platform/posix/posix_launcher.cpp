#include "platform/posix/posix_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "common/common.h"
#include "platform/posix/child_start.h"

namespace plat {

namespace {

constexpr const char* kOpener = "xdg-open";

bool IsAddress(const std::string& file) {
  return common::Contains(file, "://") || file.starts_with("mailto:");
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// Marks every descriptor from 3 up to close at the exec, the error pipe too.
void CloseOnExecAll() {
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  const long limit = sysconf(_SC_OPEN_MAX);
  for (long fd = 3; fd < (limit > 0 && limit < 65536 ? limit : 65536); ++fd) fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

// The grandchild's part: only calls that are safe after a fork in a program
// with threads. The exec's failure goes back through the pipe.
[[noreturn]] void RunProgram(const char* program, char* const* argv, const char* folder, int errorPipe) {
  ResetSignalsForExec();
  CloseOnExecAll();
  if (folder[0] != '\0' && chdir(folder) != 0) ChildFailed(errorPipe);
  execv(program, argv);
  ChildFailed(errorPipe);
}

// Runs the program detached: a child starts a new session and forks the
// program, then ends at once, so the program is never this one's child.
bool Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return false;
  }
  if (child == 0) {
    close(pipeFds[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) RunProgram(program.c_str(), argv.data(), folder.c_str(), pipeFds[1]);
    if (grandchild < 0) {
      const int e = errno;
      (void)!write(pipeFds[1], &e, sizeof e);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Nothing comes through the pipe when the exec worked: it closed there.
  int failure = 0;
  ssize_t got;
  do {
    got = read(pipeFds[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(pipeFds[0]);
  return got == 0;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  if (name.empty()) return "";
  if (common::Contains(name, "/")) return IsExecutableFile(name) ? name : "";
  const char* path = std::getenv("PATH");
  for (const std::string& dir : common::Split(path ? path : "/usr/local/bin:/usr/bin:/bin", ':')) {
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return "";
}

bool PosixLauncher::Start(const std::string& file, const std::vector<std::string>& arguments,
                          const std::string& folder) {
  if (file.empty()) return false;
  const std::string opener = FindProgram(kOpener);
  if (IsAddress(file)) return !opener.empty() && Spawn(opener, {file}, folder);
  std::string path = file;
  if (!file.starts_with("/") && !folder.empty() && Exists(folder + "/" + file)) path = folder + "/" + file;
  // The program starts in the folder: a name relative to here must not
  // change its meaning there.
  std::error_code ignored;
  if (Exists(path)) path = std::filesystem::absolute(path, ignored).string();
  if (IsExecutableFile(path)) return Spawn(path, arguments, folder);
  if (!Exists(path)) {
    if (common::Contains(file, "/")) return false;
    const std::string program = FindProgram(file);
    return !program.empty() && Spawn(program, arguments, folder);
  }
  return !opener.empty() && Spawn(opener, {path}, folder);
}

}  // namespace plat
