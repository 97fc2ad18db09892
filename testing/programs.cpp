#include "testing/programs.h"
#include "testing/wait_for.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace testkit {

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
  if (name_.empty()) return false;
  // Quoted for the shell: the texts are the test's own.
  auto quoted = [](const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  const std::string x = "DISPLAY=" + name_ + " xdotool ";
  std::string window;
  WaitFor([&] {
    window = CommandOutput(x + "search --onlyvisible --name " + quoted("^" + title + "$") + " 2>/dev/null | head -n1");
    return !window.empty();
  });
  while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
  if (window.empty()) return false;
  // No window manager gives the window the keyboard: it is given here. (A
  // pointer move to wait on is not used: one to where the pointer already is
  // waits for an event that never comes.)
  // "type" takes the rest of its command as text: Enter is a command of its own.
  const std::string typed = CommandOutput(x + "windowfocus --sync " + window + " && " + x + "type --delay 20 " +
                                          quoted(line) + " && " + x + "key Return && echo typed");
  return typed.find("typed") != std::string::npos;
}

int ClosedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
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
