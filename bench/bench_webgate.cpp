// Static pages a second from the real webgate and, in the same run on the
// same file, from Python's http.server: with one client and with sixteen at
// once; then the time of one visitor's page while 200 silent connections and
// a client sending a byte every 90 ms are open. Each row carries the load of
// the machine when it ran ("load1"), since other builds may share it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "benchmark/benchmark.h"
#include "common/common.h"
#include "testing/programs.h"
#include "testing/temp_folder.h"

namespace {

constexpr int kRequestsPerClient = 50;

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  ::close(fd);
  return -1;
}

// One request for the page; the bytes that came back before the close.
size_t Fetch(int port) {
  const int fd = Connect(port);
  if (fd < 0) return 0;
  timeval tv{30, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  const std::string request = "GET /main.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  size_t got = 0;
  char buf[16384];
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got += static_cast<size_t>(n);
  ::close(fd);
  return got;
}

double Load() {
  double load = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

// A server on a port the system picks serving "main.html" of a start folder
// of its own: the real webgate, or Python's http.server on the same file.
class PageServer {
 public:
  explicit PageServer(bool python) {
    common::WriteFileBytes(folder_.Path("htdocs/main.html"), Page());
    if (python) {
      pid_ = ::fork();
      if (pid_ == 0) {
        std::freopen("/dev/null", "w", stderr);  // its line per request
        const std::string docs = folder_.path + "htdocs";
        ::execlp("python3", "python3", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory",
                 docs.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
    } else {
      std::filesystem::copy_file(WEBGATE_PROGRAM, folder_.path + "webgate");
      common::WriteLines(folder_.path + "webgateINI.ini",
                         {"port: 0", "file: main.html", "debug: 0",
                          "servername: webgate bench " + std::to_string(::getpid())});
      pid_ = testkit::StartOffscreen(folder_.path, folder_.path + "webgate", {}, testkit::RuntimeFolder(folder_.path));
    }
    // Up once it listens and serves the page (a bench may wait by the clock).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid_ > 0 && !(up_ = (port_ = testkit::ListeningPort(pid_)) > 0 && Fetch(port_) > Page().size()) &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~PageServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  bool up() const { return up_; }
  int port() const { return port_; }
  static std::string Page() { return "<html><body>" + std::string(2000, 'p') + "</body></html>"; }

 private:
  TempFolder folder_{"webgate-bench", {"htdocs"}};
  int port_ = 0;
  pid_t pid_ = -1;
  bool up_ = false;
};

// range(0): 0 webgate, 1 Python; range(1): clients at once.
void BM_StaticPages(benchmark::State& state) {
  PageServer server(state.range(0) == 1);
  if (!server.up()) {
    state.SkipWithError("the server did not start");
    return;
  }
  const int clients = static_cast<int>(state.range(1));
  std::atomic<long long> failed{0};
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&] {
        for (int r = 0; r < kRequestsPerClient; ++r)
          if (Fetch(server.port()) <= PageServer::Page().size()) ++failed;
      });
    for (auto& t : threads) t.join();
  }
  state.SetItemsProcessed(state.iterations() * clients * kRequestsPerClient);
  state.counters["failed"] = static_cast<double>(failed);
  state.counters["load1"] = Load();
  state.SetLabel(state.range(0) == 1 ? "python3 -m http.server" : "webgate");
}
BENCHMARK(BM_StaticPages)
    ->ArgsProduct({{0, 1}, {1, 16}})
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One visitor's page while 200 connections say nothing and one sends a
// byte every 90 ms; the time per iteration is that page's time.
void BM_PageBesideSilentAndSlowClients(benchmark::State& state) {
  PageServer server(state.range(0) == 1);
  if (!server.up()) {
    state.SkipWithError("the server did not start");
    return;
  }
  std::vector<int> silent;
  for (int i = 0; i < 200; ++i) silent.push_back(Connect(server.port()));
  std::atomic<bool> stop{false};
  std::thread slow([&] {
    const int fd = Connect(server.port());
    const std::string request = "GET /main.html HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Long: " + std::string(4000, 'l');
    for (size_t i = 0; !stop && i < request.size(); ++i) {
      ::send(fd, &request[i], 1, MSG_NOSIGNAL);
      ::usleep(90000);
    }
    ::close(fd);
  });
  long long failed = 0;
  for (auto _ : state)
    if (Fetch(server.port()) <= PageServer::Page().size()) ++failed;
  stop = true;
  slow.join();
  for (int fd : silent) ::close(fd);
  state.counters["failed"] = static_cast<double>(failed);
  state.counters["load1"] = Load();
  state.SetLabel(state.range(0) == 1 ? "python3 -m http.server" : "webgate");
}
BENCHMARK(BM_PageBesideSilentAndSlowClients)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(50)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
