// The settings file, the window's place and what the window shows at start.
#include "webgate/webgate_test_kit.h"

namespace webgate {
namespace {

using testkit::Served;

// One row of the table below: `line` is handed to ReadSettingsLine, and `read` then picks the
// affected setting out of the Webgate as text, so that numbers, strings and lists all compare
// against `expected` the same way.
struct LineCase {
  std::string line;
  std::function<std::string(const Webgate&)> read;
  std::string expected;
};

TEST(WebgateSettings, EachLineSetsWhatItsKeysSay) {
  auto port = [](const Webgate& g) { return common::BareNum(g.Port); };
  // The brackets make the blank that ends each entry visible. A "flai:" line feeds both lists, a
  // "file:" line only the first.
  auto lists = [](const Webgate& g) { return "[" + g.FileList + "][" + g.FlaiList + "]"; };
  // ValueOf counts from the start of the line, not from where the key stands. For "port:" it skips
  // 5 + 2 - 1 = 6 characters, so "port:8080" loses its 8 and leaves "080", which reads as 80. In "
  // window: Ai" the leading blank shifts everything by one, and the value keeps a blank in front.
  const LineCase cases[] = {
      {"Port: 8080", port, "8080"},
      {"PORT: 8080", port, "8080"},
      {"port:8080", port, "80"},  // the value starts at a fixed place
      {" window: Ai", [](const Webgate& g) { return g.TargetWin; }, " Ai"},
      {"defaultpage: start.html", [](const Webgate& g) { return g.CurrentPage; }, "start.html"},
      {"flai: chat.html", lists, "[chat.html ][chat.html ]"},
      {"file: main.html", lists, "[main.html ][]"},
      {"timeout: 2500.5", [](const Webgate& g) { return common::BareNum(g.TimeOut); }, "2500"},
      {"aimode: x", [](const Webgate& g) { return common::BareNum(g.AiMode); }, "0"},
      {"error:", [](const Webgate& g) { return g.TargetWinTwo; }, ""},
      // Two keys on one line: both take their value from their own place.
      {"servername: gate cookieage: 9",
       [](const Webgate& g) { return g.ServerName + "|" + g.CookieAge; },
       "gate cookieage: 9| gate cookieage: 9"},
  };
  for (const auto& c : cases) {
    // A new Webgate for every row: the file lists are appended to, so entries of an earlier row
    // would otherwise show up in a later one.
    plat::MemoryPlatform mp;
    plat::TcpKit kit;
    Webgate g(mp.platform(), kit, "/nowhere/");
    // A value that is not empty beforehand lets the "error:" row prove that a key with nothing
    // after it overwrites the setting with an empty text.
    g.TargetWinTwo = "was";
    ReadSettingsLine(g, c.line);
    EXPECT_EQ(c.read(g), c.expected) << "line «" << c.line << "»";
  }
}

TEST(WebgateSettings, TheFileListStaysBelowItsLimitsEntryByEntry) {
  plat::MemoryPlatform mp;
  plat::TcpKit kit;
  Webgate g(mp.platform(), kit, "/nowhere/");
  const std::string name(99, 'p');  // 100 with its blank
  // 81 entries of 100 characters make 8,100. An entry is added only while the sum stays below the
  // limit, and one that doesn't fit is skipped whole, so a shorter one after it can still go in.
  for (int i = 0; i < 81; ++i) ReadSettingsLine(g, "file: " + name);
  EXPECT_EQ(g.FileList.size(), 8100u);
  ReadSettingsLine(g, "file: " + std::string(39, 'q'));  // 8,140: not added
  EXPECT_EQ(g.FileList.size(), 8100u);
  ReadSettingsLine(g, "file: " + std::string(38, 'r'));  // 8,139: added
  EXPECT_EQ(g.FileList.size(), 8139u);
  // The two lists are checked separately: FileList has no room left for these entries, yet
  // FlaiList takes the first two. The third would bring it to 300 and is left out.
  for (int i = 0; i < 3; ++i) ReadSettingsLine(g, "flai: " + name);
  EXPECT_EQ(g.FlaiList.size(), 200u);
  ReadSettingsLine(g, "flai: " + std::string(49, 's'));  // 250: not added
  ReadSettingsLine(g, "flai: " + std::string(48, 't'));  // 249: added
  EXPECT_EQ(g.FlaiList.size(), 249u);
}

TEST(WebgateSettings, AnEmptyOrMissingFileKeepsEveryDefault) {
  for (bool present : {true, false}) {
    testkit::TempStart start;
    if (present) start.Write("webgateINI.ini", "");
    plat::MemoryPlatform mp;
    plat::TcpKit kit;
    Webgate g(mp.platform(), kit, start.path());
    LoadSettings(g);
    EXPECT_EQ(g.CurrentPage, "main.html");
    EXPECT_EQ(g.TargetWin, "NoName - RaR020u");
    EXPECT_EQ(g.Port, 80);
    EXPECT_EQ(g.ServerName, "webgateV020");
    EXPECT_EQ(g.CookieAge, "300");
    EXPECT_EQ(g.TimeOut, 20000);
    EXPECT_EQ(g.Debug, 1);
    EXPECT_EQ(g.AiMode, 0);
    EXPECT_EQ(g.AiCode, "pw: i-i");
    EXPECT_EQ(g.FileList, "");
    // Debug is 1 by default, so the failed read leaves its trace as the last line. With an empty
    // file the last trace is the one about opening it.
    const bool complained = !mp.debug.lines.empty() && mp.debug.lines.back() == "can't read INI file error!";
    EXPECT_EQ(complained, !present);
  }
}

TEST_F(Served, StartUpShowsTheSettingsAndTheServerAndCloseSavesLogAndPlace) {
  // A negative left edge takes the path where the window is created at 0, 0 and moved to its
  // stored place afterwards.
  start.Write("DaRevidazoINI2", " -5\r\n 40\r\n");
  Start({"servername: gate test", "debug: 0"});
  const plat::MemoryWindow* win = mp.ui.Window(g.ServerWindow);
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->caption, "gate test");
  EXPECT_EQ(mp.ui.Placement(g.ServerWindow).x, -5);
  EXPECT_EQ(mp.ui.Placement(g.ServerWindow).y, 40);
  EXPECT_EQ(mp.ui.StatusText(g.ServerWindow, kStatusBarId, 0), "Status...");
  EXPECT_EQ(LogBox(),
            "CurrentPage: main.html\r\nTargetWin: NoName - RaR020u\r\nPort: 0\r\nServerName: gate test\r\n"
            "CookieAge: 300\r\nTimeOut: 20000\r\nAiMode: 0\r\nAiCode: pw: i-i\r\nDebug: 0\r\n"
            "Error: \r\n"
            "01-01-2024 12:00:00\r\n"
            "Server started and waiting for connections\r\n");
  // StartServer arms this timer last, after listening and asking for notices have both succeeded.
  EXPECT_TRUE(mp.ui.TimerArmed(g.ServerWindow, kDisconnectScanTimer));
  // "debug: 0" stops the traces once the settings are read.
  ASSERT_EQ(mp.debug.lines.size(), 1u);
  EXPECT_EQ(mp.debug.lines[0].rfind("opening ini file:", 0), 0u);

  // The window is moved before it closes, so the saved place must come from the window itself and
  // not from the values loaded at start. CloseRequest reads it before destroying the window.
  mp.ui.Place(g.ServerWindow, {120, 7, 594, 271});
  mp.ui.RequestClose(g.ServerWindow);
  mp.ui.PumpMessages();
  EXPECT_FALSE(mp.ui.WindowExists(g.ServerWindow));
  EXPECT_EQ(start.Read("DaRevidazoINI2"), " 120\r\n 7\r\n");
  const std::string log = start.Read("webgateLog.txt");
  EXPECT_EQ(log.rfind("CurrentPage: main.html\r\n", 0), 0u);
  EXPECT_NE(log.find("Server started and waiting for connections\r\n\r\n"), std::string::npos);
}

TEST_F(Served, AServerThatCannotListenSaysSoAndTheWindowStays) {
  plat::TcpKit other;
  other.Start(1, 1);
  // Port 0 lets the system choose a free port. `other` keeps listening on it, so the webgate's own
  // attempt on the same address and port must fail.
  int taken = other.Server("127.0.0.1", 0, 1);
  start.Write("webgateINI.ini", "port: " + common::BareNum(other.LocalPort(taken)) + "\r\n");
  g.ServerHost = "127.0.0.1";
  StartWebgate(g);
  EXPECT_LT(g.ServerSocket, 0);
  EXPECT_TRUE(common::Contains(LogBox(), "Unable to start server\r\n"));
  EXPECT_FALSE(common::Contains(LogBox(), "Server started"));
  EXPECT_TRUE(mp.ui.WindowExists(g.ServerWindow));
}

// Two webgates of one title: the Ai's answers reach only the first, so the
// second says why its visitors would wait in vain, and serves on.
TEST_F(Served, AServerWhoseTitleAnotherProgramHoldsSaysSo) {
  // The key must equal the server's name, here the default one, since that is the title
  // StartWebgate asks the channel about.
  mp.channel.listenProblems["webgateV020"] = "another running program has a window of this title";
  Start({"debug: 0"});
  EXPECT_TRUE(common::Contains(LogBox(), "The Ai's answers can't reach this window (webgateV020): another running "
                                         "program has a window of this title\r\n"))
      << LogBox();
  EXPECT_TRUE(common::Contains(LogBox(), "Server started and waiting for connections"));
}

}  // namespace
}  // namespace webgate
