// The shutdown: settings records of the window's place, the devices, restart.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "shell/aiwin_test.h"
#include "shell/shell.h"

namespace {

// Runs ShutDown on a fixture with a main window and reads the results back from the settings file
// and the recording devices.
class Shutdown : public AiWinTest {
 protected:
  std::string SettingsPath() const { return t.Path(kSettingsFileName); }

  // An ASSERT that fails in here leaves only this helper; the calling test is marked as failed but
  // goes on.
  void StoreTexts(const std::vector<std::pair<int, std::string>>& records) {
    SettingsRecordFile file;
    ASSERT_TRUE(file.Open(SettingsPath(), true));
    for (const auto& [n, text] : records) ASSERT_TRUE(file.Write(n, {0, text}));
  }

  std::string Text(int record) {
    SettingsRecordFile file;
    DaRevidazoRecord r;
    // The marker keeps a missing file or record apart from a record whose text is empty.
    if (!file.Open(SettingsPath(), false) || !file.Read(record, r)) return "<none>";
    return r.text;
  }
};

// Numbers are stored with a leading space, so 100 is expected as " 100".
TEST_F(Shutdown, SavesTheWindowsPlaceAndThePlaylistTrack) {
  ui.Place(sh.AiWin, {100, 50, 700, 500});
  ai.senses.PlayListTrack = 3;
  ShutDown(ai);
  EXPECT_EQ(Text(38), " 100");
  EXPECT_EQ(Text(39), " 50");
  EXPECT_EQ(Text(44), " 700");
  EXPECT_EQ(Text(45), " 500");
  EXPECT_EQ(Text(46), " 3");
}

// Each value lies below its limit: -32000 < 0, 160 < 161 and 25 < 26. Stored negatives become the
// fallbacks "0" and "630", without the leading space, while " 12" and " 300" stay. The track has
// no limit and is written anyway.
TEST_F(Shutdown, KeepsStoredValuesForAWindowOffTheScreenOrTooSmall) {
  StoreTexts({{38, "-8"}, {39, " 12"}, {44, "-1"}, {45, " 300"}, {46, " 9"}});
  ui.Place(sh.AiWin, {-32000, -32000, 160, 25});
  ai.senses.PlayListTrack = 4;
  ShutDown(ai);
  EXPECT_EQ(Text(38), "0");
  EXPECT_EQ(Text(39), " 12");
  EXPECT_EQ(Text(44), "630");
  EXPECT_EQ(Text(45), " 300");
  EXPECT_EQ(Text(46), " 4");
}

// 2000 is the first left edge that is refused. The save returns before the file is opened, so the
// playlist track is not stored either.
TEST_F(Shutdown, WritesNothingForAWindowFarToTheRight) {
  ui.Place(sh.AiWin, {2000, 10, 600, 400});
  ShutDown(ai);
  EXPECT_FALSE(common::FileExists(SettingsPath()));
}

TEST_F(Shutdown, StopsTheDmxInterfaceAndClearsAndClosesTheBoardWhateverTheSettings) {
  ShutDown(ai);
  EXPECT_EQ(t.mem.dmx.Calls(), std::vector<std::string>({"StopDevice()"}));
  // The whole call list is compared, so the order counts too: outputs are cleared before the
  // device is closed.
  EXPECT_EQ(t.mem.board.Calls(), std::vector<std::string>({"ClearAllDigital()", "ClearAllAnalog()", "CloseDevice()"}));
}

TEST_F(Shutdown, ClearsTheBoardsOutputsItHadOpened) {
  sh.USBBoardOn = 1;
  t.mem.board.OpenDevice(0);
  t.mem.board.SetDigitalChannel(3);
  t.mem.board.OutputAnalogChannel(2, 200);
  ShutDown(ai);
  EXPECT_FALSE(t.mem.board.DigitalOutput(3));
  EXPECT_EQ(t.mem.board.AnalogOutput(2), 0);
  EXPECT_FALSE(t.mem.board.IsOpen());
}

TEST_F(Shutdown, ClosesTheWindowsAndTheDatabase) {
  ASSERT_TRUE(OpenBrainDatabase(ai));
  // Copied beforehand because ShutDown sets AiWin to 0.
  const plat::WindowId main = sh.AiWin;
  ShutDown(ai);
  EXPECT_FALSE(ui.WindowExists(main));
  EXPECT_TRUE(ui.Windows().empty());
  EXPECT_FALSE(ai.bd.BrainDatabaseFile.IsOpen());
  EXPECT_EQ(ai.senses.WSBClose, 1);
  EXPECT_EQ(sh.Run, 0);
  EXPECT_TRUE(t.mem.launcher.starts.empty());
}

TEST_F(Shutdown, RestartSavesTheWidth630AndStartsRelaunchLast) {
  sh.LogActivity = 1;
  ui.Place(sh.AiWin, {10, 10, 500, 400});
  sh.RestartFlag = 1;
  ShutDown(ai);
  // The restart replaces the real width of 500.
  EXPECT_EQ(Text(44), " 630");
  ASSERT_EQ(t.mem.launcher.starts.size(), 1u);
  EXPECT_EQ(t.mem.launcher.starts[0].file, t.Path("relaunch"));
  EXPECT_TRUE(t.mem.launcher.starts[0].arguments.empty());
  std::vector<std::string> log;
  ASSERT_TRUE(common::ReadLines(DailyLogPath(ai), log));
  // The later Trace calls, "restarting Ai" among them, must add nothing to the daily log.
  EXPECT_EQ(log.back(), "message: program END");
}

}  // namespace
