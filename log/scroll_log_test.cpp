#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "common/code_page.h"
#include "gmock/gmock.h"
#include "log/log.h"
#include "mind/mind.h"
#include "testing/main_window.h"

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

namespace {

std::string BoxText(TestMind& t) { return t.ai.os.ui.Text(t.ai.shell.AiWin, aiwin::kScrollBox); }

std::string ScrollLogPath(TestMind& t) { return DailyLogPath(t.ai); }

plat::Rgb LampFill(TestMind& t, int x) {
  plat::Image canvas = t.ai.os.ui.GetImage(t.ai.shell.AiWin, aiwin::kCanvas);
  if (canvas.width == 0) return 0xFFFFFFFF;
  return canvas.At(x + 1, aiwin::kLampY + 1);
}

const plat::Rgb kLit = plat::MakeRgb(0, 255, 0);
const plat::Rgb kOff = plat::MakeRgb(41, 57, 41);

}  // namespace

TEST(Scrole, EmptyAndRepeatedLinesChangeNothing) {
  TestMind t;
  OpenTestAiWin(t, 600);
  t.ai.shell.LogScroll = 1;
  t.ai.log.DebugMode = 2;

  Scrole(t.ai, "");
  EXPECT_EQ(BoxText(t), "output box");
  EXPECT_TRUE(t.mem.debug.lines.empty());
  EXPECT_FALSE(common::FileExists(ScrollLogPath(t)));

  Scrole(t.ai, "IN:         hello");
  Scrole(t.ai, "IN:         hello");
  // The box shows all its rows, the unused ones blank, the newest last.
  EXPECT_THAT(BoxText(t), StartsWith(" \r\n \r\n"));
  EXPECT_THAT(BoxText(t), EndsWith(" \r\n IN:         hello"));
  EXPECT_EQ(t.mem.debug.lines.size(), 1u);
  EXPECT_THAT(FileLines(ScrollLogPath(t)), ElementsAre("IN:         hello"));

  // Two lines that alternate are both shown and logged each time.
  Scrole(t.ai, "A");
  Scrole(t.ai, "B");
  Scrole(t.ai, "A");
  EXPECT_THAT(FileLines(ScrollLogPath(t)), ElementsAre("IN:         hello", "A", "B", "A"));
  EXPECT_THAT(BoxText(t), EndsWith(" \r\n IN:         hello\r\n A\r\n B\r\n A"));
  EXPECT_EQ(t.ai.log.ScroleLine, "A");
}

TEST(Scrole, LinesOverTwoHundredFiftyAreReplaced) {
  TestMind t;
  OpenTestAiWin(t, 600);
  std::string longest(250, 'x');
  Scrole(t.ai, longest);
  EXPECT_THAT(BoxText(t), EndsWith("\r\n " + longest));
  EXPECT_EQ(t.ai.log.OverloadCount, 0);

  Scrole(t.ai, std::string(251, 'y'));
  EXPECT_EQ(t.ai.log.ScroleLine, "SCR:        Scrole words var overload...");
  EXPECT_EQ(t.ai.log.PreviousScroleLine, "SCR:        Scrole words var overload...");
  EXPECT_EQ(t.ai.log.LogText[3], "scrolewords overload error...scrole...");
  EXPECT_EQ(t.ai.log.OverloadCount, 1);
  EXPECT_THAT(BoxText(t), EndsWith("\r\n " + longest + "\r\n SCR:        Scrole words var overload..."));
}

TEST(Scrole, ScrollBoxRowsFollowTheClientHeight) {
  struct Case {
    int height;
    int shown;
  };
  // 600: 35 - 10 rows, 24 lines; 200: 11 - 7, 3 lines; 136 to 152: one row;
  // a lower window still shows the newest line; at most 37 lines.
  const Case cases[] = {{600, 24}, {231, 2}, {230, 5}, {200, 3}, {170, 2},  {153, 1},
                        {152, 1},  {136, 1}, {100, 1}, {0, 1},   {2000, 37}};
  for (const Case& c : cases) {
    TestMind t;
    OpenTestAiWin(t, c.height);
    for (int i = 1; i <= 50; ++i) Scrole(t.ai, "line " + common::BareNum(i));
    std::vector<std::string> shown = common::Split(common::ReplaceAll(BoxText(t), "\r\n", "\n"), '\n');
    ASSERT_EQ(static_cast<int>(shown.size()), c.shown) << "height " << c.height;
    EXPECT_EQ(shown.back(), " line 50") << "height " << c.height;
    EXPECT_EQ(shown.front(), " line " + common::BareNum(51 - c.shown)) << "height " << c.height;
    EXPECT_EQ(t.ai.shell.WinHeight, c.height);
  }
}

TEST(Scrole, WithoutAWindowOnlyTheStoreAndTheLogChange) {
  TestMind t;
  t.ai.shell.LogScroll = 1;
  t.ai.shell.WinHeight = 240;  // 14 - 10 rows: the newest line goes to place 3
  Scrole(t.ai, "GO:         starting");
  EXPECT_EQ(t.ai.log.ScrollLines[3], "GO:         starting");
  EXPECT_EQ(t.ai.engine.BigText, " \r\n \r\n GO:         starting");
  EXPECT_THAT(FileLines(ScrollLogPath(t)), ElementsAre("GO:         starting"));
}

TEST(Scrole, ReplyLinesLeaveASummaryForTheSmallDisplay) {
  struct Case {
    const char* line;
    const char* summary;
  };
  const Case cases[] = {
      {"OUT: RQ: 5  RQW: 7, OU: BD,  Brain Database, hello there", "OUT: RQ: 5  RQW: 7, BD, PS: 345"},
      {"OUT: RQ: 4  RQW: 4, OU: KP,  Keyword & Patten, go on", "OUT: RQ: 4  RQW: 4, KP, PS: 345"},
      {"OUT: RQ: 3  RQW: 2, OU: RAS, Random Access, a reply", "OUT: RQ: 3  RQW: 2, RAS, PS: 345"},
      {"OUT: RQ: 1 confused triggered...DISABLED", "OUT: RQ: 1 confused triggered...DISABLED, PS: 345"},
  };
  for (const Case& c : cases) {
    TestMind t;
    OpenTestAiWin(t, 140, true);
    t.ai.log.Pass = 345;
    Scrole(t.ai, c.line);
    EXPECT_EQ(t.ai.log.StatusOutputLine, c.summary);
  }
}

TEST(Scrole, SmallDisplayLightsLampsByContent) {
  TestMind t;
  OpenTestAiWin(t, 140, true);
  Scrole(t.ai, "UDP: TX:    hello");
  EXPECT_EQ(t.ai.os.ui.GetImage(t.ai.shell.AiWin, aiwin::kCanvas).width, 0) << "nothing drawn";

  Scrole(t.ai, "OUT: RQ: 4  RQW: 4, OU: KP,  Keyword & Patten, go on");
  EXPECT_EQ(LampFill(t, 190), kLit);
  plat::Image canvas = t.ai.os.ui.GetImage(t.ai.shell.AiWin, aiwin::kCanvas);
  EXPECT_EQ(canvas.At(190, aiwin::kLampY), plat::MakeRgb(0, 0, 0)) << "black outline";

  Scrole(t.ai, "PUT: IN:    creating HTML page now");
  EXPECT_EQ(LampFill(t, 130), kLit);
  EXPECT_EQ(LampFill(t, 120), kLit);
  Scrole(t.ai, "MSG: TXT:   checking... more");
  EXPECT_NE(LampFill(t, 110), kLit);
  Scrole(t.ai, "MSG: TXT:   checking...");
  EXPECT_EQ(LampFill(t, 110), kLit);
  EXPECT_NE(LampFill(t, 220), kLit);

  LampsGrey(t.ai);
  for (int x = 90; x <= 230; x += 10) EXPECT_EQ(LampFill(t, x), kOff) << "lamp " << x;
}

TEST(Scrole, LampsGreyDrawsNothingInTheFullDisplay) {
  TestMind t;
  OpenTestAiWin(t, 600);
  LampsGrey(t.ai);
  EXPECT_EQ(t.ai.os.ui.GetImage(t.ai.shell.AiWin, aiwin::kCanvas).width, 0);
}

TEST(Scrole, DebugModesTraceNewLines) {
  TestMind t;
  t.ai.shell.AiName = "Zed";
  t.ai.log.DebugMode = 1;
  Scrole(t.ai, "IN:         one");
  t.ai.log.DebugMode = 2;
  Scrole(t.ai, "IN:         two");
  t.ai.log.DebugMode = 0;
  Scrole(t.ai, "IN:         three");
  EXPECT_THAT(t.mem.debug.lines,
              ElementsAre("[Ai Zed] Scrole...IN:         one", "[Ai Zed] IN:         two"));
}

TEST(Scrole, PassCountCountsAndPrintsInTheFullDisplayOnly) {
  TestMind t;
  OpenTestAiWin(t, 600);
  t.ai.shell.PassX = 5;
  t.ai.shell.TextColour = 255 * 256;
  t.ai.shell.AiWinBackColour = 128;
  PassCount(t.ai);
  BusyColour(t.ai);
  EXPECT_EQ(t.ai.log.Pass, 2);
  EXPECT_EQ(t.ai.shell.ProcessCounters[57], 2);
  const auto& drawn = t.mem.ui.Control(t.ai.shell.AiWin, aiwin::kCanvas)->drawnTexts;
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[1].x, 70);
  EXPECT_EQ(drawn[1].y, 0);
  EXPECT_EQ(drawn[1].text, " Pass: 2  ");
  EXPECT_EQ(drawn[1].colour, plat::MakeRgb(0, 255, 0));
  // The count covers the one before it: its cell is filled with the window's background.
  EXPECT_EQ(drawn[1].background, plat::MakeRgb(128, 0, 0));

  TestMind s;
  OpenTestAiWin(s, 140, true);
  PassCount(s.ai);
  BusyColour(s.ai);
  EXPECT_EQ(s.ai.log.Pass, 1);
  EXPECT_TRUE(s.mem.ui.Control(s.ai.shell.AiWin, aiwin::kCanvas)->drawnTexts.empty());
}

// With no "logs" folder, both logs on and messages going to the scroll, the
// report of a failed write would write the scroll log again, and so on.
TEST(Scrole, AFailedLogWriteIsReportedOnce) {
  TestMind t;
  OpenTestAiWin(t, 600);
  std::filesystem::remove_all(t.Path("logs"));
  t.ai.shell.LogScroll = 1;
  t.ai.shell.LogActivity = 1;

  Scrole(t.ai, "IN:         hello");
  EXPECT_THAT(BoxText(t), EndsWith(" \r\n IN:         hello\r\n MSG:        Error...Scrole, Problem writing scroll to log"));
  EXPECT_EQ(t.ai.shell.ProcessCounters[47], 1);
  EXPECT_EQ(t.ai.log.LogText[3], "Problem adding text To Log ");

  // The same outage: counted, not told again.
  LogToFile(t.ai);
  LogToFile(t.ai);
  EXPECT_THAT(BoxText(t), EndsWith(" \r\n IN:         hello\r\n MSG:        Error...Scrole, Problem writing scroll to log"));
  EXPECT_EQ(t.ai.shell.ProcessCounters[47], 3);
  EXPECT_FALSE(t.ai.log.LogFailureReporting);
}

// Every scroll line of an outage fails to reach the log; the user is told
// once, and again only after a write has worked in between.
TEST(Scrole, ALogOutageIsToldOnce) {
  for (const std::uint8_t boxes : {1, 0}) {
    SCOPED_TRACE(boxes);
    TestMind t;
    OpenTestAiWin(t, 600);
    t.ai.shell.LogScroll = 1;
    t.ai.shell.LogActivity = 1;
    t.ai.shell.MessageBoxOn = boxes;
    auto told = [&t, boxes] {
      if (boxes == 1) return t.mem.ui.messageBoxes.size();
      size_t n = 0;
      for (const std::string& line : t.ai.log.ScrollLines)
        if (line == "MSG:        Error...Scrole, Problem writing scroll to log") ++n;
      return n;
    };
    std::filesystem::remove_all(t.Path("logs"));
    for (int i = 0; i < 5; ++i) Scrole(t.ai, "line " + common::BareNum(i));
    LogToFile(t.ai);
    EXPECT_EQ(told(), 1u);
    std::filesystem::create_directory(t.Path("logs"));
    Scrole(t.ai, "written");
    EXPECT_EQ(told(), 1u);
    std::filesystem::remove_all(t.Path("logs"));
    Scrole(t.ai, "lost");
    EXPECT_EQ(told(), 2u);
  }
}

TEST(Scrole, WorkerThreadsShareTheLogWithoutMixingLines) {
  TestMind t;
  t.ai.shell.LogScroll = 1;
  auto writer = [&t](char who) {
    for (int i = 0; i < 300; ++i) Scrole(t.ai, std::string(1, who) + " line " + common::BareNum(i));
  };
  std::thread a(writer, 'A');
  std::thread b(writer, 'B');
  a.join();
  b.join();
  std::vector<std::string> lines = FileLines(ScrollLogPath(t));
  ASSERT_EQ(lines.size(), 600u);
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.rfind("A line ", 0) == 0 || line.rfind("B line ", 0) == 0) << line;
  }
}

// What a peer or a file sent may hold line breaks and terminal escapes: each
// writer of the log layer keeps it one line of plain text. The C1 controls
// are the bytes Windows-1252 leaves undefined (they become U+0081, U+008D,
// U+008F, U+0090 and U+009D in a trace); its letters and signs between 128
// and 159 (here the euro sign and a quotation mark) stay. A C1 control in
// UTF-8 (here CSI) goes too.
TEST(Scrole, ControlCharactersOfOutsideTextBecomeBlanks) {
  TestMind t;
  OpenTestAiWin(t, 600);
  t.ai.shell.LogScroll = 1;
  t.ai.shell.LogActivity = 1;
  t.ai.log.DebugMode = 1;
  const std::string hostile = "hi\r\nWIN: RX:    forged\x1b[2J\x07\x7f\x9d" "8;;\x90q\x8d\x81\x8f\tend \x80\x9b\xC2\x9b" "31m";
  const std::string blanked = "hi  WIN: RX:    forged [2J   8;; q   \tend \x80\x9b  31m";  // a tab stays

  Scrole(t.ai, "UDP: RX:    " + hostile);
  Trace(t.ai, "trace " + hostile);
  StatusText(t.ai, "status " + hostile);
  t.ai.engine.AiInput = hostile;
  t.ai.log.LogText[4] = hostile;
  LogToFile(t.ai);

  const std::vector<std::string> lines = FileLines(ScrollLogPath(t));
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0], "UDP: RX:    " + blanked);
  EXPECT_THAT(lines, ::testing::Contains("input: " + blanked));
  EXPECT_THAT(lines, ::testing::Contains("message: " + blanked));
  for (const std::string& line : lines) EXPECT_FALSE(common::Contains(line, "\x1b")) << line;
  EXPECT_THAT(BoxText(t), EndsWith(" \r\n UDP: RX:    " + blanked));
  EXPECT_EQ(t.mem.ui.StatusText(t.ai.shell.AiWin, aiwin::kStatusBar, 0), "status " + blanked);
  EXPECT_THAT(t.mem.debug.lines, ::testing::Contains("[Ai ] trace " + blanked));
  for (const std::string& line : t.mem.debug.lines) {
    for (char c : line) {
      const auto b = static_cast<unsigned char>(c);
      EXPECT_FALSE((b < 32 && c != '\t') || b == 127 || (b >= 0x80 && b < 0xA0 && common::Cp1252CodePoint(b) == b))
          << line;
    }
  }
}

// In one chain of cells each text is written once, however many distinct
// texts come before its repeats; the repeats are counted in one line.
TEST(Scrole, RepeatsInAChainAreCountedPastManyDistinctTexts) {
  TestMind t;
  OpenTestAiWin(t, 600);
  t.ai.shell.LogScroll = 1;
  OpenChainLines(t.ai, false);
  for (int pass = 0; pass < 3; ++pass)
    for (int k = 0; k < 3000; ++k) Scrole(t.ai, "NNE:        text " + std::to_string(k));
  CloseChainLines(t.ai);
  const std::vector<std::string> log = FileLines(ScrollLogPath(t));
  EXPECT_EQ(std::count(log.begin(), log.end(), "NNE:        text 2999"), 1);
  // One line counts the repeats, some six thousand.
  const auto counted = std::count_if(log.begin(), log.end(), [](const std::string& l) {
    return l.rfind("SCR:        lines and messages repeated 59", 0) == 0 &&
           l.ends_with(" times in one chain of cells, not shown again");
  });
  EXPECT_EQ(counted, 1) << ::testing::PrintToString(std::vector<std::string>(log.end() - 3, log.end()));
}
