// Running the real programs in end-to-end tests: started without a display
// in a start folder of their own, with a channel folder of their own.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testkit {

// A runtime folder (mode 0700) below `folder` for the channel's sockets;
// the channel's own folder is its "mindcore-channel".
std::string RuntimeFolder(const std::string& folder);
// Starts the program (a path) in `folder` with the offscreen toolkit and
// XDG_RUNTIME_DIR `runtime`; the child's id, -1 when it could not fork.
pid_t StartOffscreen(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
                     const std::string& runtime);
// Waits for the program to end (as testkit::WaitFor does); its exit code, or
// -1 when it did not end by itself in time (it is then killed) or did not end
// normally.
int WaitForExit(pid_t pid);
// A port of 127.0.0.1 where nothing listens.
int ClosedPort();
// What a shell command writes to its standard output.
std::string CommandOutput(const std::string& command);

}  // namespace testkit
