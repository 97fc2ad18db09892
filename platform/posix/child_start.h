// What a forked child of a program with threads does before it runs another
// program: only calls that are safe after such a fork.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

// The program starts with no signal blocked and SIGPIPE as the system has it.
inline void ResetSignalsForExec() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dflt {};
  dflt.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &dflt, nullptr);
}

// Tells the parent through the pipe why the child could not go on (errno),
// and ends the child.
[[noreturn]] inline void ChildFailed(int errorPipe) {
  const int e = errno;
  (void)!write(errorPipe, &e, sizeof e);
  _exit(127);
}

}  // namespace plat
