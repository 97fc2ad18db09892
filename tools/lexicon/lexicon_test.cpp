// lexicon on WordNet as Debian installs it (package wordnet-base): its pages,
// its answers to hostile requests, its server and the program the Ai keeps.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "platform/posix/program_service.h"
#include "testing/wait_for.h"
#include "tools/lexicon/pages.h"
#include "tools/lexicon/server.h"
#include "tools/lexicon/wordnet.h"

namespace {

constexpr const char* kWordNet = "/usr/share/wordnet";

// Each test reads the dictionary anew: a load takes milliseconds.
class Dictionary {
 public:
  Dictionary() {
    std::string error;
    EXPECT_TRUE(wn_.Load(kWordNet, error)) << error;
  }
  operator const lexicon::WordNet&() const { return wn_; }

 private:
  lexicon::WordNet wn_;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Blank lines are dropped, so in LineAfter the next line is the next one that holds text.
std::vector<std::string> Lines(const std::string& page) {
  std::vector<std::string> out;
  for (const std::string& line : common::Split(page, '\n'))
    if (!line.empty()) out.push_back(line);
  return out;
}

// The line after the first that holds `what`; "" when none.
std::string LineAfter(const std::string& page, const std::string& what) {
  const std::vector<std::string> lines = Lines(page);
  // Stops one short of the last line, so lines[i + 1] exists; a match on the last line alone gives
  // "", as does an empty page.
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (common::Contains(lines[i], what)) return lines[i + 1];
  return "";
}

// Gives a blocking socket the caller must close, or -1. It succeeds as soon as the listening
// socket's queue takes the connection, even before the server accepts it.
int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void SendAll(int fd, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // would end the whole test run.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the server may close on a request it refuses
    sent += static_cast<size_t>(n);
  }
}

// Everything the server sends until it closes.
std::string ReadToClose(int fd) {
  std::string got;
  // Each try waits at most 10 ms and takes at most 4096 bytes, so WaitFor can give up on a server
  // that never closes. End of stream (0) and an error (-1) both finish the wait, and what came
  // before is kept.
  EXPECT_TRUE(testkit::WaitFor([&] {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) return false;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
    return n <= 0;
  }));
  close(fd);
  return got;
}

// The target goes into the request line unchanged, so a blank in it must come as + or %20. A
// failed connection gives "".
std::string Get(int port, const std::string& target) {
  const int fd = Connect(port);
  if (fd < 0) return "";
  SendAll(fd, "GET " + target + " HTTP/1.1\r\nHost: dictionary.localhost\r\n\r\n");
  return ReadToClose(fd);
}

// Serves the loaded dictionary on a port of its own, on a thread, until the
// object goes.
class ServerThread {
 public:
  ServerThread() : listen_(lexicon::ListenOnLoopback(0)) {
    EXPECT_EQ(pipe2(end_, O_CLOEXEC), 0);
    // Started last, because Serve uses the dictionary, the socket and the pipe's read end from its
    // first moment.
    thread_ = std::thread([this] { lexicon::Serve(wn_, listen_, end_[0]); });
  }
  // Closing the write end raises a hangup on end_[0], which makes Serve leave its loop. The join
  // comes before the other closes, since the thread polls those descriptors until it returns.
  ~ServerThread() {
    close(end_[1]);
    thread_.join();
    close(end_[0]);
    close(listen_);
  }
  int Port() const { return lexicon::PortOf(listen_); }

 private:
  Dictionary wn_;
  int listen_;
  int end_[2] = {-1, -1};
  std::thread thread_;
};

TEST(Lexicon, LookUpPageGivesTheClassTheLemmaAndTheFirstGloss) {
  const Dictionary dictionary;
  struct Case {
    const char* word;
    const char* matching;  // the line that holds the word and "1."
    const char* lemma;
    const char* gloss;     // the start of the next line
  };
  // The rows cover regular and irregular plurals, a past tense, four classes and a capital. The
  // word shows as typed, the lemma as the dictionary has it: "Run" gives "Run1. verb" but "found
  // as run".
  const Case cases[] = {
      {"okapi", "<p>okapi1. noun</p>", "okapi", "<p>similar to the giraffe but smaller"},
      {"zebras", "<p>zebras1. noun</p>", "zebra", "<p>any of several fleet black and white striped African equines"},
      {"ran", "<p>ran1. verb</p>", "run", "<p>move fast by using one's feet, with one foot off the ground"},
      {"happy", "<p>happy1. adjective</p>", "happy", "<p>enjoying or showing or marked by joy or pleasure"},
      {"quickly", "<p>quickly1. adverb</p>", "quickly", "<p>with rapid movements"},
      {"Run", "<p>Run1. verb</p>", "run", "<p>move fast"},  // the most used class of the word first
      {"mice", "<p>mice1. noun</p>", "mouse", "<p>any of numerous small rodents"},
  };
  for (const Case& c : cases) {
    const std::string page = lexicon::LookUpPage(dictionary, c.word);
    EXPECT_TRUE(common::Contains(page, c.matching)) << c.word << "\n" << page.substr(0, 600);
    EXPECT_TRUE(common::Contains(page, std::string("<p>found as ") + c.lemma + "</p>")) << c.word;
    const std::string gloss = LineAfter(page, c.matching);
    EXPECT_TRUE(gloss.starts_with(c.gloss)) << c.word << ": " << gloss;
    // The extraction drops hyphens and semicolons: none stands in a gloss.
    EXPECT_EQ(gloss.find_first_of("-;"), std::string::npos) << c.word << ": " << gloss;
    // Only the first sense is numbered with the word before it.
    EXPECT_EQ(Count(page, std::string(c.word) + "1."), 1u) << c.word;
  }
}

TEST(Lexicon, AWordItLacksGetsAPageWithoutTheSearchText) {
  const Dictionary dictionary;
  // The length 6 keeps the bytes after the zero; built from a plain literal the string would end
  // at "ok".
  const std::string words[] = {"qwzxvb", "okapi1.", "<b>okapi</b>", std::string("ok\0api", 6), "caf\xe9",
                               "\x81\x8d\x90", std::string(300, 'z'), "a1.b"};
  for (const std::string& w : words) {
    const std::string page = lexicon::LookUpPage(dictionary, w);
    // Both sides are lowered because the extraction works on lower-cased pieces. The heading still
    // echoes the word, so for "okapi1." the text that must be missing is "okapi1.1.".
    EXPECT_FALSE(common::Contains(common::Lower(page), common::Lower(w) + "1.")) << w;
    EXPECT_TRUE(common::Contains(page, "No entry")) << w;
    EXPECT_LT(page.size(), 1000u) << w;
    EXPECT_FALSE(common::Contains(page, "<b>")) << w;
  }
}

TEST(Lexicon, SearchPageAnswersWithTheGlossThatHoldsMostOfTheWords) {
  const Dictionary dictionary;
  const std::string page = lexicon::SearchPage(dictionary, "striped african equine");
  EXPECT_TRUE(common::Contains(page, "<p>answers about striped african equine</p>")) << page;
  const std::string best = LineAfter(page, "answers about");
  // The gloss says "equines", not "equine": SearchPage also looks for each word with an s added,
  // so all three words count as held.
  EXPECT_TRUE(best.starts_with("<p>zebra, any of several fleet black and white striped African equines")) << best;
  // A pattern key's words as RAS sends them, joined by "+" and decoded.
  EXPECT_TRUE(common::Contains(LineAfter(lexicon::SearchPage(dictionary, "capital france"), "answers about"),
                               "France"))
      << lexicon::SearchPage(dictionary, "capital france");
  // An unknown word, an empty query, common words and bytes that QueryWords drops each lead to the
  // no-results page.
  for (const char* none : {"qwzxvb", "", "what is the", "\x81\x90"})
    EXPECT_FALSE(common::Contains(lexicon::SearchPage(dictionary, none), "answers about")) << none;
}

TEST(Lexicon, EveryRequestGetsABoundedAnswer) {
  const Dictionary dictionary;
  struct Case {
    std::string head;
    const char* status;
  };
  // Makes a head longer than kRequestMax. Answer has no length limit of its own, as the server
  // applies it before the call, so 200 is expected here.
  const std::string big(lexicon::kRequestMax, 'a');
  // A zero byte passes as %00, since control characters are looked for in the raw request line,
  // before decoding; a raw one is refused. The length 48 carries that literal past its zero to the
  // end of the first line, which is all Answer reads.
  const Case cases[] = {
      {"GET /developer/SQL/search.pl?w=okapi HTTP/1.1\r\n\r\n", "200 OK"},
      {"GET /web?q=striped+equine HTTP/1.0\r\n\r\n", "200 OK"},
      {"GET /developer/SQL/search.pl?w=ok%00api HTTP/1.1\r\n\r\n", "200 OK"},
      {"GET /developer/SQL/search.pl?w=%81%FF%E9%zz% HTTP/1.1\r\n\r\n", "200 OK"},
      {"GET /developer/SQL/search.pl?w=" + big + " HTTP/1.1\r\n\r\n", "200 OK"},
      {std::string("GET /developer/SQL/search.pl?w=ok\0api HTTP/1.1\r\n\r\n", 48), "400 Bad Request"},
      {"GET /developer/SQL/search.pl HTTP/1.1\r\n\r\n", "400 Bad Request"},
      {"GET /web?w=okapi HTTP/1.1\r\n\r\n", "400 Bad Request"},
      {"GET developer HTTP/1.1\r\n\r\n", "400 Bad Request"},
      {"GET /web?q=a HTTP/2\r\n\r\n", "400 Bad Request"},
      {"\r\n\r\n", "400 Bad Request"},
      {"POST /web?q=a HTTP/1.1\r\n\r\n", "405 Method Not Allowed"},
      {"GET /etc/passwd HTTP/1.1\r\n\r\n", "404 Not Found"},
  };
  for (const Case& c : cases) {
    const std::string answer = lexicon::Answer(dictionary, c.head);
    EXPECT_TRUE(answer.starts_with(std::string("HTTP/1.1 ") + c.status + "\r\n")) << c.head.substr(0, 80);
    EXPECT_LT(answer.size(), 16000u) << c.head.substr(0, 80);
  }
  EXPECT_FALSE(common::Contains(lexicon::Answer(dictionary, "HEAD /web?q=zebra HTTP/1.1\r\n\r\n"), "<html>"));
}

TEST(Lexicon, ServesEachVisitorOnItsOwnAndRefusesAnOverlongRequest) {
  ServerThread server;
  // A visitor that has sent half a request holds no other back.
  const int slow = Connect(server.Port());
  ASSERT_GE(slow, 0);
  // No blank line yet, so the server keeps this visitor in its reading state while it serves the
  // next one.
  SendAll(slow, "GET /developer/SQL/search.pl?w=zeb");
  EXPECT_TRUE(common::Contains(Get(server.Port(), "/developer/SQL/search.pl?w=okapi"), "okapi1. noun"));
  SendAll(slow, "ras HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(common::Contains(ReadToClose(slow), "zebras1. noun"));
  // A megabyte of query: a 400, and the connection closed.
  const int big = Connect(server.Port());
  ASSERT_GE(big, 0);
  // The server stops reading once it holds more than kRequestMax bytes and closes after its
  // answer, so SendAll may return with part of the megabyte unsent.
  SendAll(big, "GET /web?q=" + std::string(1 << 20, 'x'));
  EXPECT_TRUE(ReadToClose(big).starts_with("HTTP/1.1 400 Bad Request\r\n"));
  // A visitor that goes without a word costs nothing.
  close(Connect(server.Port()));
  EXPECT_TRUE(common::Contains(Get(server.Port(), "/web?q=okapi"), "answers about okapi"));
}

// The descriptor numbers come from ProgramService's own constants, so the two sides cannot drift
// apart. Another folder makes the load fail on purpose.
std::vector<std::string> ServiceArguments(const std::string& data = kWordNet) {
  return {"--data", data, "--listen-fd", std::to_string(plat::ProgramService::kListenFd), "--parent-fd",
          std::to_string(plat::ProgramService::kParentFd)};
}

TEST(ProgramService, KeepsItsPortWhenTheProgramIsKilledAndStartedAgain) {
  plat::ProgramService service(LEXICON_PROGRAM, ServiceArguments());
  plat::ProgramService other(LEXICON_PROGRAM, ServiceArguments());
  const int port = service.Port();
  ASSERT_GT(port, 0);
  ASSERT_GT(other.Port(), 0);
  EXPECT_NE(other.Port(), port);
  // A request made while the program still loads waits for it.
  EXPECT_TRUE(common::Contains(Get(port, "/developer/SQL/search.pl?w=okapi"), "okapi1. noun"));
  const pid_t first = service.Pid();
  ASSERT_GT(first, 0);
  kill(first, SIGKILL);
  // The three conditions together mean a new process behind the old port; a different Pid alone
  // could also be the state between two runs.
  ASSERT_TRUE(testkit::WaitFor([&] { return service.Port() == port && service.Pid() > 0 && service.Pid() != first; }));
  EXPECT_TRUE(common::Contains(Get(port, "/web?q=okapi"), "answers about okapi"));
  const pid_t second = service.Pid();
  service.Stop();
  // Signal 0 sends nothing and only asks whether the process exists. An ended child that nobody
  // has waited for still exists, so a failure here shows it was reaped.
  EXPECT_NE(kill(second, 0), 0);  // ended and reaped
  EXPECT_TRUE(common::Contains(Get(other.Port(), "/developer/SQL/search.pl?w=ran"), "ran1. verb"));
}

TEST(ProgramService, NoPortWithoutTheProgramOrItsData) {
  plat::ProgramService missing("/nonexistent/lexicon", ServiceArguments());
  EXPECT_EQ(missing.Port(), 0);
  plat::ProgramService noData(LEXICON_PROGRAM, ServiceArguments("/nonexistent"));
  EXPECT_GT(noData.Port(), 0);
  // The program ends with its "cannot serve" code, and is not started again.
  EXPECT_TRUE(testkit::WaitFor([&] { return noData.Port() == 0; }));
}

TEST(Lexicon, ProgramEndsWhenTheAisPipeCloses) {
  const int listenFd = lexicon::ListenOnLoopback(0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Copies first: the socket may itself be descriptor 3, closed at the exec.
    const int listenCopy = fcntl(listenFd, F_DUPFD, 10), pipeCopy = fcntl(pipeFds[0], F_DUPFD, 10);
    dup2(listenCopy, 3);
    dup2(pipeCopy, 4);
    // Without this the child would itself hold a write end of the pipe, and the test's close below
    // would never show as a hangup.
    close(pipeFds[1]);
    execl(LEXICON_PROGRAM, LEXICON_PROGRAM, "--listen-fd", "3", "--parent-fd", "4", nullptr);
    // Reached only when execl fails. _exit skips the test program's exit handlers, and 127 fails
    // the status check below.
    _exit(127);
  }
  close(pipeFds[0]);
  EXPECT_TRUE(common::Contains(Get(lexicon::PortOf(listenFd), "/web?q=zebra"), "answers about zebra"));
  // Closes the last write end, so poll in Serve reports endFd, Serve returns true and main ends
  // with 0.
  close(pipeFds[1]);
  int status = -1;
  // WNOHANG keeps waitpid from blocking, so a program that never ends fails the test instead of
  // hanging it.
  EXPECT_TRUE(testkit::WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(listenFd);
}

}  // namespace
