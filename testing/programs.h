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
// With `display` (":N") it is shown on that X server instead.
pid_t StartOffscreen(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
                     const std::string& runtime, const std::string& display = "");
// Waits for the program to end (as testkit::WaitFor does); its exit code, or
// -1 when it did not end by itself in time (it is then killed) or did not end
// normally.
int WaitForExit(pid_t pid);
// An X server of its own (Xvfb on a display no other server has), for the
// tests that type into a real program's window; it ends with the object.
// Name() is "" when Xvfb could not start.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // ":N", the DISPLAY of the programs shown there.
  const std::string& Name() const { return name_; }
  // Waits for a shown window whose title is `title`, gives it the keyboard
  // and types `line` and Enter into it, as a user at the keyboard does;
  // false when no such window came or xdotool failed.
  bool TypeLine(const std::string& title, const std::string& line) const;

 private:
  pid_t pid_ = -1;
  std::string name_;
};
// The TCP port the process `pid` listens on (its first listening IPv4
// socket), 0 while it listens on none. A server under test is told to listen
// on port 0, takes a port the system picks, and the test learns it here: a
// port picked beforehand could be taken by another program in between.
int ListeningPort(pid_t pid);
// A port of 127.0.0.1 where nothing listens, for the object's life: a TCP
// socket bound to it that never listens, so a connection there is refused
// and no other program can take the port meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  // 0 when no socket could be bound.
  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};
// What a shell command writes to its standard output.
std::string CommandOutput(const std::string& command);

}  // namespace testkit
