// The User Window built from its cells, and the events that activate them.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"

namespace {

// Builds the User Window from cell records in an in-memory UI, sends it mouse, key, control and
// browser events, and checks the controls, cells and activations that result. The fixture turns
// the window's setting on and gives cell 933 a size and caption; each test then edits further
// cells before opening, because the window is made from what the cells hold at that moment. Window
// handles are read back from the senses state, which also holds the browser slots and the rebuild
// flag. Activations are checked as lists of cell numbers per event name, so a missing, extra or
// repeated one fails the test.
class UserWindow : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    sh.LearnSwitch[5] = 1;  // the "User window" setting
    // Field 3 is the width, field 4 the height and field 11 the caption. A test that wants another
    // window edits 933 again before opening and overrides just the fields it names.
    EditCell(933, [](CellRecord& r) {
      r.Translation3 = 640;
      r.Translation4 = 480;
      r.Translation11 = "User";
    });
  }
  // Fields 1 to 4 place the control, field 7 is the caption of a button or check box, and field 8
  // is the text of a text-out box or the address of a browser. The input code is left alone, so a
  // box that should open checked needs its own edit.
  void Element(std::int32_t n, const std::string& tags, int x = 10, int y = 10, int w = 80, int h = 0,
               const std::string& f7 = "", const std::string& f8 = "") {
    EditCell(n, [&](CellRecord& r) {
      r.WeightsMiscVar04 = tags;
      r.Translation1 = x;
      r.Translation2 = y;
      r.Translation3 = w;
      r.Translation4 = h;
      r.Translation7 = f7;
      r.Translation8 = f8;
      r.Translation12 = "tip " + std::to_string(n);
    });
  }
  plat::WindowId Open() {
    OpenUserWindow(ai);
    return ai.senses.UserWin;
  }
  // Looks in the window that is current at the time of the call, so after a rebuild it finds the
  // new window's controls.
  const plat::MemoryControl* Ctl(int id) { return ui.Control(ai.senses.UserWin, id); }
};

TEST_F(UserWindow, CellsBecomeOneControlEachWithTheCellsNumber) {
  Element(2005, "<uwbutton>", 10, 10, 80, 2, "Go");
  Element(2006, "<uwtextout>", 10, 40, 200, 60, "", "hello");
  Element(2007, "<uwtextin>", 10, 110, 200, 60);
  Element(2008, "<uwcheck>", 10, 180, 100, 20, "Lamp");
  Element(2009, "<uwbutton><uwtextout>", 10, 210, 80, 20, "Both");
  // The same code that a click writes when it checks the box, so the box must open with value 1.
  EditCell(2008, [](CellRecord& r) { r.InputCode = "110000000"; });
  const plat::WindowId w = Open();
  ASSERT_NE(w, 0);
  EXPECT_EQ(ui.Caption(w), "User");
  EXPECT_TRUE(ui.IsVisible(w));
  EXPECT_EQ(ui.StatusText(w, 1, 0), "Status...");
  EXPECT_EQ(Ctl(2005)->desc.kind, plat::ControlKind::Button);
  EXPECT_EQ(Ctl(2005)->desc.height, 21);  // below 5
  EXPECT_EQ(Ctl(2005)->toolTip, "tip 2005");
  EXPECT_EQ(Ctl(2006)->desc.kind, plat::ControlKind::EditMulti);
  EXPECT_EQ(ui.Text(w, 2006), "hello");
  EXPECT_EQ(Ctl(2006)->background, plat::MakeRgb(0, 255, 0));
  EXPECT_EQ(Ctl(2007)->desc.kind, plat::ControlKind::EditMulti);
  EXPECT_EQ(Ctl(2008)->desc.kind, plat::ControlKind::CheckBox);
  EXPECT_EQ(ui.Value(w, 2008), 1);
  EXPECT_EQ(Ctl(2009)->desc.kind, plat::ControlKind::Button);
  // A look-up by number would not reveal a second control with the same id, so the window's whole
  // list is counted: two tags on one cell must still give one control, the button.
  int both = 0;
  for (const plat::MemoryControl& c : ui.Window(w)->controls) both += c.desc.id == 2009;
  EXPECT_EQ(both, 1);
  // The image window stands inside at cell 948's place.
  ASSERT_NE(ai.senses.ImageWin, 0);
  EXPECT_EQ(ui.Caption(ai.senses.ImageWin), "Vesk - Image");
  EXPECT_EQ(ui.Window(ai.senses.ImageWin)->desc.parent, w);
  EXPECT_TRUE(ui.ControlExists(ai.senses.ImageWin, kImageWinCanvas));
}

TEST_F(UserWindow, NoCaptionOpensMaximisedAndAWidthOfZeroIsFifty) {
  EditCell(933, [](CellRecord& r) {
    r.Translation3 = 0;
    r.Translation11 = "";
  });
  const plat::WindowId w = Open();
  EXPECT_EQ(ui.Window(w)->desc.width, 50);
  EXPECT_TRUE(ui.Window(w)->desc.style & plat::kStyleBorderless);
  EXPECT_TRUE(ui.Window(w)->maximised);
  // Opening again with the setting off must leave no visible window and clear the shown flag.
  sh.LearnSwitch[5] = 0;
  EXPECT_FALSE(ui.IsVisible(Open()));
  EXPECT_EQ(ai.senses.UserWinShown, 0);
}

TEST_F(UserWindow, OnlyNineBrowsersAreMade) {
  for (int k = 0; k < 10; ++k) Element(2010 + k, "<uwbrowser>", 10, 10, 100, 100, "", k == 0 ? "" : "http://x/" + std::to_string(k));
  Open();
  for (int k = 1; k <= 9; ++k) {
    // Slots count from 1, so slot 1 holds cell 2010 and slot 9 cell 2018, whose address ends in 8.
    // The tenth cell, 2019, gets no slot.
    EXPECT_EQ(ai.senses.UWBrowserCells[static_cast<size_t>(k)], 2009 + k);
    const plat::MemoryControl* view = ui.Control(ai.senses.UWBrowsers[static_cast<size_t>(k)], kBrowserView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->navigations, std::vector<std::string>{k == 1 ? "" : "http://x/" + std::to_string(k - 1)});
  }
  // The slots alone could not show a stray tenth browser, so every window is searched. The kind is
  // compared too, so that another sort of control with the same id is not counted.
  int browsers = 0;
  for (plat::WindowId w : ui.Windows()) {
    const plat::MemoryControl* c = ui.Control(w, kBrowserView);
    browsers += c && c->desc.kind == plat::ControlKind::HtmlView;
  }
  EXPECT_EQ(browsers, 9);
}

TEST_F(UserWindow, AHeldKeyActivatesEachKeyCellOnceWithItsCode) {
  const plat::WindowId w = Open();
  ui.Key(w, plat::EventKind::KeyDown, 65);
  ui.Key(w, plat::EventKind::KeyDown, 65);  // auto-repeat
  ui.Key(w, plat::EventKind::KeyUp, 65);
  EXPECT_EQ(Activated("UWH_KeyDown"), (std::vector<int32_t>{943, 944}));
  // The key's code in nine binary digits: 65 is 64 + 1, hence 001000001.
  EXPECT_EQ(Cell(943).InputCode, "001000001");
  EXPECT_EQ(Cell(944).InputCode, "001000001");
  EXPECT_TRUE(ui.TimerArmed(win, aiwin::kMainTimer));  // armed again after each
}

TEST_F(UserWindow, ClicksActivateTheirCells) {
  const plat::WindowId w = Open();
  // The release alone counts as the click. The cell receives the position less 7 across and 4
  // down: 100, 50 becomes 93, 46.
  ui.Mouse(w, plat::EventKind::MouseUp, 100, 50, 1);
  EXPECT_EQ(Cell(934).Translation1, 93);
  EXPECT_EQ(Cell(934).Translation2, 46);
  EXPECT_EQ(Activated("UWH_LeftClick"), std::vector<int32_t>{934});
  ui.Mouse(w, plat::EventKind::MouseUp, 5, 5, 2);
  EXPECT_EQ(Activated("UWH_RightClick"), std::vector<int32_t>{945});
}

TEST_F(UserWindow, ChecksButtonsAndEnterFollowTheControlRules) {
  Element(2005, "<uwbutton>", 10, 10, 80, 20, "Go");
  Element(2006, "<uwtextout>", 10, 40, 200, 60);
  Element(2007, "<uwtextin>", 10, 110, 200, 60);
  Element(2008, "<uwcheck>", 10, 180, 100, 20, "Lamp");
  const plat::WindowId w = Open();
  ui.Click(w, 2008);  // checked
  EXPECT_EQ(Cell(2008).InputCode, "110000000");
  ui.Click(w, 2008);  // unchecked
  EXPECT_EQ(Cell(2008).InputCode, "001100000");
  EXPECT_EQ(Activated("UWH_ListViewCheck"), (std::vector<int32_t>{2008, 2008}));
  // The click must put the caption back to the cell's field 7, whatever the control showed before.
  ui.SetText(w, 2005, "changed");
  ui.Click(w, 2005);
  EXPECT_EQ(Activated("UWH_Button"), std::vector<int32_t>{2005});
  EXPECT_EQ(ui.Text(w, 2005), "Go");
  // Both boxes get Enter before the check, so a report from 2006 would appear as an extra entry in
  // the list.
  ui.PressEnter(w, 2006);  // a text-out box reports no Enter
  ui.PressEnter(w, 2007);
  EXPECT_EQ(Activated("UWH_TextIn"), std::vector<int32_t>{2007});
  EXPECT_EQ(ui.StatusText(w, 1, 0), "UWH_TextIn activating cell: 2007");
}

TEST_F(UserWindow, AButtonThatLeadsToCell933RebuildsTheWindowAfterItsEvent) {
  Element(2005, "<uwbutton><activate cell:933>", 10, 10, 80, 20, "Again");
  const plat::WindowId before = Open();
  ui.Click(before, 2005);
  // The handle must be fetched again, since the rebuild destroys the window that was clicked. By
  // the time the click returns, the new one stands and the pending flag is back at 0.
  const plat::WindowId after = ai.senses.UserWin;
  EXPECT_NE(after, before);
  EXPECT_FALSE(ui.WindowExists(before));
  EXPECT_TRUE(ui.ControlExists(after, 2005));
  EXPECT_EQ(ai.senses.UWRebuildPending, 0);
}

TEST_F(UserWindow, BrowserStatusTextsGoToTheStatusLineAndDoneWaits) {
  Element(2010, "<uwbrowser>", 10, 10, 100, 100);
  const plat::WindowId w = Open();
  const plat::WindowId b = ai.senses.UWBrowsers[1];
  ui.PageStatus(b, kBrowserView, "Done");  // no "..." before: nothing
  EXPECT_EQ(ai.log.PendingNotice, "");
  ui.PageStatus(b, kBrowserView, "Opening page http://x/...");
  EXPECT_EQ(ui.StatusText(w, 1, 0), "Opening page http://x/...");
  // The same text as before now counts, because a status with "..." came first: it becomes the
  // pending notice and ends the busy state.
  ui.PageStatus(b, kBrowserView, "Done");
  EXPECT_EQ(ai.log.PendingNotice, "Done");
  EXPECT_EQ(ai.senses.UWBrowserBusy, 0);
}

TEST_F(UserWindow, TheBrowserTagOpensOnlyWebPagesAndLocalFiles) {
  Element(2010, "<uwbrowser>", 10, 10, 100, 100);  // "browser" stands in it
  Open();
  const plat::WindowId b = ai.senses.UWBrowsers[1];
  for (const std::string to : {"javascript:alert(1)", "https://example.org/", "ftp://host/x", "page.htm"}) {
    ai.engine.ToPrint = to;
    NNActivateCell(ai, 2010, "test");
  }
  const std::vector<std::string> went = ui.Control(b, kBrowserView)->navigations;
  // The script and ftp addresses must add no navigation. The size is asserted first because the
  // next lines index into the list; the bare file name arrives as a full path in the test's
  // folder.
  ASSERT_EQ(went.size(), 3u);  // the home page, then two
  EXPECT_EQ(went[1], "https://example.org/");
  EXPECT_EQ(went[2], t.Path("page.htm"));
}

}  // namespace
