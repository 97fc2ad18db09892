// fetcher against a small HTTP server on 127.0.0.1 and file:// URLs.
#include "tools/fetcher/fetcher.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/common.h"
#include "testing/programs.h"
#include "tools/tool_testing.h"

namespace fs = std::filesystem;
using tooltest::Read;

namespace {

// python3's http.server serving one folder on a free port of 127.0.0.1.
class HttpServer {
 public:
  // The server picks a free port itself and prints it, so the constructor blocks on that first
  // line; once it is read, the port is bound and no pause is needed. The -u keeps python from
  // holding the line back in its buffer.
  explicit HttpServer(const std::string& folder) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::execlp("python3", "python3", "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
               "--directory", folder.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    // "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ..."
    std::FILE* in = ::fdopen(out[0], "r");
    char line[256];
    // If python3 can't be run, the child exits, the pipe ends and fgets gives null; the port then
    // stays 0, which SetUp checks.
    if (std::fgets(line, sizeof line, in)) {
      const char* at = std::strstr(line, " port ");
      // Skips the six characters of " port "; atoi stops at the space behind the number.
      if (at) port_ = std::atoi(at + 6);
    }
    // The server logs its requests to standard error, so it can go on without this pipe.
    std::fclose(in);
  }
  ~HttpServer() {
    // The guard matters: pid_ is -1 when no child was made, and kill with -1 would signal every
    // process this user may reach.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

void Write(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(common::WriteFileBytes(path, bytes));
}

// Bytes that a text conversion would spoil.
std::string Payload() {
  std::string bytes;
  // As 7 is odd, each run of 256 steps gives every byte value once, zero, CR and LF among them.
  // The size, 100004 bytes, is also well above the file size limit set in a later test.
  for (int i = 0; i < 100000; ++i) bytes += static_cast<char>((i * 7) % 256);
  return bytes + "\r\n\n\r";
}

class Fetcher : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(served.path + "sub");
    Write(served.path + "file.bin", Payload());
    ASSERT_GT(server.Port(), 0) << "the HTTP server did not start";
  }
  void Info(const std::string& local, const std::string& url) {
    Write(start.path + fetcher::kInfoFile, local + "\r\n" + url + "\r\n");
  }
  std::string Output() { return Read(start.path + fetcher::kOutputFile); }
  // RunFetcher resets the state first, so one state serves several runs in a test.
  void Run() { fetcher::RunFetcher(state, start.path, fetcher::DownloadToFile); }

  // Declared before the server, which needs the folder's path when it is built and is stopped
  // before the folder goes.
  tooltest::TempFolder served{"fetcher"}, start{"fetcher"};
  HttpServer server{served.path};
  fetcher::FetcherState state;
};

TEST_F(Fetcher, TheInformationFileDecidesWhetherADownloadIsTried) {
  EXPECT_TRUE(common::FileExists(served.path + "file.bin"));
  // Without the information file both names stay empty, so all three errors come at once.
  Run();
  EXPECT_EQ(Output(),
            "error 1, unable to read file: fetcher_info.txt\r\n"
            "error 2, no local filename\r\n"
            "error 3, no online filename\r\n");

  const std::string target = start.path + "target.bin";
  Info(target, "");
  Run();
  EXPECT_EQ(Output(), "error 3, no online filename\r\n");
  Info("", server.Url("file.bin"));
  Run();
  EXPECT_EQ(Output(), "error 2, no local filename\r\n");
  EXPECT_FALSE(common::FileExists(target));
  // The information file is left as it was.
  EXPECT_EQ(Read(start.path + fetcher::kInfoFile), "\r\n" + server.Url("file.bin") + "\r\n");
}

TEST_F(Fetcher, ADownloadBringsTheExactBytes) {
  struct Case {
    std::string name, url;
  };
  const std::vector<Case> cases = {
      {"http", server.Url("file.bin")},
      {"file URL", "file://" + served.path + "file.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = start.path + "got-" + c.name;
    // The old content must be gone afterwards, so the download has to replace the file and not add
    // to it.
    Write(target, "what was there");
    Info(target, c.url);
    Run();
    EXPECT_EQ(Output(), "download OK\r\n");
    EXPECT_EQ(Read(target), Payload());
  }
  // A redirect is followed: the folder's address without its "/".
  Info(start.path + "listing.html", server.Url("sub"));
  // The server answers "sub" with a redirect to "sub/", whose page is the listing; saving the
  // redirect's own answer would fail the search below.
  Run();
  EXPECT_EQ(Output(), "download OK\r\n");
  EXPECT_NE(Read(start.path + "listing.html").find("Directory listing"), std::string::npos);
}

TEST_F(Fetcher, AFailedDownloadLeavesTheTargetAsItWas) {
  const testkit::RefusingPort nobody;
  ASSERT_GT(nobody.Port(), 0);
  const std::vector<std::string> urls = {
      server.Url("missing.bin"),  // 404
      "http://127.0.0.1:" + std::to_string(nobody.Port()) + "/file.bin",
      "file://" + served.path + "missing.bin",
      "gopher://127.0.0.1/",  // a scheme it does not speak
  };
  const std::string target = start.path + "target.bin";
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    Write(target, "the old file");
    Info(target, url);
    Run();
    EXPECT_EQ(Output(), "error 4, problem downloading file\r\n");
    EXPECT_EQ(Read(target), "the old file");
    // The three entries are the information file, the output file and the target; a fourth would
    // be a leftover of the download.
    EXPECT_EQ(std::distance(fs::directory_iterator(start.path), {}), 3) << "a temporary file stayed";
  }
  // A target in a folder that does not exist.
  Info(start.path + "none/target.bin", server.Url("file.bin"));
  Run();
  // Error 4 and not 5: the download itself reports the failure, so the check for the created file
  // is never reached.
  EXPECT_EQ(Output(), "error 4, problem downloading file\r\n");
}

TEST_F(Fetcher, AWriteThatFailsKeepsTheOldTarget) {
  const std::string target = start.path + "target.bin";
  Write(target, "the old file");
  Info(target, server.Url("file.bin"));
  // A file size limit makes the writes fail as on a full disk; the status
  // file is small enough to pass.
  const pid_t child = ::fork();
  // The limit is set in a child because it would otherwise bind the whole test program. The child
  // ends with _exit and never returns into the test, where ~HttpServer would stop the parent's
  // server.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // 10000 bytes are less than the payload's 100004. With SIGXFSZ ignored, a write past the limit
    // returns an error instead of ending the process.
    rlimit limit{10000, 10000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    fetcher::FetcherState mine;
    fetcher::RunFetcher(mine, start.path, fetcher::DownloadToFile);
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(Output(), "error 4, problem downloading file\r\n");
  EXPECT_EQ(Read(target), "the old file");
}

// The program itself in a start folder of its own, run from the current
// folder `from` (the start folder, as mindcore starts it, when empty).
int RunProgram(const std::string& folder, const std::string& from = "") {
  const pid_t child = ::fork();
  if (child == 0) {
    // 126 and 127 tell a failed chdir or exec from the program's own exit code. The folder must be
    // absolute and end in "/", since the program's path is put together from it and used after the
    // chdir.
    if (::chdir((from.empty() ? folder : from).c_str()) != 0) ::_exit(126);
    const std::string program = folder + "fetcher";
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Fetcher, TheProgramDownloadsInItsStartFolderAndEndsWithZero) {
  fs::copy_file(FETCHER_PROGRAM, start.path + "fetcher");
  // The exit code is 0 even though the run reports an error: the outcome stands only in the output
  // file.
  EXPECT_EQ(RunProgram(start.path), 0);
  EXPECT_EQ(Output().substr(0, 7), "error 1");

  fs::create_directory(start.path + "data");
  // Relative to the program's folder, from whatever folder it is run.
  Info("data\\page.bin", server.Url("file.bin"));
  EXPECT_EQ(RunProgram(start.path, start.path + "data"), 0);
  EXPECT_EQ(Output(), "download OK\r\n");
  EXPECT_EQ(Read(start.path + "data/page.bin"), Payload());
  // Had the target been taken relative to the current folder, "data", the file would have been
  // looked for in data/data.
  EXPECT_FALSE(fs::exists(start.path + "data/data"));

  Info("data/page.bin", server.Url("missing.bin"));
  EXPECT_EQ(RunProgram(start.path), 0);
  EXPECT_EQ(Output(), "error 4, problem downloading file\r\n");
}

}  // namespace
