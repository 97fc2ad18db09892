// "hosttoip" on the real toolkit and the system's resolver, with both threads
// live, against a name server that takes the question and never answers: the
// look-up ends at its time limit with its log line, the window and the main
// cycle served and the database free meanwhile.
//
// The system's resolver reads /etc/resolv.conf, so the test runs again in a
// child of its own, in fresh user, mount and network namespaces: there a
// resolv.conf of the test is mounted over the system's and names a silent
// server on the loopback of the child's own network. Where namespaces can't
// be made the test is skipped. The look-up the word gives up is still waiting
// for the silent server when the child ends.
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "cells/cells.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/posix/udp_sockets.h"
#include "platform/sockets.h"
#include "shell/shell.h"
#include "testing/programs.h"
#include "testing/qt_test_mind.h"
#include "testing/wait_for.h"

extern char** environ;

namespace {

// Set in the child that runs the test in its namespaces.
constexpr const char* kInside = "MINDCORE_SILENT_RESOLVER_CHILD";
// The child's exit code when its namespaces or mounts can't be made.
constexpr int kNoNamespaces = 77;

// Runs this test again in a child in new user, mount and network namespaces
// (this user as root there); the child's exit code, kNoNamespaces when they
// can't be made.
int RunInNamespaces(const std::string& filter) {
  // Everything the child needs is made before the fork: between the fork and
  // the start of the program the child makes only system calls.
  std::vector<std::string> args = {"/proc/self/exe", "--gtest_filter=" + filter};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back(std::string(kInside) + "=1");
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string uidMap = "0 " + std::to_string(getuid()) + " 1\n";
  const std::string gidMap = "0 " + std::to_string(getgid()) + " 1\n";
  auto put = [](const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
  };
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) _exit(kNoNamespaces);
    if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", uidMap) ||
        !put("/proc/self/gid_map", gidMap))
      _exit(kNoNamespaces);
    execve("/proc/self/exe", argv.data(), envp.data());
    _exit(kNoNamespaces);
  }
  return testkit::WaitForExit(child);
}

// The child's network and resolver: the loopback up, a name server on
// 127.0.0.1 port 53 that counts the questions it takes and answers none, and
// the test's hosts, name-service and resolver files over the system's.
class SilentNameServer {
 public:
  explicit SilentNameServer(const std::string& folder) {
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 || !LoopbackUp()) return;
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_ < 0 || bind(socket_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) return;
    // Each try waits 30 s: far past the word's limit.
    if (!Over(folder, "/etc/resolv.conf", "nameserver 127.0.0.1\noptions timeout:30 attempts:1\n") ||
        !Over(folder, "/etc/hosts", "127.0.0.1 localhost\n") ||
        !Over(folder, "/etc/nsswitch.conf", "hosts: files dns\n"))
      return;
    // The taker looks up from its wait now and then to see whether it is
    // to end.
    const timeval step{0, 100000};
    if (setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &step, sizeof step) != 0) return;
    taker_ = std::thread([this] {
      char packet[512];
      while (!stop_)
        if (recv(socket_, packet, sizeof packet, 0) > 0) ++questions_;
    });
    ready_ = true;
  }
  ~SilentNameServer() {
    stop_ = true;
    if (taker_.joinable()) taker_.join();
    if (socket_ >= 0) close(socket_);
  }
  bool Ready() const { return ready_; }
  int Questions() const { return questions_; }

 private:
  static bool LoopbackUp() {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    ifreq lo{};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(s, SIOCGIFFLAGS, &lo) == 0;
    lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP);
    up = up && ioctl(s, SIOCSIFFLAGS, &lo) == 0;
    close(s);
    return up;
  }
  // The file `target` reads as `text` from here on (a file of the test bound
  // over it); a missing target is made only in the mount.
  static bool Over(const std::string& folder, const std::string& target, const std::string& text) {
    const std::string file = folder + std::filesystem::path(target).filename().string();
    return common::WriteFileBytes(file, text) && std::filesystem::exists(target) &&
           mount(file.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
  }

  int socket_ = -1;
  std::thread taker_;
  std::atomic<int> questions_{0};
  std::atomic<bool> stop_{false};
  bool ready_ = false;
};

constexpr std::int32_t kLookedUpCell = 1700;

class SilentResolver : public ::testing::Test {
 protected:
  void TearDown() override {
    if (t) ShutDown(ai());
  }
  bool Scrolled(const std::string& line) {
    plat::Hold section(ai().ScroleSection);
    const auto& lines = ai().log.ScrollLines;
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  Mind& ai() { return t->ai; }
  std::unique_ptr<QtTestMind> t;
};

TEST_F(SilentResolver, ALookUpEndsAtItsTotalLimitWhileTheWindowAnswers) {
  if (std::getenv(kInside) == nullptr) {
    const int code = RunInNamespaces("SilentResolver.ALookUpEndsAtItsTotalLimitWhileTheWindowAnswers");
    if (code == kNoNamespaces) GTEST_SKIP() << "no user, mount and network namespaces here";
    EXPECT_EQ(code, 0) << "the test in its namespaces failed (its output is above)";
    return;
  }
  t = std::make_unique<QtTestMind>();
  SilentNameServer server(t->folder.path);
  if (!server.Ready()) _exit(kNoNamespaces);

  std::string report;
  const std::string table =
      (std::filesystem::path(__FILE__).parent_path().parent_path() / "shell" / "first_settings.txt").string();
  ASSERT_TRUE(WriteFirstSettings(table, t->folder.Path("data/DaRevidazo.dat"), report)) << report;
  StartUp(ai(), {});
  ASSERT_EQ(ai().shell.Run, 1);
  // A quick main cycle.
  ai().shell.MainTimerMs = 20;
  t->ui().SetTimer(ai().shell.AiWin, 1, ai().shell.MainTimerMs);
  ai().msg.LookUpLimitMs = 1500;
  {
    plat::Hold hold(ai().BDHold);
    ReadCellOrEmpty(ai(), kLookedUpCell);
    CellRecord& c = ai().bd.NNExpandedFields;
    c = CellRecord{};
    c.Translation5 = "hosttoip";
    c.Translation8 = "10.9.9.9";
    c.Translation10 = "silent.test";
    ASSERT_TRUE(WriteCell(ai(), kLookedUpCell));
  }
  const std::int32_t passes = ai().log.Pass;
  // Another thread takes the database once the server has the question: the
  // GUI thread does not keep it while the look-up waits.
  std::atomic<bool> heldMeanwhile{false}, back{false};
  std::thread other([&] {
    while (server.Questions() == 0 && !back) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    plat::Hold hold(ai().BDHold);
    heldMeanwhile = !back;
  });
  DoCellKeyword(ai(), kLookedUpCell);
  back = true;
  other.join();

  EXPECT_GT(server.Questions(), 0);
  EXPECT_TRUE(heldMeanwhile);
  EXPECT_TRUE(Scrolled("KEY:        host look-up stopped at its time limit of 1500 ms: silent.test"));
  EXPECT_GT(ai().log.Pass, passes);  // the main cycle ran meanwhile
  {
    plat::Hold hold(ai().BDHold);
    ASSERT_TRUE(ReadCell(ai(), kLookedUpCell));
    EXPECT_EQ(ai().bd.NNExpandedFields.Translation8.Str(), "");
  }

  // The look-up given up still waits for the server; look-ups left waiting
  // pile up no further than the cap: the one past it finds nothing at once.
  plat::Sockets& sockets = ai().os.sockets;
  std::vector<std::unique_ptr<plat::HostLookUp>> waiting;
  for (int i = 1; i < plat::PosixSockets::kLookUpsMax; ++i) waiting.push_back(sockets.StartLookUp("silent.test"));
  for (const auto& lookUp : waiting) EXPECT_FALSE(lookUp->Ended(0));
  const auto past = sockets.StartLookUp("silent.test");
  EXPECT_TRUE(past->Ended(0));
  EXPECT_EQ(past->Address(), "");
}

}  // namespace
