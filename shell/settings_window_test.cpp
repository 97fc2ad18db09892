// The Settings window's description against its tables, and the window as
// the toolkit makes it.
#include <map>

#include "mind/mind.h"
#include "shell/test_settings.h"

namespace {

using K = plat::ControlKind;

// One row of the hand-written table that the tests hold against the window's description and
// against the window made from it. Rows are matched to controls by position in the first test and
// by id in the drawing test, so both the order of the rows and their ids matter.
struct Expected {
  int id;
  K kind;
  // A null pointer means the text is not compared, as for label 404; an empty string is compared,
  // so label 83 and the sliders must start without text.
  const char* text;
  // Measured in the window's own pixels, the same coordinates the drawing test uses to probe the
  // rendered picture.
  int x, y, width, height;
};

// The controls in creation order, group by group.
std::vector<Expected> Table() {
  // The 26 rows that come before the sliders. A row moved here without the same move in the
  // description fails the first test, because rows are compared index by index.
  std::vector<Expected> t = {
      // Show
      {78, K::GroupBox, "Show", 8, 4, 122, 206},
      {26, K::CheckBox, "Brain Database", 13, 19, 100, 20},
      {6, K::CheckBox, "Small display", 13, 37, 80, 20},
      {25, K::CheckBox, "Image window", 13, 55, 100, 20},
      {95, K::CheckBox, "Direct X window", 13, 73, 109, 20},
      {24, K::CheckBox, "Stats", 13, 91, 100, 20},
      {99, K::CheckBox, "Analog inputs", 13, 109, 100, 20},
      {212, K::CheckBox, "WSB window", 13, 127, 100, 20},
      {214, K::CheckBox, "User window", 13, 145, 100, 20},
      {90, K::CheckBox, "Messagebox", 13, 163, 109, 20},
      // Timer and timer events
      {86, K::GroupBox, "Timer and timer events", 8, 214, 305, 76},
      {34, K::Edit, "timer length", 13, 235, 45, 21},
      {64, K::Label, "Timer MilliSec", 63, 235, 100, 21},
      {35, K::Edit, "short term memory", 13, 261, 45, 21},
      {65, K::Label, "Short term memory", 63, 265, 110, 21},
      {31, K::Edit, "timer loop", 162, 235, 43, 21},
      {61, K::Label, "Timer loop", 209, 237, 70, 21},
      {47, K::Edit, "60", 162, 261, 45, 21},
      {70, K::Label, "Max NN Generations", 209, 265, 100, 21},
      // RQ weights (the 28 sliders follow)
      {69, K::GroupBox, "RQ weights", 8, 291, 465, 164},
      {201, K::Button, "RQ Defaults", 13, 310, 90, 21},
      {205, K::Button, "Save to Brain", 115, 310, 90, 21},
      {206, K::Button, "Random RQ", 216, 310, 90, 21},
      {83, K::Label, "", 11, 337, 420, 21},
      {203, K::Label, "st  lm   B  B qnv ei  K  pr  pr   E  ----ras----  sj   sj stm qn sm P  ws se nn 6p eb ec did sc",
       11, 417, 420, 20},
      {204, K::Label, " 1   2   3   4   5   6   7   8   9 10  11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28",
       11, 433, 420, 20},
  };
  // The sliders stand 15 apart and are 12 wide, which leaves a gap of 3. Id 101 gets x = 11 and id
  // 128 gets 11 + 15 * 27 = 416, so the last one ends at 428, inside the group box that reaches to
  // 473. They end at y = 414, just above the label at 417.
  for (int id = 101; id <= 128; ++id) t.push_back({id, K::ScrollV, "", 11 + 15 * (id - 101), 354, 12, 60});
  // The 65 rows that follow the sliders are kept apart because the loop has to append its 28 rows
  // in between: 26 + 28 + 65 = 119.
  std::vector<Expected> rest = {
      // Information
      {87, K::GroupBox, "Information", 137, 4, 176, 73},
      {37, K::Edit, "Name", 142, 21, 90, 21},
      {67, K::Label, "Ai name", 242, 25, 50, 21},
      {33, K::EditMasked, "", 142, 48, 90, 21},
      {63, K::Label, "Password", 242, 52, 50, 21},
      // Audio player
      {77, K::GroupBox, "Audio player", 137, 80, 176, 73},
      {304, K::Button, "goto", 182, 125, 31, 21},
      {300, K::Button, "<", 216, 125, 16, 21},
      {301, K::Button, "S", 233, 125, 16, 21},
      {311, K::Button, "||", 250, 125, 21, 21},
      {302, K::Button, "P", 273, 125, 16, 21},
      {303, K::Button, ">", 291, 125, 16, 21},
      {312, K::ScrollH, "", 142, 97, 165, 20},
      {46, K::Edit, "PL", 142, 125, 40, 21},
      // Hardware
      {88, K::GroupBox, "Hardware", 137, 156, 176, 54},
      {28, K::CheckBox, "USB interface K8055", 142, 169, 130, 20},
      {29, K::CheckBox, "USB to DMX K8062", 142, 187, 130, 20},
      // General, its first two check boxes before the group box
      {22, K::CheckBox, "Log activity", 330, 19, 72, 20},
      {23, K::CheckBox, "Log scroll", 330, 37, 72, 20},
      {202, K::GroupBox, "General", 320, 4, 152, 130},
      {92, K::CheckBox, "Disable Defrag", 330, 55, 90, 20},
      {15, K::CheckBox, "Set input focus", 330, 73, 90, 20},
      {17, K::CheckBox, "Auto Ai", 330, 91, 90, 20},
      {8, K::CheckBox, "Send to tray", 330, 109, 90, 20},
      // Learning
      {3, K::GroupBox, "Learning", 320, 135, 152, 156},
      {220, K::CheckBox, "LM learning", 330, 151, 90, 20},
      {219, K::CheckBox, "6P learning", 330, 169, 90, 20},
      {217, K::CheckBox, "WSB learning", 330, 187, 90, 20},
      {210, K::CheckBox, "RAS learning", 330, 205, 90, 20},
      {21, K::CheckBox, "SC learning", 330, 223, 130, 20},
      {218, K::CheckBox, "NN learning", 330, 241, 90, 20},
      {225, K::CheckBox, "ST learning", 330, 259, 90, 20},
      // UDP
      {85, K::GroupBox, "UDP", 479, 4, 305, 130},
      {18, K::CheckBox, "Enable UDP (RX is the IP number of the local machine)", 486, 23, 285, 20},
      {20, K::CheckBox, "RX", 486, 49, 35, 20},
      {19, K::CheckBox, "TX", 486, 75, 35, 20},
      {96, K::CheckBox, "Repeat filter", 486, 101, 135, 20},
      {43, K::Edit, "ReceiveFromIp", 525, 49, 90, 21},
      {41, K::Edit, "SendToIp", 525, 75, 90, 21},
      {40, K::EditMasked, "", 625, 75, 50, 21},
      {71, K::Label, "Pass", 680, 78, 35, 21},
      {42, K::Edit, "port", 625, 49, 50, 21},
      {73, K::Label, "Port", 680, 53, 35, 21},
      {222, K::CheckBox, "Auto RX", 715, 49, 60, 20},
      {223, K::CheckBox, "Auto TX", 715, 75, 60, 20},
      // In / Out
      {84, K::GroupBox, "In / Out", 479, 135, 180, 156},
      {94, K::CheckBox, "Activate on input 1602", 486, 150, 130, 20},
      {91, K::CheckBox, "Activate on output 1629 1178", 486, 168, 165, 20},
      {221, K::CheckBox, "Output to FTP 927", 486, 186, 115, 20},
      {27, K::CheckBox, "Output to clipboard", 486, 204, 115, 20},
      {215, K::CheckBox, "Send message to window 918", 486, 222, 170, 20},
      {216, K::CheckBox, "Receive window message", 486, 240, 160, 20},
      {16, K::CheckBox, "Create HTML 831", 486, 258, 130, 20},
      // Filters
      {200, K::GroupBox, "Filters", 665, 135, 120, 156},
      {100, K::CheckBox, "SR filter", 670, 150, 90, 20},
      {13, K::CheckBox, "Auto input OFF", 670, 168, 90, 20},
      {98, K::CheckBox, "Input filter", 670, 186, 72, 20},
      {213, K::CheckBox, "Output filter", 670, 204, 72, 20},
      {12, K::CheckBox, "Firewall", 670, 222, 72, 20},
      {10, K::CheckBox, "No output", 670, 240, 72, 20},
      // Outside the groups (label 404's text is our own)
      {403, K::Label, "ReV021or", 555, 440, 45, 15},
      {404, K::Label, nullptr, 600, 440, 90, 15},
      {400, K::Button, "Update", 707, 399, 78, 25},
      {51, K::Button, "OK", 707, 426, 78, 25},
      {402, K::Button, "Help", 707, 371, 78, 25},
  };
  t.insert(t.end(), rest.begin(), rest.end());
  return t;
}

using SettingsWindowTest = SettingsTest;

// Reads the description without opening the window, so a failure here points at the tables behind
// the description and not at the toolkit.
TEST_F(SettingsWindowTest, TheDescriptionHoldsTheTablesControlsInCreationOrder) {
  const plat::WindowDesc& d = ai.shell.SettingsDialog;
  EXPECT_EQ(d.caption, "Vesk - Settings");
  EXPECT_EQ(d.width, 795);
  EXPECT_EQ(d.height, 460);
  EXPECT_EQ(d.font.name, "MS Sans Serif");
  EXPECT_EQ(d.font.size, 8);
  // Tests the no-resize part of the style alone; other style bits may change without failing here.
  EXPECT_TRUE(d.style & plat::kStyleNoResize);

  const std::vector<Expected> table = Table();
  // Both sizes are asserted, not just expected: the loop below indexes the two lists with the same
  // i and would read past the end of a shorter one.
  ASSERT_EQ(d.controls.size(), 119u);
  ASSERT_EQ(table.size(), 119u);
  std::map<K, int> kinds;
  for (size_t i = 0; i < table.size(); ++i) {
    const Expected& e = table[i];
    const plat::ControlDesc& c = d.controls[i];
    // Names the control in every failure message of this pass; the position counts from 1, while i
    // counts from 0.
    SCOPED_TRACE("control " + std::to_string(i + 1) + ", id " + std::to_string(e.id));
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.kind, e.kind);
    if (e.text) {
      EXPECT_EQ(c.text, e.text);
    }
    EXPECT_EQ(c.x, e.x);
    EXPECT_EQ(c.y, e.y);
    EXPECT_EQ(c.width, e.width);
    EXPECT_EQ(c.height, e.height);
    // Counts the kind found in the description, not the one in the table. Masked edits are counted
    // as edits, so the 11 below are nine plain ones plus the two password boxes 33 and 40.
    ++kinds[c.kind == K::EditMasked ? K::Edit : c.kind];
  }
  EXPECT_EQ(kinds[K::GroupBox], 11);
  EXPECT_EQ(kinds[K::CheckBox], 43);
  EXPECT_EQ(kinds[K::Edit], 11);
  EXPECT_EQ(kinds[K::Label], 13);
  EXPECT_EQ(kinds[K::Button], 12);
  // 28 vertical RQ sliders and the one horizontal bar of the audio player. The six totals add up
  // to 119, so no control is of another kind.
  EXPECT_EQ(kinds[K::ScrollV] + kinds[K::ScrollH], 29);
}

// The name is changed after the description was built and before the window is made. The caption
// must still be the one the description holds, which shows that opening does not compose it anew
// from AiName.
TEST_F(SettingsWindowTest, TheCaptionKeepsTheNameOfTheStart) {
  ai.shell.AiName = "Other";
  Open();
  EXPECT_EQ(t.mem.ui.Caption(w), "Vesk - Settings");
}

// The window as made, drawn plainly: every control stands in its place.
TEST_F(SettingsWindowTest, TheWindowIsDrawnWithItsControlsInPlace) {
  Open();
  const plat::MemoryWindow* win = t.mem.ui.Window(w);
  // Stops the test when the window was not made, since the next line goes through the pointer.
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->controls.size(), 119u);
  for (const Expected& e : Table()) {
    // Looks the control up by id, so this check relies on each id being used once in the window.
    // Sizes are left to the first test.
    plat::WindowPlace p = t.mem.ui.ControlPlace(w, e.id);
    EXPECT_EQ(p.x, e.x) << e.id;
    EXPECT_EQ(p.y, e.y) << e.id;
  }
  const std::string png = t.Path("settings.png");
  // Asserted because the lines after it read the file back.
  ASSERT_TRUE(t.mem.ui.SaveWindowPng(w, png));
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(png, bytes));
  // A PNG file starts with a byte that is not a letter, followed by the letters PNG, hence the
  // offset of 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // The OK button's outline stands where the table puts it; right of the
  // RQ weights group lies nothing.
  const plat::Image drawn = t.mem.ui.RenderWindow(w);
  // The picture must have exactly the size given in the description, or the pixel positions below
  // would not match the table.
  EXPECT_EQ(drawn.width, 795);
  EXPECT_EQ(drawn.height, 460);
  // The point (600, 380) serves as the background sample: it lies right of the RQ weights group,
  // which ends at 473, left of the buttons at 707 and above the labels at 440. Column 707 is the
  // OK button's left edge, and row 430 falls within its 426 to 451. A control placed over the
  // sample point would upset all three colour checks.
  EXPECT_NE(drawn.At(707, 430), drawn.At(600, 380));
  // One column further left must be background again, so a button drawn even one pixel too far
  // left is noticed.
  EXPECT_EQ(drawn.At(706, 430), drawn.At(600, 380));
  // The group box "General", made after "Log activity", leaves it visible.
  EXPECT_NE(drawn.At(330, 24), drawn.At(600, 380));
}

}  // namespace
