#include "testing/test_mind.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/common.h"
#include "testing/traces.h"

std::vector<std::string> DataFolders() {
  return {"data", "weights", "logs", "image", "readout", "scripts", "sounds", "text", "help", "htdocs"};
}

std::vector<std::string> TestMind::TracesOf(const std::string& prefix) const {
  return testkit::LinesAfter(mem.debug.lines, "[Ai " + ai.shell.AiName + "] " + prefix);
}

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  common::ReadLines(path, lines);
  return lines;
}

int WithFilesCappedAt(std::uint64_t bytes, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &cap);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
