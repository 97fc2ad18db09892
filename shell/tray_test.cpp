// The tray icon, the window's way into the tray and back, and the tray menu.
#include <string>
#include <utility>
#include <vector>

#include "braineditor/braineditor.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "shell/test_periphery.h"

namespace {

// Drives the tray code on the in-memory desktop: the window is sent to the tray, brought back, and
// the menu opened and its commands run. The base SetUp must come first, since the icon path is
// then put into the opened Ai's state. SendToTray sets TrayRequest before ToTray, which branches
// on it, and the request stays 1 until something clears it.
class Tray : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    sh.TrayIconFile = t.Path("image/VeskAiIcon.ico");
  }
  void SendToTray() {
    sh.TrayRequest = 1;
    ToTray(ai);
  }
};

// The fixed words take 24 characters, so of a 60 letter name 39 letters fit into the 63.
TEST_F(Tray, TheWindowGoesIntoTheTrayOnceAndComesBackOnADoubleClick) {
  // The tip names the Ai once; the tip field keeps 63 characters.
  for (const auto& [name, tip] : {std::pair<std::string, std::string>{"Ai", "Double click to restore Ai"},
                                  {std::string(60, 'n'), "Double click to restore " + std::string(39, 'n')}}) {
    sh.AiName = name;
    SendToTray();
    EXPECT_EQ(ui.tray.tip, tip);
  }
  SendToTray();
  EXPECT_TRUE(ui.tray.shown);
  EXPECT_EQ(ui.tray.owner, win);
  EXPECT_FALSE(ui.IsVisible(win));
  EXPECT_EQ(sh.AiWinHidden, 1);

  // Focus is moved off the input box first, so that finding it there afterwards shows the restore
  // put it back.
  ui.Focus(win, aiwin::kOutputBox);
  ui.TrayClick(plat::Notify::DoubleClick);
  EXPECT_FALSE(ui.tray.shown);
  EXPECT_TRUE(ui.IsVisible(win));
  EXPECT_EQ(sh.AiWinHidden, 0);
  EXPECT_EQ(sh.TrayRequest, 0);
  EXPECT_EQ(ui.FocusedControl(win), aiwin::kInputBox);
}

// TrayAdd returns 0 for an empty icon file and ToTray goes on regardless, hiding the window
// because the desktop has a tray.
TEST_F(Tray, WithoutAnIconPictureTheWindowStillHides) {
  sh.TrayIconFile.clear();
  SendToTray();
  EXPECT_FALSE(ui.tray.shown);
  EXPECT_FALSE(ui.IsVisible(win));
  RestoreAiWin(ai);
  EXPECT_TRUE(ui.IsVisible(win));
  EXPECT_EQ(sh.AiWinHidden, 0);
  // RestoreAiWin restores without going through ToTray, so the request stays as it was.
  EXPECT_EQ(sh.TrayRequest, 1);
}

TEST_F(Tray, TheMenuHasItsThirteenItemsAndOpensOnlyFromTheTray) {
  sh.TrayMenuText1 = "Say hello";
  sh.TrayMenuText2 = "Play music";
  ui.TrayClick(plat::Notify::RightClick);  // not in the tray: no menu
  EXPECT_TRUE(ui.popupMenus.empty());

  SendToTray();
  // "aiwindowshow" brings the window back without a word to the tray.
  ui.Show(win, plat::ShowMode::Restore);
  // The menu depends on TrayRequest, still 1 here, and not on AiWinHidden.
  sh.AiWinHidden = 0;
  ui.TrayClick(plat::Notify::RightClick);
  ui.TrayClick(plat::Notify::LeftClick);
  ASSERT_EQ(ui.popupMenus.size(), 1u);
  std::vector<std::pair<int, std::string>> items;
  for (const plat::MenuItem& item : ui.popupMenus[0]) items.emplace_back(item.id, item.text);
  // Two heading rows, two labels with their separator, and eight fixed rows make 13.
  const std::vector<std::pair<int, std::string>> expected = {
      {305, "ReV021or - Vesk"}, {0, ""},         {303, "Say hello"}, {304, "Play music"},
      {0, ""},                  {306, "Settings"}, {307, "Brain Data Base"}, {0, ""},
      {308, "Restore"},         {305, "Close menu"}, {0, ""},        {309, "Restart"},
      {310, "Exit"},
  };
  EXPECT_EQ(items, expected);

  // Cells 905 and 906 without labels: no empty rows.
  sh.TrayMenuText1.clear();
  ui.TrayClick(plat::Notify::RightClick);
  ASSERT_EQ(ui.popupMenus.size(), 2u);
  EXPECT_EQ(ui.popupMenus[1].size(), 12u);
  EXPECT_EQ(ui.popupMenus[1][2].text, "Play music");
  sh.TrayMenuText2.clear();
  ui.TrayClick(plat::Notify::RightClick);
  ASSERT_EQ(ui.popupMenus.size(), 3u);
  // Without labels their separator goes too: 2 + 8 rows.
  ASSERT_EQ(ui.popupMenus[2].size(), 10u);
  EXPECT_EQ(ui.popupMenus[2][2].text, "Settings");
  for (const plat::MenuItem& item : ui.popupMenus[2]) EXPECT_TRUE(item.id == 0 || !item.text.empty());
}

TEST_F(Tray, TheMenuCommands) {
  EditCell(905, [](CellRecord& c) {
    c.Translation6 = "what time is it";
    c.Translation7 = "Time";
  });
  SendToTray();
  // 305 is the heading and also "Close menu": it matches no command, so nothing is queued. 303
  // then queues field 6 of cell 905.
  ui.menuAnswers = {305, 303};
  ui.TrayClick(plat::Notify::RightClick);
  EXPECT_EQ(sh.PutInInput, "");
  ui.TrayClick(plat::Notify::RightClick);
  EXPECT_EQ(sh.PutInInput, "what time is it");

  // While no editor window exists, the toggle goes by EditorShown alone.
  ai.editor.EditorShown = 1;
  TrayMenuCommand(ai, 307);
  EXPECT_EQ(ai.editor.EditorShown, 0);
  TrayMenuCommand(ai, 307);
  EXPECT_EQ(ai.editor.EditorShown, 1);

  TrayMenuCommand(ai, 308);
  EXPECT_TRUE(ui.IsVisible(win));
  EXPECT_FALSE(ui.tray.shown);

  TrayMenuCommand(ai, 309);
  EXPECT_EQ(sh.Run, 0);
  EXPECT_EQ(sh.RestartFlag, 1);
  EXPECT_EQ(ai.senses.WSBClose, 1);
  // Reset, so that the checks after 310 show what Exit sets by itself; only Restart raises
  // RestartFlag.
  sh.Run = 1;
  sh.RestartFlag = 0;
  ai.senses.WSBClose = 0;
  TrayMenuCommand(ai, 310);
  EXPECT_EQ(sh.Run, 0);
  EXPECT_EQ(sh.RestartFlag, 0);
  EXPECT_EQ(ai.senses.WSBClose, 1);
}

TEST_F(Tray, WithoutATrayTheWindowMinimisesAndItsRightClickOpensTheMenu) {
  ui.hasTray = false;
  SendToTray();
  EXPECT_TRUE(ui.IsMinimised(win));
  EXPECT_EQ(sh.AiWinHidden, 1);
  // AiWinHidden is 1 after minimising too, so this takes the same restore path as from a tray.
  RestoreAiWin(ai);
  EXPECT_FALSE(ui.IsMinimised(win));

  ui.menuAnswers = {310};
  sh.TrayMenuText1 = "Say hello";
  sh.TrayMenuText2 = "Play music";
  ui.Mouse(win, plat::EventKind::MouseDown, 40, 60, 2);
  ASSERT_EQ(ui.popupMenus.size(), 1u);
  EXPECT_EQ(ui.popupMenus[0].size(), 13u);
  EXPECT_EQ(sh.Run, 0);
}

// The window is not marked hidden, so the firewall check is reached; it returns before the raise
// and the focus change.
TEST_F(Tray, RestoringAVisibleWindowRaisesItUnlessTheFirewallIsOn) {
  ui.Focus(win, aiwin::kOutputBox);
  sh.Firewall = 1;
  RestoreAiWin(ai);
  EXPECT_EQ(ui.FocusedControl(win), aiwin::kOutputBox);
  EXPECT_TRUE(t.mem.launcher.starts.empty());
  sh.Firewall = 0;
  RestoreAiWin(ai);
  EXPECT_EQ(ui.FocusedControl(win), aiwin::kInputBox);
  EXPECT_TRUE(t.mem.launcher.starts.empty());
}

}  // namespace

namespace {

// With an editor window present, its visibility decides and EditorShown merely follows.
TEST_F(Tray, TheFirstPressOfBShowsTheEditorBuiltHiddenAndTheNextHidesIt) {
  BrainEditorWindow(ai);
  ASSERT_FALSE(ui.IsVisible(ai.editor.NNEDialog));
  ASSERT_EQ(ai.editor.EditorShown, 1);
  ui.Click(win, aiwin::kButtonB);
  EXPECT_TRUE(ui.IsVisible(ai.editor.NNEDialog));
  EXPECT_EQ(ai.editor.EditorShown, 1);
  ui.Click(win, aiwin::kButtonB);
  EXPECT_FALSE(ui.IsVisible(ai.editor.NNEDialog));
  EXPECT_EQ(ai.editor.EditorShown, 0);
}

}  // namespace
