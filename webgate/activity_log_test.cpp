// The activity lines, the hit counts and the rollover of the log box.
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

TEST_F(Served, ALogFileThatCannotBeWrittenIsSaidInTheTrace) {
  Start({});
  std::filesystem::create_directory(start.path() + "webgateLog.txt");
  SaveServerLog(g);
  EXPECT_EQ(mp.debug.lines.back(), "problem writing to file");
}

}  // namespace
}  // namespace webgate
