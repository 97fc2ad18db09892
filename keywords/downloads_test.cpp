// Downloads against a small HTTP server on 127.0.0.1, the search download,
// the download answer, and the FTP upload against a small FTP server.
#include <string>
#include <vector>

#include "generators/generators.h"
#include "keywords/keywords.h"
#include "keywords/test_keywords.h"
#include "log/log.h"
#include "platform/downloads.h"
#include "testing/page_downloads.h"
#include "testing/tiny_servers.h"

namespace {

// Drives the download and FTP upload routines by direct calls and checks what they leave behind:
// files, result codes, status digits and log lines. The inputs go into fields of ai.kw or into
// cells, the routine runs to its end on the calling thread, and the checks follow at once. One
// switch decides who does the transfer: HandOnTo(&curl) sends it over the network to the small
// local servers, another object gives its own answer, and nullptr leaves it to the in-memory
// downloads with their preset result. The FTP tests build on this fixture and add their own server
// and the cell that describes an upload.
class Downloads : public KeywordsTest {
 protected:
  void SetUp() override {
    KeywordsTest::SetUp();
    // The base SetUp must come first, because this changes the downloads object of the Mind it has
    // set up. From here on a raw pointer to a fixture member is in use.
    t.mem.downloads.HandOnTo(&curl);
  }
  // Takes the pointer back before curl is destroyed with the fixture. It also covers the test that
  // hands on to a local object, which is already gone when this runs.
  void TearDown() override { t.mem.downloads.HandOnTo(nullptr); }
  std::string Read(const std::string& name) {
    std::string bytes;
    common::ReadFileBytes(t.Path(name), bytes);
    return bytes;
  }
  // DownLoadFile takes its address and target from these two fields, not from arguments. The call
  // returns after the transfer, so a test can read the result and the file straight away.
  void Get(const std::string& url, const std::string& file) {
    ai.kw.DownloadURL = url;
    ai.kw.DownloadFileName = file;
    DownLoadFile(ai);
  }
  plat::CurlDownloads curl;
  testkit::HttpServer http;
};

TEST_F(Downloads, AFileIsWrittenAndAFailureKeepsTheOldOne) {
  http.Serve("/page.htm", "<p>the page</p>");
  http.Redirect("/moved", "/page.htm");
  // The counter is compared with its value before the call. A redirected download makes two
  // requests but must raise it by one.
  const std::int32_t before = ai.shell.ProcessCounters[146];
  Get(http.Base() + "/moved", "text/page.htm");
  EXPECT_EQ(Read("text/page.htm"), "<p>the page</p>");
  EXPECT_EQ(ai.kw.DownloadResult, 0);
  EXPECT_EQ(ai.kw.DownloadThreadBusy, 0);
  EXPECT_EQ(ai.shell.ProcessCounters[146], before + 1);
  // The log names the address that was asked for, not the one the redirect led to.
  EXPECT_TRUE(WasLogged("GET:        downloading: " + http.Base() + "/moved"));
  EXPECT_TRUE(WasLogged("GET:        download finished...OK code: 0"));

  // A 404 and a refused port: an error code, the old file intact.
  int refusedPort = 0;
  {
    // This server lives just long enough to be given a port. When the block ends nothing listens
    // there, so a connect to that port is refused.
    testkit::HttpServer gone;
    refusedPort = gone.Port();
  }
  for (const std::string& url : {http.Base() + "/none", "http://127.0.0.1:" + std::to_string(refusedPort) + "/x"}) {
    // Without this, the error line of the first address would still be there to satisfy the check
    // for the second.
    ClearTraces();
    Get(url, "text/page.htm");
    EXPECT_NE(ai.kw.DownloadResult, 0) << url;
    EXPECT_TRUE(testkit::AnyHolds(Logged(), "GET:        download finished...ERROR code: ")) << url;
    EXPECT_EQ(Read("text/page.htm"), "<p>the page</p>") << url;
  }
}

// The cells name the Ai's own dictionary service by a host of its own; the
// download goes to the port the running service listens on.
TEST_F(Downloads, TheDictionaryHostGoesToThePortOfTheRunningService) {
  http.Serve("/web?q=zebra", "<p>answers about zebra</p>");
  // The service's port is set to that of the test server, so a page served there proves that the
  // host name was replaced.
  t.mem.dictionary.port = http.Port();
  Get("http://dictionary.localhost/web?q=zebra", "text/search.htm");
  EXPECT_EQ(Read("text/search.htm"), "<p>answers about zebra</p>");
  // The line keeps the address as the cell wrote it; the local port does not show.
  EXPECT_TRUE(WasLogged("GET:        downloading: http://dictionary.localhost/web?q=zebra"));

  const std::string port = std::to_string(http.Port());
  // Pairs of an address and what ServedAddress must make of it. The host matches in upper or lower
  // case, while the path keeps its case, as in "SQL". An address that ends after the host gets a
  // "/", but a query directly after the host follows the port without one.
  const std::pair<std::string, std::string> cases[] = {
      {"HTTP://Dictionary.LocalHost/developer/SQL/search.pl?w=a", "http://127.0.0.1:" + port + "/developer/SQL/search.pl?w=a"},
      {"http://dictionary.localhost", "http://127.0.0.1:" + port + "/"},
      {"http://dictionary.localhost?q=a", "http://127.0.0.1:" + port + "?q=a"},
      // Another host, a port of the address's own, another scheme: as they stand.
      {"http://dictionary.localhost.example.org/web", "http://dictionary.localhost.example.org/web"},
      {"http://dictionary.localhost:8080/web", "http://dictionary.localhost:8080/web"},
      {"https://dictionary.localhost/web", "https://dictionary.localhost/web"},
      {"http://example.org/dictionary.localhost/", "http://example.org/dictionary.localhost/"},
  };
  for (const auto& [address, served] : cases) EXPECT_EQ(ServedAddress(ai, address), served) << address;

  // A service that can't run: the download fails at once, nothing is asked.
  t.mem.dictionary.port = 0;
  // The page fetched earlier in this test is already in the list, so the check compares counts
  // instead of expecting an empty list.
  const size_t asked = http.Requests().size();
  ClearTraces();
  Get("http://dictionary.localhost/web?q=zebra", "text/search.htm");
  EXPECT_EQ(ai.kw.DownloadResult, plat::kNoDownloadCode);
  EXPECT_TRUE(WasLogged("GET:        the dictionary service is not running"));
  EXPECT_EQ(http.Requests().size(), asked);
  // With port 0 just the dictionary host fails; another host still passes through unchanged.
  EXPECT_EQ(ServedAddress(ai, "http://example.org/"), "http://example.org/");
}

// A transfer ended by its connect or stall limit has the time-out's code,
// but only the total limit has its line.
TEST_F(Downloads, OnlyTheTotalLimitSaysItStoppedTheDownload) {
  testkit::PageDownloads stalled;
  stalled.code = plat::kDownloadTimedOut;
  t.mem.downloads.HandOnTo(&stalled);
  Get("http://example.org/stalls", "text/page.htm");
  EXPECT_EQ(ai.kw.DownloadResult, plat::kDownloadTimedOut);
  EXPECT_TRUE(WasLogged("GET:        download finished...ERROR code: 28"));
  EXPECT_FALSE(testkit::AnyHolds(Logged(), "download stopped at its time limit"));
}

TEST_F(Downloads, TheSearchDownloadEncodesTheWordsIntoTheAddress) {
  http.Serve("/search?q=big%20cat&x=1", "found");
  EditCell(2060, [&](CellRecord& c) {
    c.Translation8 = http.Base() + "/search?q=";
    c.Translation9 = "text/results.htm";
    c.Translation10 = "&x=1";
  });
  ai.kw.DownloadCell = 2060;
  ai.kw.PatternSearchFlag = 1;
  // The space at the end is part of the case. "big cat " is trimmed to "big cat", its inner space
  // becomes %20, and the result goes between field 8 and field 10: "/search?q=" + "big%20cat" +
  // "&x=1".
  ai.engine.TempToPrint = "big cat ";
  FetcherControl(ai);
  EXPECT_EQ(http.Requests(), (std::vector<std::string>{"/search?q=big%20cat&x=1"}));
  EXPECT_EQ(Read("text/results.htm"), "found");  // a relative field 9 lands in the start folder
  EXPECT_EQ(ai.engine.SearchWords, "big cat");
  EXPECT_EQ(ai.kw.PatternSearchFlag, 0);
  EXPECT_EQ(ai.kw.DownloadState, 0);
  EXPECT_EQ(ai.kw.DownloadURL, http.Base() + "/search?q=big%20cat&x=1");
  // The file name is stored as a full path, although field 9 holds a relative one.
  EXPECT_EQ(ai.kw.DownloadFileName, t.Path("text/results.htm"));
  EXPECT_TRUE(WasLogged("PR:  STSE:  FetcherControl: " + http.Base() + "/search?q=big%20cat&x=1"));
  EXPECT_EQ(Cell(2060).Translation9, "text/results.htm");  // the cell itself is not written
}

TEST_F(Downloads, DownloadRequestWithoutAnAddressIsError7) {
  // A local path in place of a web address, together with an empty file name. The request is
  // refused before the downloads object is called, and both fields keep their values.
  ai.kw.DownloadURL = "text/local.htm";
  ai.kw.DownloadFileName = "";
  DownloadRequest(ai);
  EXPECT_TRUE(WasLogged("GET:        error 7 missing download information"));
  EXPECT_EQ(ai.kw.DownloadURL, "text/local.htm");
  EXPECT_EQ(ai.kw.DownloadFileName, "");
  EXPECT_TRUE(t.mem.downloads.Calls().empty());
}

TEST_F(Downloads, TheDownloadAnswerSaysTheLineWithTheWords) {
  EditCell(2060, [](CellRecord& c) { c.Translation9 = "text/answer.htm"; });
  ai.kw.DownloadCell = 2060;
  ASSERT_TRUE(common::WriteLines(t.Path("text/answer.htm"),
                                 {"first line", "the big dog", "a cat here", "big cat together", "big again"}));
  struct Case {
    std::string words, said;
  };
  // "cat" is in the third and fourth lines and the later one is said. "big cat" gives the fifth
  // line, which holds just "big", although the fourth holds both words. "zebra" is in none of
  // them, so the first line is said, and in "cat zebra" the unknown word does no harm.
  for (const Case& c : {Case{"cat", "big cat together"}, Case{"big cat", "big again"},
                        Case{"zebra", "first line"}, Case{"cat zebra", "big cat together"}}) {
    ai.engine.SearchWords = c.words;
    ClearTraces();
    SecondPartFetcherStart(ai);
    // Said with a capital and a full stop.
    const std::vector<std::string> said = TracesOf("SayPrint...from: SPFetcherRebuild, ToPrint: ");
    // An assertion, because back() on an empty vector is undefined.
    ASSERT_FALSE(said.empty()) << c.words;
    EXPECT_EQ(common::Lower(said.back()), c.said + ".") << c.words;
  }
  // A page never downloaded: the answer is empty.
  EditCell(2060, [](CellRecord& c) { c.Translation9 = "text/never.htm"; });
  ai.engine.SearchWords = "cat";
  ClearTraces();
  SecondPartFetcher(ai);
  EXPECT_TRUE(WasLogged("CON:        output empty, activating cell: 1744"));
}

TEST_F(Downloads, FileGetSortLeavesTheSortedFileUnderField9) {
  http.Serve("/words.txt", "One, two: three.\r\nfour five\r\n");
  ai.kw.SendToCreateAReply02 = "text/sorted.txt";
  ai.kw.KeywordF10 = http.Base() + "/words.txt";
  ai.kw.KeywordF11.clear();
  FileGetSort(ai);
  // The words come out in lower case, without punctuation and in their old order. Both line ends
  // have turned into spaces, which joins the two lines into one and leaves a space at the end.
  EXPECT_EQ(FileLines(t.Path("text/sorted.txt")), (std::vector<std::string>{"one two three four five "}));
  EXPECT_FALSE(common::FileExists(t.Path("text/sorted.txtxx")));
  EXPECT_TRUE(WasLogged("K:          FileGetSort output file: text/sorted.txt"));
}

// ---- FTP ---------------------------------------------------------------------------

class Ftp : public Downloads {
 protected:
  void SetUp() override {
    Downloads::SetUp();
    ASSERT_TRUE(common::MakeFolder(t.Path("served")));
    ASSERT_TRUE(common::WriteLines(t.Path("htdocs/answer.html"), {"<p>answer</p>"}));
  }
  // Describes one upload in a cell: password in field 7, user in 8, local file in 9, server and
  // port in 10, and the name on the server in 11. The same layout serves the keyword's cell and
  // the settings in cell 927.
  void FtpCell(std::int32_t n, const std::string& server, const std::string& local) {
    EditCell(n, [&](CellRecord& c) {
      c.Translation5 = "ftp";
      c.Translation7 = kPassword;
      c.Translation8 = "ai";
      c.Translation9 = local;
      c.Translation10 = server;
      c.Translation11 = "up.html";
    });
  }
  std::string Status() { return Cell(1502).InputCode.Str(); }
  std::string Server() { return "127.0.0.1:" + std::to_string(ftp.Port()); }
  static constexpr const char* kPassword = "s3cret-pw";
  // Built with the fixture, before SetUp has made the "served" folder. Its path can already be
  // formed here because the base class, which holds t, is constructed first.
  testkit::FtpServer ftp{t.Path("served"), "ai", kPassword};
};

TEST_F(Ftp, TheKeywordCellUploadsItsFile) {
  // The settings cell names a server that can't answer. The upload succeeds only if "ftp" in
  // CreateAReply makes it read KeywordCell instead.
  EditCell(927, [](CellRecord& c) { c.Translation10 = "never.example"; });
  FtpCell(kCell, Server(), "htdocs/answer.html");
  ai.kw.CreateAReply = "ftp";
  ai.kw.KeywordCell = kCell;
  FtpUpload(ai);
  EXPECT_EQ(Status(), "111100000");
  EXPECT_EQ(FileLines(t.Path("served/up.html")), (std::vector<std::string>{"<p>answer</p>"}));
  EXPECT_TRUE(WasLogged("FTP:        from keyword..."));
  EXPECT_TRUE(WasLogged("FTP:        Connected...OK...copied"));
  EXPECT_TRUE(testkit::HasLine(ftp.Commands(), "TYPE A"));
  EXPECT_EQ(Cell(927).Translation10, "never.example");
}

TEST_F(Ftp, FailuresGiveTheirCodes) {
  int closedPort = 0;
  {
    testkit::HttpServer gone;
    closedPort = gone.Port();
  }
  // With CreateAReply empty the upload takes its details from cell 927.
  ai.kw.CreateAReply.clear();
  FtpCell(927, "127.0.0.1:" + std::to_string(closedPort), "htdocs/answer.html");
  FtpUpload(ai);
  EXPECT_EQ(Status(), "000011000");
  EXPECT_TRUE(WasLogged("FTP:        from settings..."));
  EXPECT_TRUE(WasLogged("FTP:        Can't connect"));

  // The server is reachable but the local file does not exist, so the first two digits report the
  // connection and the later ones the failed copy.
  FtpCell(927, Server(), "htdocs/missing.html");
  FtpUpload(ai);
  EXPECT_EQ(Status(), "110011000");
  EXPECT_TRUE(WasLogged("FTP:        Connected...OK...Can't copy"));

  // A wrong password does not connect.
  FtpCell(927, Server(), "htdocs/answer.html");
  EditCell(927, [](CellRecord& c) { c.Translation7 = "wrong"; });
  FtpUpload(ai);
  EXPECT_EQ(Status(), "000011000");

  // A missing handle can't be brought about with a real server, so the result is preset. Its
  // status depends on the source: "100000000" from the settings, "010000000" from a keyword cell.
  t.mem.downloads.HandOnTo(nullptr);
  t.mem.downloads.SetUploadResult(plat::FtpResult::kNoHandle);
  FtpUpload(ai);
  EXPECT_EQ(Status(), "100000000");
  ai.kw.CreateAReply = "ftp";
  FtpCell(kCell, Server(), "htdocs/answer.html");
  ai.kw.KeywordCell = kCell;
  FtpUpload(ai);
  EXPECT_EQ(Status(), "010000000");

  // The password reaches no log line, trace or call record.
  for (const std::string& line : t.mem.debug.lines) EXPECT_FALSE(common::Contains(line, kPassword)) << line;
  for (const std::string& line : testkit::DailyLogLines(t.folder.path)) EXPECT_FALSE(common::Contains(line, kPassword));
  for (const std::string& call : t.mem.downloads.Calls()) EXPECT_FALSE(common::Contains(call, kPassword));
}

TEST_F(Ftp, EachStepShowsItsStatusInTurn) {
  ai.log.DebugMode = 1;
  ai.kw.CreateAReply.clear();
  FtpCell(927, Server(), "htdocs/answer.html");
  t.mem.downloads.HandOnTo(nullptr);
  struct Case {
    plat::FtpResult result;
    std::vector<std::string> shown;
    const char* status;
  };
  // Shared by the plain failure and the time-out of the same step, which must look alike in status
  // line and cell.
  const std::vector<std::string> connectFailed = {"Hopen: 1", "Connecting...", "Can't connect"};
  const std::vector<std::string> copyFailed = {"Hopen: 1", "Connecting...", "Hconnect: 1", "Connected...OK...",
                                               "Can't copy"};
  for (const Case& c : {
           Case{plat::FtpResult::kNoHandle, {"Hopen: 0"}, "100000000"},
           Case{plat::FtpResult::kConnectFailed, connectFailed, "000011000"},
           Case{plat::FtpResult::kCopied, {"Hopen: 1", "Connecting...", "Hconnect: 1", "Connected...OK...", "Copied"},
                "111100000"},
           Case{plat::FtpResult::kCopyFailed, copyFailed, "110011000"},
           // The time limit fails the step it came in.
           Case{plat::FtpResult::kConnectTimedOut, connectFailed, "000011000"},
           Case{plat::FtpResult::kCopyTimedOut, copyFailed, "110011000"},
       }) {
    // The lines of the case before would otherwise be counted among those shown in this one.
    t.mem.debug.lines.clear();
    t.mem.downloads.SetUploadResult(c.result);
    FtpUpload(ai);
    EXPECT_EQ(testkit::LinesAfter(t.mem.debug.lines, "[Ai " + ai.shell.AiName + "] Notifications:"), c.shown)
        << c.shown.back();
    EXPECT_EQ(Status(), c.status) << c.shown.back();
    const bool timedOut = c.result == plat::FtpResult::kConnectTimedOut || c.result == plat::FtpResult::kCopyTimedOut;
    // Compared with a bool, so the line must be present for the two time-outs and absent for the
    // other results. The test sets no limit itself; 90000 ms is the one in force.
    EXPECT_EQ(WasLogged("FTP:        upload stopped at its time limit of 90000 ms"), timedOut) << c.shown.back();
  }
}

}  // namespace
