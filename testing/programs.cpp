#include "testing/programs.h"
#include "testing/x_windows.h"
#include "testing/wait_for.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace testkit {

namespace {

// Quoted for the shell: the texts are the test's own.
std::string Quoted(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

std::string RuntimeFolder(const std::string& folder) {
  const std::string runtime = folder + "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  return runtime;
}

pid_t StartOffscreen(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
                     const std::string& runtime, const std::string& display) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(folder.c_str()) != 0) _exit(126);
  if (display.empty()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else {
    unsetenv("QT_QPA_PLATFORM");
    setenv("DISPLAY", display.c_str(), 1);
  }
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

int WaitForExit(pid_t pid) {
  int status = 0;
  if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

VirtualDisplay::VirtualDisplay() {
  int ends[2];
  if (pipe(ends) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(ends[0]);
    // Xvfb picks a free display and writes its number into the pipe.
    const std::string fd = std::to_string(ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  if (pid_ < 0) {
    close(ends[0]);
    return;
  }
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  std::string number;
  bool whole = false;
  WaitFor([&] {
    char c = 0;
    while (!whole && read(ends[0], &c, 1) == 1) {
      if (c == '\n') whole = true;
      else number += c;
    }
    if (!whole && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;  // Xvfb ended: no display
    return whole || pid_ < 0;
  });
  close(ends[0]);
  if (!whole) number.clear();
  if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool VirtualDisplay::TypeLine(const std::string& title, const std::string& line) const {
  return !name_.empty() && testkit::TypeLine(name_, title, line);
}

bool TypeLine(const std::string& display, const std::string& title, const std::string& line) {
  if (display.empty()) return false;
  const std::string x = "DISPLAY=" + display + " xdotool ";
  std::string window;
  WaitFor([&] {
    window = CommandOutput(x + "search --onlyvisible --name " + Quoted("^" + title + "$") + " 2>/dev/null | head -n1");
    return !window.empty();
  });
  while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
  if (window.empty()) return false;
  // No window manager gives the window the keyboard: it is given here. (A
  // pointer move to wait on is not used: one to where the pointer already is
  // waits for an event that never comes.)
  // "type" takes the rest of its command as text: Enter is a command of its own.
  const std::string typed = CommandOutput(x + "windowfocus --sync " + window + " && " + x + "type --delay 20 " +
                                          Quoted(line) + " && " + x + "key Return && echo typed");
  return typed.find("typed") != std::string::npos;
}

namespace {

std::string OnDisplay(const std::string& display) { return display.empty() ? "" : "DISPLAY=" + display + " "; }

// The number after `label` in xwininfo's text; false when it is not there.
bool Field(const std::string& text, const std::string& label, long& value) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return false;
  char* end = nullptr;
  const char* start = text.c_str() + at + label.size();
  value = std::strtol(start, &end, 0);
  return end != start;
}

bool ReadX(const std::string& text, XRect& r) {
  long x = 0, y = 0, w = 0, h = 0;
  if (!Field(text, "Absolute upper-left X:", x) || !Field(text, "Absolute upper-left Y:", y) ||
      !Field(text, "Width:", w) || !Field(text, "Height:", h))
    return false;
  // The window's border (a window manager's frame has one) is part of it:
  // the place is its outer corner, the size that inside it.
  long border = 0;
  Field(text, "Border width:", border);
  r = {int(x), int(y), int(w + 2 * border), int(h + 2 * border)};
  return true;
}

}  // namespace

namespace {

// The window's rectangle, and the window that stands on the root window
// holding it (itself where none does) with that one's rectangle.
bool WindowAndFrame(unsigned long window, XRect& client, unsigned long& frameId, XRect& frame,
                    const std::string& display) {
  // Given no window (0), xwininfo would wait for a click of the mouse.
  if (window == 0) return false;
  const std::string x = OnDisplay(display) + "xwininfo -tree -stats -id ";
  std::string text = CommandOutput(x + std::to_string(window) + " 2>/dev/null");
  long root = 0, parent = 0;
  if (!ReadX(text, client) || !Field(text, "Root window id:", root) || !Field(text, "Parent window id:", parent))
    return false;
  frame = client;
  frameId = window;
  // Up to the window that stands on the root window; a bound on the depth
  // for a server that answers oddly.
  for (int depth = 0; depth < 16 && parent != 0 && parent != root; ++depth) {
    frameId = static_cast<unsigned long>(parent);
    text = CommandOutput(x + std::to_string(parent) + " 2>/dev/null");
    if (!ReadX(text, frame) || !Field(text, "Parent window id:", parent)) return false;
  }
  return true;
}

}  // namespace

bool XWindowPlace(unsigned long window, XRect& client, XRect& frame, const std::string& display) {
  unsigned long frameId = 0;
  return WindowAndFrame(window, client, frameId, frame, display);
}

int XStackPlace(unsigned long window, const std::string& display) {
  XRect client, frame;
  unsigned long frameId = 0;
  if (!WindowAndFrame(window, client, frameId, frame, display)) return -1;
  const std::string children = CommandOutput(OnDisplay(display) + "xwininfo -root -children 2>/dev/null");
  // The children's lines, top first: "     0x2a00007 ...".
  int count = 0, fromTop = -1;
  size_t at = children.find("children:");
  while (at != std::string::npos && (at = children.find("\n", at)) != std::string::npos) {
    ++at;
    const size_t id = children.find_first_not_of(' ', at);
    if (id == std::string::npos || children.compare(id, 2, "0x") != 0) break;
    if (std::strtoul(children.c_str() + id, nullptr, 16) == frameId) fromTop = count;
    ++count;
  }
  return fromTop < 0 ? -1 : count - 1 - fromTop;
}

XWindowManagerHeld::XWindowManagerHeld() {
  const char* pid = std::getenv("WINDOW_MANAGER_PID");
  const long number = pid == nullptr ? 0 : std::strtol(pid, nullptr, 10);
  if (number > 1 && number < 1L << 22 && kill(static_cast<pid_t>(number), SIGSTOP) == 0) pid_ = int(number);
}

XWindowManagerHeld::~XWindowManagerHeld() { Release(); }

void XWindowManagerHeld::Release() {
  if (pid_ > 0) kill(pid_, SIGCONT);
  pid_ = 0;
}

bool XActiveWindow(unsigned long& window, const std::string& display) {
  window = 0;
  const std::string xprop = OnDisplay(display) + "xprop -root ";
  if (CommandOutput(xprop + "_NET_SUPPORTED 2>/dev/null").find("_NET_ACTIVE_WINDOW") == std::string::npos) return false;
  // "_NET_ACTIVE_WINDOW(WINDOW): window id # 0x600006", or "not found." while
  // none has been active.
  const std::string text = CommandOutput(xprop + "_NET_ACTIVE_WINDOW 2>/dev/null");
  const size_t at = text.find("# 0x");
  if (at != std::string::npos) window = std::strtoul(text.c_str() + at + 2, nullptr, 16);
  return true;
}

unsigned long XWindowNamed(const std::string& title, const std::string& display) {
  const std::string pattern = Quoted("^" + title + "$");
  unsigned long window = 0;
  WaitFor([&] {
    // A toolkit's own small window may bear the program's name: the one
    // meant is larger than a pixel.
    const std::string found =
        CommandOutput(OnDisplay(display) + "xdotool search --onlyvisible --name " + pattern + " 2>/dev/null");
    size_t from = 0;
    for (int k = 0; k < 64 && from < found.size(); ++k) {
      const size_t end = std::min(found.find('\n', from), found.size());
      const unsigned long id = std::strtoul(found.substr(from, end - from).c_str(), nullptr, 10);
      XRect client, frame;
      if (id != 0 && XWindowPlace(id, client, frame, display) && client.width > 1 && client.height > 1) {
        window = id;
        return true;
      }
      from = end + 1;
    }
    return false;
  });
  return window;
}

int ListeningPort(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  // The inodes of the process's sockets ("socket:[N]").
  std::set<std::string> sockets;
  std::error_code error;
  for (std::filesystem::directory_iterator fd(proc + "/fd", error), end; !error && fd != end; fd.increment(error)) {
    std::error_code unread;
    const std::string target = std::filesystem::read_symlink(fd->path(), unread).string();
    if (!unread && target.rfind("socket:[", 0) == 0 && target.back() == ']')
      sockets.insert(target.substr(8, target.size() - 9));
  }
  if (sockets.empty()) return 0;
  // Its network's TCP sockets: "sl local rem st tx:rx tr:when retrnsmt uid
  // timeout inode ...", the local address as hex "ADDR:PORT", 0A listening.
  std::ifstream table(proc + "/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    const size_t colon = local.find(':');
    if (state != "0A" || colon == std::string::npos || sockets.count(inode) == 0) continue;
    const long port = std::strtol(local.c_str() + colon + 1, nullptr, 16);
    if (port > 0 && port <= 65535) return static_cast<int>(port);
  }
  return 0;
}

RefusingPort::RefusingPort() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return;
  port_ = ntohs(a.sin_port);
}

RefusingPort::~RefusingPort() {
  if (socket_ >= 0) ::close(socket_);
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

}  // namespace testkit
