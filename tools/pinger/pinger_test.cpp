// pinger with a scripted ICMP echo, and the real program on loopback, in a
// network namespace of its own and as an unprivileged user.
#include "tools/pinger/pinger.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

#include "common/common.h"
#include "platform/memory/memory_icmp.h"
#include "tools/tool_testing.h"
#include "testing/wait_for.h"

namespace fs = std::filesystem;
using tooltest::Read;

namespace {

// A start folder with its "data" folder.
struct StartFolder : tooltest::TempFolder {
  // The path ends in a slash, so names are appended to it directly. The folder "data" has to exist
  // before a test writes the information file into it.
  StartFolder() : TempFolder("pinger") { fs::create_directory(path + "data"); }
};

// Besides the known codes, the table tries numbers just outside them: 1 and 11000 on either side
// of the gap after 0, and 11019 just after 11018. The -1 is what PingAddress returns when no echo
// was made.
TEST(IcmpStatusText, EveryStatusHasItsText) {
  const std::vector<std::pair<int, const char*>> table = {
      {0, "Success!"},
      {11001, "Buffer Too Small"},
      {11002, "Destination Net Unreachable"},
      {11003, "Destination Host Unreachable"},
      {11004, "Destination Protocol Unreachable"},
      {11005, "Destination Port Unreachable"},
      {11006, "No Resources"},
      {11007, "Bad Option"},
      {11008, "Hardware Error"},
      {11009, "Packet Too Big"},
      {11010, "Request Timed Out"},
      {11011, "Bad Request"},
      {11012, "Bad Route"},
      {11013, "TimeToLive Expired Transit"},
      {11014, "TimeToLive Expired Reassembly"},
      {11015, "Parameter Problem"},
      {11016, "Source Quench"},
      {11017, "Option Too Big"},
      {11018, "Bad Destination"},
      {11032, "Negotiating IPSEC"},
      {11050, "General Failure"},
      {-1, "Unknown Response"},
      {1, "Unknown Response"},
      {11019, "Unknown Response"},
      {11000, "Unknown Response"},
  };
  // The text is a std::string on one side, so the characters are compared and not the pointers.
  for (const auto& [status, text] : table) EXPECT_EQ(pinger::IcmpStatusText(status), text) << status;
}

// Runs RunPinger inside the test process, with the echo scripted through icmp and the message
// boxes collected in a list instead of shown.
class Pinger : public ::testing::Test {
 protected:
  // A failed ASSERT_TRUE leaves only this helper, not the test that called it. The second line is
  // taken from result at the time of the call, so a test that changes result must do so before
  // calling Info.
  void Info(const std::string& address) {
    ASSERT_TRUE(common::WriteLines(start.path + "data/PingInformation.txt", {address, result}));
  }
  void Run() {
    // Each box is kept as "title|text", the form in which the tests compare them.
    pinger::RunPinger(state, start.path, icmp,
                      [&](const std::string& text, const std::string& title) { boxes.push_back(title + "|" + text); });
  }

  // Declared before result, whose initial value is built from start.path.
  StartFolder start;
  std::string result = start.path + "result.txt";
  plat::MemoryIcmp icmp;
  pinger::PingerState state;
  std::vector<std::string> boxes;
};

TEST_F(Pinger, TheResultLineTellsWhatTheEchoMet) {
  struct Case {
    const char* name;
    std::string address;
    std::vector<plat::EchoReply> answers;  // none: silence
    std::string line;
    // The number of echoes expected: 0 where the address is refused before a handle is opened.
    size_t sent;
  };
  // An answer is status, then time: {11003, 12} must come out as code 11003, its text and "12 ms".
  // The two refused addresses have a good answer waiting, so a line with "Success!" would show
  // that an echo was made after all.
  const std::vector<Case> cases = {
      {"a reply", "192.0.2.7", {{0, 3}},
       "Pinging Address: 192.0.2.7, Raw ICMP code: 0, Ping Response Message : Success!, Time: 3 ms", 1},
      {"silence", "192.0.2.7", {},
       "Pinging Address: 192.0.2.7, Raw ICMP code: 11010, Ping Response Message : Request Timed Out, Time: 0 ms", 1},
      {"host unreachable", "192.0.2.7", {{11003, 12}},
       "Pinging Address: 192.0.2.7, Raw ICMP code: 11003, Ping Response Message : Destination Host "
       "Unreachable, Time: 12 ms",
       1},
      {"a host name", "localhost", {{0, 3}},
       "Pinging Address: localhost, Raw ICMP code: -1, Ping Response Message : Unknown Response, Time: 0 ms", 0},
      {"no address", "0.0.0.0", {{0, 3}},
       "Pinging Address: 0.0.0.0, Raw ICMP code: -1, Ping Response Message : Unknown Response, Time: 0 ms", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each case; otherwise requests and closed would still count the earlier
    // cases and requests[0] would be an old echo.
    icmp = plat::MemoryIcmp{};
    icmp.answers.assign(c.answers.begin(), c.answers.end());
    Info(c.address);
    Run();
    EXPECT_EQ(Read(result), c.line + "\r\n");
    // ASSERT, not EXPECT, because the lines below read requests[0], which must exist.
    ASSERT_EQ(icmp.requests.size(), c.sent);
    if (c.sent == 0) continue;
    // inet_addr gives network byte order, the same order in which PingAddress passes the address
    // on.
    EXPECT_EQ(icmp.requests[0].address, ::inet_addr("192.0.2.7"));
    EXPECT_EQ(icmp.requests[0].data, "Hello");
    EXPECT_EQ(icmp.requests[0].timeoutMs, 1000);
    EXPECT_EQ(icmp.closed, 1);
  }
  EXPECT_TRUE(boxes.empty());
}

// Info is not called, so the data folder is there but the information file is not. One box is
// expected, and the run still pings and writes its line.
TEST_F(Pinger, WithoutTheInformationFileItSaysSoAndTakesTheDefaults) {
  icmp.answers.push_back({0, 1});
  Run();
  EXPECT_EQ(boxes, std::vector<std::string>{"error...pinger.exe...|problem opening the information file"});
  ASSERT_EQ(icmp.requests.size(), 1u);
  EXPECT_EQ(icmp.requests[0].address, ::inet_addr("127.0.0.1"));
  EXPECT_EQ(Read(start.path + "data/PingOutput.txt"),
            "Pinging Address: 127.0.0.1, Raw ICMP code: 0, Ping Response Message : Success!, Time: 1 ms\r\n");
}

TEST_F(Pinger, FailuresAreSaidInTheirBoxes) {
  Info("127.0.0.1");
  icmp.opens = false;
  Run();
  // PingAddress gives -1 after this box and RunPinger goes on, so the result line below is written
  // as well.
  EXPECT_EQ(boxes, std::vector<std::string>{"error...pinger03.exe...|Failure opening icmp handle"});
  EXPECT_EQ(Read(result),
            "Pinging Address: 127.0.0.1, Raw ICMP code: -1, Ping Response Message : Unknown Response, Time: 0 ms\r\n");

  // The list of boxes grows over runs of the same fixture, so the first run's box is removed
  // before the second.
  boxes.clear();
  icmp.opens = true;
  // The folder "none" is never made, so the result file cannot be created there.
  result = start.path + "none/result.txt";
  Info("127.0.0.1");
  Run();
  EXPECT_EQ(boxes, std::vector<std::string>{"error...pinger02.exe...|Problem creating output file"});
}

// ---- The program itself ------------------------------------------------------

struct Outcome {
  // Stays -1 when the program was ended by a signal or did not end in time.
  int exitCode = -1;
  std::string errors;
};

// Runs the command line with the start folder as the current folder; a run
// that does not end within 30 s is a failure (a box waiting for nobody).
Outcome RunCommand(const std::string& folder, std::vector<std::string> args) {
  // The folder must end in a slash. The file holds what the command wrote to standard error, which
  // includes the box texts when no desktop is there.
  const std::string errors = folder + "stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    // The child leaves with _exit so that it does not run the test process's exit handlers or
    // flush its copied output buffers a second time.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(fd, 2);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // execvp wants a list of writable strings closed by a null pointer. The pointers lead into
    // args, which must not change from here on.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  Outcome out;
  int status = 0;
  // WNOHANG makes each look return at once, so the wait can give up. The look that succeeds also
  // collects the child, and status is valid only after it.
  if (testkit::WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
    // An exit code exists only after a normal end.
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.errors = Read(errors);
    return out;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return out;
}

class PingerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program finds its data through its own folder, so a copy in the start folder makes it
    // work there and not where it was built.
    fs::copy_file(PINGER_PROGRAM, start.path + "pinger");
    program = start.path + "pinger";
  }
  void Info(const std::string& address) {
    // The backslash is deliberate: Output reads "data/out.txt", so the tests also cover the
    // separator rule of the information file.
    ASSERT_TRUE(common::WriteLines(start.path + "data/PingInformation.txt", {address, "data\\out.txt"}));
  }
  std::string Output() { return Read(start.path + "data/out.txt"); }

  StartFolder start;
  std::string program;
};

TEST_F(PingerProgram, LoopbackAnswers) {
  auto icmp = plat::MakeSocketIcmp();
  // Whether a user may open an ICMP socket depends on the system. The test tries it in its own
  // process first and skips if it cannot.
  if (!icmp->Open()) GTEST_SKIP() << "no ICMP socket for this user";
  icmp->Close();
  Info("127.0.0.1");
  const Outcome run = RunCommand(start.path, {program});
  EXPECT_EQ(run.exitCode, 0);
  // The time differs from run to run, so any digits will do; the rest must match to the final line
  // end.
  EXPECT_TRUE(std::regex_match(Output(), std::regex("Pinging Address: 127\\.0\\.0\\.1, Raw ICMP code: 0, Ping "
                                                    "Response Message : Success!, Time: \\d+ ms\r\n")))
      << Output();
}

TEST_F(PingerProgram, InANamespaceOfItsOwnAnAddressNobodyAnswersTimesOut) {
  // Only the namespace's loopback, with a route that leads nowhere: nothing
  // leaves the machine. The namespace also lets any user have a ping socket.
  fs::permissions(start.path, fs::perms::all);
  // The program also runs as user 65534 below, which must be able to create the result file here.
  fs::permissions(start.path + "data", fs::perms::all);
  // The steps are joined by "&&", so the program does not start unless all of them worked. The
  // group range covers 65534, and "exec" puts the program in the shell's place, so its exit code
  // is the one RunCommand sees.
  const std::string setUp =
      "ip link set lo up && ip route add 192.0.2.0/24 dev lo && "
      "echo '0 2147483647' > /proc/sys/net/ipv4/ping_group_range && exec ";
  const std::string unprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  struct Case {
    const char* name;
    std::string address, run;
    std::string code;
  };
  const std::vector<Case> cases = {
      {"raw socket", "192.0.2.2", program, "11010, Ping Response Message : Request Timed Out, Time: 0 ms"},
      {"ping socket", "192.0.2.2", unprivileged + program,
       "11010, Ping Response Message : Request Timed Out, Time: 0 ms"},
      {"ping socket on loopback", "127.0.0.1", unprivileged + program, "0, Ping Response Message : Success!, Time: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by the case before would otherwise pass for this one's result.
    fs::remove(start.path + "data/out.txt");
    Info(c.address);
    const Outcome run = RunCommand(start.path, {"unshare", "-n", "sh", "-c", setUp + c.run});
    // The program itself ends with 0, so another code together with no result file means that the
    // setup did not work. That skips the test instead of failing it.
    if (run.exitCode != 0 && !common::FileExists(start.path + "data/out.txt"))
      GTEST_SKIP() << "no network namespace here: " << run.errors;
    EXPECT_EQ(run.exitCode, 0);
    // rfind with position 0 tests only for a beginning, so the loopback case can leave its time
    // open.
    EXPECT_EQ(Output().rfind("Pinging Address: " + c.address + ", Raw ICMP code: " + c.code, 0), 0u) << Output();
  }
}

TEST_F(PingerProgram, WithoutAnIcmpHandleItSaysSoWithoutWaiting) {
  if (::geteuid() != 0) GTEST_SKIP() << "setpriv needs root";
  fs::permissions(start.path, fs::perms::all);
  fs::permissions(start.path + "data", fs::perms::all);
  Info("127.0.0.1");
  // The user is changed without the namespace and its wider group range. The offscreen platform
  // set by RunCommand sends the box to standard error as "title: text", which is searched for
  // below.
  const Outcome run = RunCommand(start.path, {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.errors.find("error...pinger03.exe...: Failure opening icmp handle"), std::string::npos) << run.errors;
  EXPECT_EQ(Output(),
            "Pinging Address: 127.0.0.1, Raw ICMP code: -1, Ping Response Message : Unknown Response, Time: 0 ms\r\n");
}

// Run from another folder, it still reads and writes in its own.
TEST_F(PingerProgram, TheResultFileIsInTheProgramFolderWhereverItRuns) {
  Info("127.0.0.1");
  // The current folder is "data" itself. A program that used it as its base would look for
  // "data/data", whose absence is checked at the end.
  const Outcome run = RunCommand(start.path + "data/", {program});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Output().rfind("Pinging Address: 127.0.0.1, Raw ICMP code:", 0), 0u) << run.errors;
  EXPECT_FALSE(fs::exists(start.path + "data/data")) << run.errors;
}

TEST_F(PingerProgram, WithoutTheInformationFileItWritesTheDefaultResultFile) {
  const Outcome run = RunCommand(start.path, {program});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.errors.find("error...pinger.exe...: problem opening the information file"), std::string::npos)
      << run.errors;
  // Only the beginning is compared, since the code depends on whether this user may ping.
  EXPECT_EQ(Read(start.path + "data/PingOutput.txt").rfind("Pinging Address: 127.0.0.1, Raw ICMP code:", 0), 0u);
}

}  // namespace
