// What relaunch does: find the running processes of a program file, wait
// until they have ended, and start the program again on its own.
#pragma once

#include <string>
#include <vector>

namespace relaunch {

// The ids of the processes whose program file is `program` (an absolute path).
std::vector<int> ProcessesOf(const std::string& program);

// Waits until no process of `program` runs, looking every `pollMs`; false
// when one still runs after pauses of `maxMs` milliseconds in all.
bool WaitUntilEnded(const std::string& program, int maxMs, int pollMs = 100);

// Starts `program` without arguments in `folder`, as a session of its own
// that outlives the caller; false when it can't be started.
bool StartProgram(const std::string& program, const std::string& folder);

}  // namespace relaunch
