// The activity lines, the hit counts and the rollover of the log box.
#include <sys/stat.h>

#include "webgate/webgate_test_kit.h"

namespace webgate {
namespace {

using testkit::Served;

TEST_F(Served, EachServedRequestAddsItsActivityLineWithTheHitsOfItsAddress) {
  start.Write("htdocs/other.html", "O");
  Start({"defaultpage: start.html", "file: other.html"});
  Get("other.html");
  Get("other.html");
  const std::string box = LogBox();
  // The line is made at the accept, before the request is read.
  EXPECT_TRUE(common::Contains(box, "01-01-2024, 12:00:00, slot: 0, ip: 127.0.0.1, hits: 1, file: start.html \r\n"))
      << box;
  EXPECT_TRUE(common::Contains(box, ", slot: 0, ip: 127.0.0.1, hits: 2, file: other.html \r\n")) << box;
}

// What a visitor sends reaches the log box, the traces and the status bar
// with its control characters as blanks: no forged line, no terminal escape.
TEST_F(Served, AVisitorsControlCharactersReachTheLogsAsBlanks) {
  start.Write("htdocs/main.html", "M");
  Start({"file: main.html", "flai: chat.html"});
  Get("main.html");
  const int fd = testkit::Connect(port);
  testkit::SendAll(fd, "GET /chat.html?postvar=hi\x1b[2J\rforged& HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(PumpUntil([&] { return g.WaitingForAi == 1; }));
  mp.ui.AdvanceTime(g.TimeOut);  // no Ai here: the wait runs out
  std::string got;
  EXPECT_TRUE(PumpUntil([&] { return testkit::Drain(fd, got); }));
  ::close(fd);
  Get("main.html");
  const std::string box = LogBox();
  EXPECT_TRUE(common::Contains(box, ", file: chat.html?postvar=hi [2J forged&, FileError")) << box;
  EXPECT_FALSE(common::Contains(box, "\x1b")) << box;
  EXPECT_FALSE(common::Contains(box, "\rforged")) << box;
  for (const std::string& line : mp.debug.lines)
    EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
  EXPECT_TRUE(Traced("PDFC...ReadTestString: GET /chat.html?postvar=hi [2J forged& HTTP/1.1    "));
  EXPECT_EQ(mp.ui.StatusText(g.ServerWindow, kStatusBarId, 0).find_first_of("\r\n\x1b"), std::string::npos);
}

TEST_F(Served, AnAddressCountsOnlyAmongTheLast997Accepts) {
  Start({});
  g.ClientIP = "10.0.0.1";
  EXPECT_EQ(HitLine(g, "10.0.0.1"), 1);
  EXPECT_EQ(HitLine(g, "10.0.0.1"), 2);
  for (int i = 0; i < 995; ++i) HitLine(g, "10.0.0.2");
  EXPECT_EQ(HitLine(g, "10.0.0.1"), 2);  // the first of its hits has gone
  EXPECT_EQ(HitLine(g, "10.0.0.1"), 2);
  EXPECT_EQ(HitLine(g, "10.0.0.1"), 3);
  EXPECT_EQ(g.HitsTotal, 1000);
}

TEST_F(Served, ABoxOfMoreThan1000CharactersIsSavedAndReplacedByTheTotals) {
  Start({});
  const std::string full = "  " + std::string(994, 'x') + "\r\n  ";  // 1,000
  mp.ui.SetText(g.ServerWindow, kLogBoxId, full);
  HitLine(g, "10.0.0.1");
  EXPECT_EQ(LogBox(), full);
  EXPECT_FALSE(common::FileExists(start.path() + "webgateLog.txt"));

  mp.ui.SetText(g.ServerWindow, kLogBoxId, full + "y");  // 1,001
  g.FileSendOK = 5;
  g.FileSendError = 2;
  HitLine(g, "10.0.0.1");
  EXPECT_EQ(LogBox(), "Hits total: 2, file send OK: 5, file send ERROR: 2\r\n");
  EXPECT_EQ(start.Read("webgateLog.txt"), std::string(994, 'x') + "\r\n  y\r\n");
}

// The log holds every visitor's address and text: it is the owner's alone,
// made now or before with any mode.
TEST_F(Served, TheLogFileIsTheOwnersAlone) {
  Start({});
  const std::string path = start.path() + "webgateLog.txt";
  auto mode = [&] {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  SaveServerLog(g);
  EXPECT_EQ(mode(), 0600u);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  SaveServerLog(g);
  EXPECT_EQ(mode(), 0600u);
  EXPECT_EQ(mp.debug.lines.back(), "writing to log file");
}

TEST_F(Served, ALogFileThatCannotBeWrittenIsSaidInTheTrace) {
  Start({});
  std::filesystem::create_directory(start.path() + "webgateLog.txt");
  SaveServerLog(g);
  EXPECT_EQ(mp.debug.lines.back(), "problem writing to file");
}

}  // namespace
}  // namespace webgate
