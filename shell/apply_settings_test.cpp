// The save of the Settings window: records, globals and the running program.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "braindb/settings_file.h"
#include "mind/mind.h"
#include "platform/board.h"
#include "testing/main_window.h"
#include "shell/test_settings.h"

namespace {

using ApplySettingsTest = SettingsTest;

TEST_F(ApplySettingsTest, ControlsGoIntoTheirRecordsAndTheGlobals) {
  // The window is made and then hidden, so finding it visible at the end shows that the save
  // opened it.
  ai.senses.UserWin = t.mem.ui.CreateWindow(plat::WindowDesc{}, [](plat::WindowId, const plat::Event&) { return 0; });
  t.mem.ui.Show(ai.senses.UserWin, plat::ShowMode::Hide);
  Open();
  t.mem.ui.Click(w, 214);  // "User window"
  t.mem.ui.Click(w, 22);   // "Log activity"
  t.mem.ui.Click(w, 96);   // "Repeat filter"
  t.mem.ui.Click(w, 213);  // "Output filter"
  t.mem.ui.TypeText(w, 34, "100");
  t.mem.ui.TypeText(w, 37, std::string(300, 'n'));
  t.mem.ui.TypeText(w, 35, "150");
  t.mem.ui.TypeText(w, 31, "25");
  // Slider 4 is saved in record 104, where the 6 is read back below.
  Slider(4) = 6;
  ASSERT_TRUE(Click(setwin::kUpdate));

  EXPECT_EQ(Record(22).value, 1);
  EXPECT_EQ(Record(23).value, 0);
  EXPECT_EQ(ai.shell.LogActivity, 1);
  EXPECT_EQ(Record(96).value, 1);
  // Record 96 lands in RQSlider[6], just as record 93 goes with RQSlider[3] in the next test.
  EXPECT_EQ(ai.shell.RQSlider[6], 1);
  EXPECT_EQ(Record(213).value, 1);
  EXPECT_EQ(ai.shell.LearnSwitch[4], 1);
  EXPECT_EQ(Record(104).value, 6);
  EXPECT_EQ(Record(34).text, "100");
  EXPECT_EQ(Record(31).text, "25");
  EXPECT_EQ(ai.shell.TimerLoopText, "25");
  // An edit's text is stored as its first 255 characters.
  EXPECT_EQ(Record(37).text, std::string(255, 'n'));
  EXPECT_EQ(ai.shell.AiName, std::string(255, 'n'));
  // Box 35 was given 150 but the global holds 99: this size is bounded as it is applied, unlike
  // the timer length below.
  EXPECT_EQ(ai.engine.STMSize, 99);
  // The timer runs at the length given until the next main pass bounds it.
  EXPECT_EQ(ai.shell.MainTimerMs, 100);
  EXPECT_TRUE(t.mem.ui.IsVisible(ai.senses.UserWin));
  EXPECT_EQ(ai.senses.UserWinShown, 1);
}

// A record that no control shows keeps what the file holds: among them the
// main window's place, which a save must not wipe.
TEST_F(ApplySettingsTest, RecordsWithoutAControlKeepWhatTheFileHolds) {
  // Each record differs from a blank one (value 0, empty text), so a wiped record fails the check.
  PutRecords({{1, {7, "x"}},
              {3, {5, ""}},
              {93, {1, ""}},
              {224, {1, ""}},
              {38, {0, "120"}},
              {39, {0, "80"}},
              {44, {0, "700"}},
              {45, {0, "500"}},
              {30, {0, "keep"}}});
  // These globals agree with records 38 and 93; the save must leave them alone as well.
  ai.shell.WinXText = "120";
  ai.shell.RQSlider[3] = 1;
  Open();
  ASSERT_TRUE(Click(setwin::kOK));
  // Only the first row names std::tuple; the other rows take their type from it, so it can't be
  // shortened like them.
  for (auto [n, value, text] : {std::tuple{1, 7, "x"}, {3, 5, ""}, {93, 1, ""}, {224, 1, ""}, {38, 0, "120"},
                                {39, 0, "80"}, {44, 0, "700"}, {45, 0, "500"}, {30, 0, "keep"}}) {
    EXPECT_EQ(Record(n).value, value) << n;
    EXPECT_EQ(Record(n).text, text) << n;
  }
  EXPECT_EQ(ai.shell.WinXText, "120");
  EXPECT_EQ(ai.shell.RQSlider[3], 1);
  // Every record with a control is written.
  EXPECT_EQ(Record(225).value, 0);
  EXPECT_EQ(Record(128).value, 0);
}

// No folder, a named pipe or a device in the file's place: refused at once
// (a pipe would hold the save for good), said, and the globals set all the same.
TEST_F(ApplySettingsTest, ASaveThatCannotOpenTheFileSaysSoAndStillSetsTheGlobals) {
  // The steps that spoil the file's place are only stored here; the loop runs them later.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"no data folder", [&] { std::filesystem::remove_all(t.Path("data")); }},
      {"a named pipe", [&] { ASSERT_EQ(::mkfifo(SettingsPath().c_str(), 0600), 0); }},
      {"a device", [&] { std::filesystem::create_symlink("/dev/null", SettingsPath()); }}};
  for (const auto& [name, make] : cases) {
    // Takes away what the case before left in the file's place. Finding nothing is no error, as
    // after the first case, which deletes the whole folder; the next line brings that back.
    std::filesystem::remove(SettingsPath());
    common::MakeFolder(t.Path("data"));
    Open();
    t.mem.ui.TypeText(w, 37, name);
    // Done after the window is open, so that only the save meets the obstacle.
    make();
    // Emptied so that the message of the case before can't pass for this one's.
    ai.log.LogText[3].clear();
    ASSERT_TRUE(Click(setwin::kUpdate)) << name;
    EXPECT_EQ(ai.log.LogText[3],
              "Error...ApplySettings - The settings were not saved: can't open " + SettingsPath())
        << name;
    // Each case types its own name, so a global left over from the case before would show.
    EXPECT_EQ(ai.shell.AiName, name);
    EXPECT_FALSE(std::filesystem::is_regular_file(SettingsPath())) << name;
  }
}

// Starts each test with UDP on and with file, globals and controls in agreement, so that a save
// differs only in what the test edits.
class ApplyUDPTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The order matters: the records must be in the file before LoadSettings reads them, and the
    // window opens last, on the loaded settings.
    PutRecords({{18, {1, ""}}, {41, {0, "10.0.0.2"}}, {42, {0, "4000"}}, {43, {0, "10.0.0.1"}}});
    LoadSettings(ai);
    Open();
  }
  // Saves, starting from a running UDP driver.
  void Save() {
    // Both values are marks: in the tests below a restart leaves step -1, and a cleared flag tells
    // the sending side's restart from the receiving side's.
    ai.msg.UDPStep = 6;
    ai.msg.ReceivedTextFlag = 1;
    ASSERT_TRUE(Click(setwin::kUpdate));
  }
  const std::string restart = "UDP: CLOSE: reset, restart UDP...";
};

TEST_F(ApplyUDPTest, OnlyAChangeRestartsUDPAndOnlyTheSendingSideSaysSo) {
  Save();
  EXPECT_EQ(ai.msg.UDPStep, 6);

  t.mem.ui.TypeText(w, 42, "4001");
  Save();
  EXPECT_EQ(ai.msg.UDPStep, -1);
  EXPECT_EQ(Scrolled(restart), 1);
  EXPECT_EQ(ai.msg.ReceivedTextFlag, 0);
  EXPECT_EQ(ai.shell.UDPPort, "4001");

  // The port is already applied as 4001, so only the receiving address differs now. The count of
  // restart lines stays at 1, so this restart added none.
  t.mem.ui.TypeText(w, 43, "10.0.0.3");
  Save();
  EXPECT_EQ(ai.msg.UDPStep, -1);
  EXPECT_EQ(Scrolled(restart), 1);
  EXPECT_EQ(ai.msg.ReceivedTextFlag, 1);
  EXPECT_EQ(ai.shell.ReceiveFromIp, "10.0.0.3");
}

TEST_F(ApplyUDPTest, SwitchingUDPOffClosesItOnce) {
  // Starts at 0 so that the 1 found afterwards comes from the save.
  ai.msg.UDPErrorSkip = 0;
  t.mem.ui.Click(w, 18);
  Save();
  EXPECT_EQ(ai.msg.UDPStep, -1);
  EXPECT_EQ(ai.shell.EnableUDP, 0);
  EXPECT_EQ(ai.msg.UDPErrorSkip, 1);
  // UDP is already off, so this save finds no change and the step stays at the 6 that Save has
  // just set.
  Save();
  EXPECT_EQ(ai.msg.UDPStep, 6);
  EXPECT_EQ(ai.msg.UDPErrorSkip, 1);
}

TEST_F(ApplySettingsTest, ABoardSettingWaitsForARestartAndSaysSo) {
  OpenTestAiWin(t, 600);
  Open();
  t.mem.ui.Click(w, 28);
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_EQ(ai.shell.USBBoardOn, 1);
  EXPECT_EQ(ai.log.PendingNotice, "Restart the Ai for settings to take effect...");
  // The global changes at once, but the save itself makes no call to the board.
  EXPECT_TRUE(t.mem.board.Calls().empty());
  // Cleared so that a notice repeated by the second save, which changes nothing, would be seen.
  ai.log.PendingNotice.clear();
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_EQ(ai.log.PendingNotice, "");
}

TEST_F(ApplySettingsTest, TheMainWindowIsRebuiltOnlyWhenTheDisplaySizeChanges) {
  ai.shell.AiWinMaxWidth = 630;
  plat::WindowId small = OpenTestAiWin(t, 140, true);
  // Record 6 agrees with the small window just opened, so the first save has no size change to act
  // on and must keep the same window id.
  PutRecords({{6, {1, ""}}});
  Open();
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_EQ(ai.shell.AiWin, small);

  t.mem.ui.Click(w, 6);
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_EQ(ai.shell.SmallDisplay, 0);
  EXPECT_NE(ai.shell.AiWin, small);
  EXPECT_FALSE(t.mem.ui.WindowExists(small));
  // The new window takes its width from AiWinMaxWidth, set to 630 above.
  EXPECT_EQ(t.mem.ui.Placement(ai.shell.AiWin).width, 630);
  EXPECT_TRUE(t.mem.ui.ControlExists(ai.shell.AiWin, aiwin::kStatusBar));
  EXPECT_TRUE(t.mem.ui.TimerArmed(ai.shell.AiWin, 1));
}

TEST_F(ApplySettingsTest, TimerOneRunsAfterASaveEvenWhenHeld) {
  OpenTestAiWin(t, 600);
  ai.shell.HoldMainTimer = 1;
  Open();
  ASSERT_TRUE(Click(setwin::kOK));
  EXPECT_TRUE(t.mem.ui.TimerArmed(ai.shell.AiWin, 1));
}

TEST_F(ApplySettingsTest, TheEditorsFollowTheBrainDatabaseSetting) {
  plat::WindowDesc d;
  // The save writes the number from box 47 into label 227, so this editor window needs that label.
  d.controls = {{plat::ControlKind::Label, 227, "", 0, 0, 100, 20}};
  ai.editor.NNEDialog = t.mem.ui.CreateWindow(d, [](plat::WindowId, const plat::Event&) { return 0; });
  ai.cells.NNWin = t.mem.ui.CreateWindow(plat::WindowDesc{}, [](plat::WindowId, const plat::Event&) { return 0; });
  Open();
  t.mem.ui.TypeText(w, 47, "80");
  t.mem.ui.Click(w, 26);
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_EQ(t.mem.ui.Text(ai.editor.NNEDialog, 227), "Max: 80     ");
  EXPECT_TRUE(t.mem.ui.IsVisible(ai.editor.NNEDialog));
  EXPECT_EQ(ai.bd.BrainEditorCell, 2);
  EXPECT_EQ(ai.cells.NNTrainStop, 1);

  t.mem.ui.Click(w, 26);
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_FALSE(t.mem.ui.IsVisible(ai.editor.NNEDialog));
  EXPECT_FALSE(t.mem.ui.IsVisible(ai.cells.NNWin));

  // An editor opened otherwise ("B") on another cell stays open on it when
  // the box is left as it was; closed otherwise, it stays closed.
  t.mem.ui.Show(ai.editor.NNEDialog, plat::ShowMode::Restore);
  // Cell 1700 differs from the 2 that ticking the box gave, so a save that acted on an unchanged
  // box would be noticed.
  ai.bd.BrainEditorCell = 1700;
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_TRUE(t.mem.ui.IsVisible(ai.editor.NNEDialog));
  EXPECT_EQ(ai.bd.BrainEditorCell, 1700);
  t.mem.ui.Click(w, 26);
  ASSERT_TRUE(Click(setwin::kUpdate));
  // Hidden while box 26 stays ticked: the save must act on a change of the box, not on its state,
  // or the editor would come back.
  t.mem.ui.Show(ai.editor.NNEDialog, plat::ShowMode::Hide);
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_FALSE(t.mem.ui.IsVisible(ai.editor.NNEDialog));
}

}  // namespace
