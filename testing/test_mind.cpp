/*
 * Gives tests of a Mind their folder list and trace lines, and runs risky code in forked children
 * so that a crash, a hang or a memory blow-up ends the child and not the test. RunSideBySide forks
 * each case into RunCappedChild, which leaves only through an exit code or a signal; the parent
 * collects the status and CappedChildOutcome puts it into words. The exit codes 3, 4 and 6 carry
 * meanings of their own between the two sides, so a body should not return them for anything else.
 */
#include "testing/test_mind.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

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

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace

void RunCappedChild(std::uint64_t room, unsigned seconds, const std::function<int()>& body) {
  if (!kAddressSanitizer) {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    // The first number in statm is the whole address space in pages, so the cap counts from what
    // the fork inherited: 1000 pages of 4096 bytes and a room of 1000000 give 5096000 bytes.
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + room;
    const rlimit limit{cap, cap};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
  }
  ::alarm(seconds);
  // Stays 6 when the body throws, because the assignment below is then never reached.
  int code = 6;
  try {
    code = body();
  } catch (...) {
  }
  ::_exit(code);
}

std::string CappedChildOutcome(int status) {
  // The signal is looked at first, since an exit code means something only for a child that exited
  // by itself.
  if (WIFSIGNALED(status))
    return WTERMSIG(status) == SIGALRM ? "did not end in time" : "died of signal " + std::to_string(WTERMSIG(status));
  switch (WEXITSTATUS(status)) {
    case 0: return {};
    case 3: return "could not set the memory cap";
    case 6: return "threw an exception";
    default: return "ended with " + std::to_string(WEXITSTATUS(status));
  }
}

bool RunSideBySide(size_t count, size_t atOnce, std::uint64_t room, unsigned seconds,
                   const std::function<int(size_t, int)>& body,
                   const std::function<void(size_t, const std::string&)>& ended,
                   const std::function<bool(size_t)>& alone) {
  std::map<pid_t, std::pair<size_t, int>> running;  // case and slot
  bool whole = true;
  // Blocks until one case has ended and reports it. When waitpid fails, the map is emptied so that
  // the loops waiting on it end, and the result turns false.
  auto reap = [&] {
    for (;;) {
      int status = 0;
      const pid_t pid = ::waitpid(-1, &status, 0);
      if (pid <= 0) {
        whole = false;
        running.clear();
        return;
      }
      // A process the test made beside the cases (a writer feeding them)
      // may end meanwhile: not a case.
      const auto it = running.find(pid);
      if (it == running.end()) continue;
      ended(it->second.first, WIFEXITED(status) && WEXITSTATUS(status) == 4 ? "did not take the next input"
                                                                            : CappedChildOutcome(status));
      running.erase(it);
      return;
    }
  };
  for (size_t k = 0; k < count && whole; ++k) {
    // A case that runs alone first waits for all siblings to end, and is reaped right after its
    // fork, before the next case can start.
    const bool apart = alone && alone(k);
    while (!running.empty() && (running.size() >= atOnce || apart)) reap();
    // Goes up until no running child holds the number: with slots 0 and 2 held, 0 is taken and 1
    // is the answer.
    int slot = 0;
    for (bool taken = true; taken; slot += taken ? 1 : 0) {
      taken = false;
      for (const auto& [pid, child] : running) taken = taken || child.second == slot;
    }
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) RunCappedChild(room, seconds, [&] { return body(k, slot); });
    running[pid] = {k, slot};
    if (apart) reap();
  }
  while (!running.empty()) reap();
  return whole;
}

int WithFilesCappedAt(std::uint64_t bytes, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the cap fails with an error the body can see, where the
    // signal would otherwise kill the child.
    const rlimit cap{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &cap);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
