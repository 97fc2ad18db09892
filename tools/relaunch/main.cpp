// relaunch: mindcore starts it, without arguments, when it restarts itself.
// It waits until the mindcore of its own folder has ended, then starts that
// mindcore again and ends.
#include <cstdio>

#include "common/common.h"
#include "tools/relaunch/relaunch.h"

int main() {
  const std::string folder = common::ProgramFolder();
  const std::string program = folder + "mindcore";
  // A shutdown saves and closes the database; give it time, but never start
  // a second mindcore beside one that does not end.
  if (!relaunch::WaitUntilEnded(program, 120 * 1000)) {
    std::fprintf(stderr, "relaunch: %s is still running; not started again\n", program.c_str());
    return 1;
  }
  if (!relaunch::StartProgram(program, folder)) {
    std::fprintf(stderr, "relaunch: could not start %s\n", program.c_str());
    return 1;
  }
  return 0;
}
