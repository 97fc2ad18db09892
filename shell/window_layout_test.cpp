// The main window's shapes, the places of its controls, and its colours.
#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/aiwin_test.h"
#include "shell/shell.h"

namespace {

// A colour packs as red + green * 256 + blue * 65536, so "c:1,2,3,4" gives 1 + 512 + 196608 =
// 197121; the text before the colon plays no part.
TEST(ParseColour, ReadsRedGreenAndBlueAfterTheColon) {
  const std::pair<const char*, int32_t> cases[] = {
      {"rgb:0,255,0", 255 * 256},
      {"rgb:255,128,0", 255 + 128 * 256},
      {"0,255,0", 0},                       // no colon: black
      {"rgb:7", 7},                         // missing channels are 0
      {"rgb:a,5", 5 * 256},                 // letters read as 0
      {"c:1,2,3,4", 1 + 2 * 256 + 3 * 65536},  // a fourth number is ignored
      {"rgb:300,0,0", 255},                 // a channel stays within 0..255
      {"rgb:-4,0,1.5", 2 * 65536},          // whole numbers, halves to even
      {"", 0},
  };
  for (auto [text, colour] : cases) EXPECT_EQ(ParseColour(text), colour) << text;
}

class Layout : public AiWinTest {
 protected:
  // Reads sh.AiWin at each call, so the place is that of the current window even when the handle
  // has changed since the last call.
  plat::WindowPlace PlaceOf(int id) const { return ui.ControlPlace(sh.AiWin, id); }
};

TEST_F(Layout, FullWindowWidthIsKeptBetween300AndTheLargestWidth) {
  // One width above the range, one below and one inside it: 2000 comes down to 630, 150 goes up to
  // 300, and 500 stays.
  for (auto [width, opened] : {std::pair{2000, 630}, {150, 300}, {500, 500}}) {
    sh.WinWidth = width;
    // A place left of the screen's edge must open at x 0, while the y of 25 is kept as it is.
    sh.WinX = -40;
    sh.WinY = 25;
    Reopen();
    const plat::WindowPlace place = ui.Placement(sh.AiWin);
    EXPECT_EQ(place.width, opened) << width;
    EXPECT_EQ(place.height, 600);
    EXPECT_EQ(place.x, 0);
    EXPECT_EQ(place.y, 25);
    EXPECT_EQ(ui.Caption(sh.AiWin), "Vesk - ReV021or");
  }
}

TEST_F(Layout, SmallDisplayIsAlways280By140) {
  sh.SmallDisplay = 1;
  // 600 would be a valid width for the full window, so a result of 280 shows that the small
  // display ignores the setting.
  sh.WinWidth = 600;
  Reopen();
  EXPECT_EQ(ui.Placement(sh.AiWin).width, 280);
  EXPECT_EQ(ui.Placement(sh.AiWin).height, 140);
  EXPECT_FALSE(ui.ControlExists(sh.AiWin, aiwin::kScrollBox));
  EXPECT_TRUE(ui.ControlExists(sh.AiWin, aiwin::kButtonX));
  EXPECT_EQ(ui.Control(sh.AiWin, aiwin::kPictureButton)->desc.text, t.Path("image/img07.bmp"));
}

TEST_F(Layout, ResizingPlacesTheBoxesForATallOrAShortWindow) {
  // The input text and the notice are filled first, because the checks for empty ones below would
  // otherwise pass without the resize clearing anything.
  ui.SetText(sh.AiWin, aiwin::kInputBox, "half typed");
  ai.log.PendingNotice = "notice";
  // Client height 260: H 240, the tall layout.
  ui.UserResize(sh.AiWin, 630, 260);
  // The boxes join without a gap: the output box ends at 115 + 84 = 199, where the input box
  // begins, and the scroll box is 20 less than the output box's top, 115 - 20 = 95.
  EXPECT_EQ(PlaceOf(aiwin::kOutputBox).y, 115);
  EXPECT_EQ(PlaceOf(aiwin::kOutputBox).height, 84);
  EXPECT_EQ(PlaceOf(aiwin::kScrollBox).height, 95);
  EXPECT_EQ(PlaceOf(aiwin::kInputBox).y, 199);
  EXPECT_EQ(PlaceOf(aiwin::kButtonB).y, 174);
  EXPECT_EQ(PlaceOf(aiwin::kOutputBox).width, 604);
  EXPECT_EQ(ui.Text(sh.AiWin, aiwin::kInputBox), "");
  EXPECT_EQ(ai.log.PendingNotice, "");
  EXPECT_EQ(sh.WinHeight, 260);
  // Client height 240: H 220, the short layout.
  ui.UserResize(sh.AiWin, 630, 240);
  // With 20 less height the output box starts lower and is half as tall, and the scroll box still
  // follows its top: 137 - 20 = 117.
  EXPECT_EQ(PlaceOf(aiwin::kOutputBox).y, 137);
  EXPECT_EQ(PlaceOf(aiwin::kOutputBox).height, 42);
  EXPECT_EQ(PlaceOf(aiwin::kScrollBox).height, 117);
}

TEST_F(Layout, ColoursAreGreenOnBlackWithoutADatabase) {
  SetFontsColours(ai);
  AiWinColours(ai);
  const plat::Rgb green = plat::MakeRgb(0, 255, 0), black = plat::MakeRgb(0, 0, 0);
  for (int id : {aiwin::kOutputBox, aiwin::kInputBox, aiwin::kScrollBox}) {
    EXPECT_EQ(ui.Control(sh.AiWin, id)->textColour, green) << id;
    EXPECT_EQ(ui.Control(sh.AiWin, id)->background, black) << id;
  }
  // One pixel of the canvas stands for its whole background, which is painted apart from the
  // controls' own colours.
  EXPECT_EQ(ui.GetImage(sh.AiWin, aiwin::kCanvas).At(5, 5), black);
}

TEST_F(Layout, ColoursAndFontComeFromCell816) {
  ASSERT_TRUE(OpenBrainDatabase(ai));
  // WriteCell takes its content from this shared record, so it is emptied before the fields are
  // set, lest values of an earlier cell end up in 816.
  CellRecord& c = ai.bd.NNExpandedFields;
  c = CellRecord{};
  c.Translation1 = 12;
  c.Translation2 = 700;
  c.Translation3 = 40;
  c.Translation4 = 200;
  c.Translation7 = "rgb:255,255,0";
  c.Translation8 = "rgb:0,0,255";
  c.Translation10 = "rgb:10,20,30";
  c.Translation12 = "DejaVu Sans Mono";
  ASSERT_TRUE(WriteCell(ai, 816));

  // This first step uses the numbers: size 12, weight 700 for bold, 40 as the grey of the
  // background and 200 as the green of the text.
  SetFontsColours(ai);
  const plat::MemoryControl* input = ui.Control(sh.AiWin, aiwin::kInputBox);
  EXPECT_EQ(input->font.name, "DejaVu Sans Mono");
  EXPECT_EQ(input->font.size, 12);
  EXPECT_TRUE(input->font.bold);
  EXPECT_EQ(input->textColour, plat::MakeRgb(0, 200, 0));
  EXPECT_EQ(input->background, plat::MakeRgb(40, 40, 40));
  EXPECT_EQ(sh.TextColour, 145 * 256);
  EXPECT_EQ(sh.FontName, "DejaVu Sans Mono");

  // The second step uses the "rgb:" texts and replaces colours set by the first: the input text
  // goes from green 200 to blue, and TextColour from 145 * 256 to 255 + 255 * 256 = 65535.
  AiWinColours(ai);
  EXPECT_EQ(ui.Control(sh.AiWin, aiwin::kInputBox)->textColour, plat::MakeRgb(0, 0, 255));
  EXPECT_EQ(ui.Control(sh.AiWin, aiwin::kScrollBox)->textColour, plat::MakeRgb(255, 255, 0));
  EXPECT_EQ(ui.Control(sh.AiWin, aiwin::kScrollBox)->background, plat::MakeRgb(10, 20, 30));
  EXPECT_EQ(sh.TextColour, ParseColour("rgb:255,255,0"));
  EXPECT_EQ(ui.GetImage(sh.AiWin, aiwin::kCanvas).At(150, 300), plat::MakeRgb(10, 20, 30));
}

}  // namespace
