// The status strip of both displays and the tooltips popup.
#include <string>
#include <vector>

#include "log/log.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "shell/test_periphery.h"

namespace {

// These repeat the strip's own lamp colours, which are local to status_strip.cpp, so a change
// there has to be made here too.
const plat::Rgb kOff = plat::MakeRgb(41, 57, 41);
const plat::Rgb kLit = plat::MakeRgb(0, 255, 0);

class Strip : public PeripheryTest {
 protected:
  // The popup is made here because a tooltip step without one only stores its text and shows
  // nothing.
  void SmallDisplay() {
    sh.SmallDisplay = 1;
    Reopen();
    TooltipsWindow(ai);
  }
  // The outline and fill colour of the lamp at x.
  std::pair<plat::Rgb, plat::Rgb> Lamp(int x) const {
    const plat::Image canvas = ui.Control(win, aiwin::kCanvas)->image;
    // The corner pixel gives the outline; three pixels in and down is already inside the fill.
    return {canvas.At(x, aiwin::kLampY), canvas.At(x + 3, aiwin::kLampY + 3)};
  }
  std::string TooltipLine() const { return ui.Text(sh.TooltipsWin, 1); }
  bool TooltipVisible() const { return ui.IsVisible(sh.TooltipsWin); }
};

// Each strip prints the held text before it swaps it, so the first pass still shows the starting
// text and the swap is seen one pass later.
TEST_F(Strip, TheFullDisplayAlternatesTimerAndTheMoodText) {
  ai.engine.MoodLampText = "Timer +";
  std::vector<std::string> shown;
  for (int pass = 0; pass < 5; ++pass) {
    StatusStrip(ai);
    // Set after the third strip, this moves the text from x 5 to x 27 from the fourth on.
    if (pass == 2) sh.RQSlider[9] = 1;
  }
  for (const plat::DrawnText& d : Drawn())
    if (d.y == 0 && (d.x == 5 || d.x == 27)) shown.push_back(std::to_string(d.x) + d.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"5START - ", "5Timer   ", "5Timer + ", "27Timer   ", "27Timer + "}));
  EXPECT_EQ(sh.PassX, 27);
  EXPECT_EQ(ai.log.Pass, 5);  // each strip also counts a pass
}

// A resize (or a settings save) paints the surface anew: the strip text and
// the pass counter come back as the last pass left them.
TEST_F(Strip, AResizeDrawsTheStripTextAndPassCounterAgain) {
  ai.engine.MoodLampText = "Timer +";
  LayoutAiWin(ai);
  EXPECT_TRUE(Drawn().empty());  // no pass yet: nothing to show again
  // Passes of the start-up before the first strip: still nothing, above
  // all no strip text at the window's left edge.
  PassCount(ai);
  // The count is no longer zero here, but PassX still is, and that alone holds the redraw back.
  const size_t counted = Drawn().size();
  LayoutAiWin(ai);
  EXPECT_EQ(Drawn().size(), counted);
  StatusStrip(ai);
  StatusStrip(ai);
  const size_t before = Drawn().size();
  LayoutAiWin(ai);
  const std::vector<plat::DrawnText> drawn = Drawn();
  std::vector<std::string> shown;
  for (size_t i = before; i < drawn.size(); ++i) shown.push_back(std::to_string(drawn[i].x) + drawn[i].text);
  // The second strip printed "Timer" and then swapped the held text to the mood text; the redraw
  // has to undo that swap. Pass 3 is one bare count plus two strips.
  EXPECT_EQ(shown, (std::vector<std::string>{"5Timer   ", "70 Pass: 3  "}));
}

TEST_F(Strip, TheSmallDisplayBlinksItsLampsWithTheConnectionAndDownloads) {
  struct Case {
    bool connected;
    int32_t linkOn;
    uint8_t download;
    // Lamp 90 after the "Timer" pass and after the mood pass: outline, fill.
    std::pair<plat::Rgb, plat::Rgb> internetTimer, internetMood;
    plat::Rgb downloadTimer;
  };
  // With the link off but a connection up, lamp 90 stays lit with a red outline through both
  // passes. Without a connection the Timer pass doesn't draw it at all.
  const Case cases[] = {
      {true, 1, 0, {kBlack, kLit}, {kBlack, kOff}, kOff},
      {true, 0, 2, {kRed, kLit}, {kRed, kLit}, kLit},
      {false, 1, 0, {kBlack, kOff}, {kBlack, kOff}, kOff},
  };
  for (const Case& c : cases) {
    SmallDisplay();
    // The Timer pass only lights lamps, so those it skips must start grey for the off colours to
    // hold.
    LampsGrey(ai);
    ui.internetConnected = c.connected;
    sh.InternetLinkOn = c.linkOn;
    ai.kw.DownloadState = c.download;
    // Any text other than the exact Timer text makes the next pass the one that lights the lamps,
    // and the pass after it the mood pass.
    sh.TimerBlinkText = "START -";
    StatusStrip(ai);
    EXPECT_EQ(Lamp(230).second, kLit);
    EXPECT_EQ(Lamp(90), c.internetTimer) << c.connected << c.linkOn;
    EXPECT_EQ(Lamp(140).second, c.downloadTimer);
    StatusStrip(ai);
    EXPECT_EQ(Lamp(230).second, kOff);
    EXPECT_EQ(Lamp(110).second, kOff);
    EXPECT_EQ(Lamp(140).second, kOff);
    EXPECT_EQ(Lamp(90), c.internetMood) << c.connected << c.linkOn;
  }
}

TEST_F(Strip, TheSmallDisplayShowsTheLastReplySummary) {
  SmallDisplay();
  const size_t before = Drawn().size();
  StatusStrip(ai);
  EXPECT_EQ(Drawn().size(), before);
  ai.log.StatusOutputLine = "hello there, BD PS: 4";
  StatusStrip(ai);
  // Forty spaces wipe the old line first, then the summary goes over them; an empty summary draws
  // neither.
  ASSERT_EQ(Drawn().size(), before + 2);
  EXPECT_EQ(Drawn()[before].text, std::string(40, ' '));
  EXPECT_EQ(Drawn()[before + 1].text, "hello there, BD PS: 4");
  EXPECT_EQ(ui.Control(win, aiwin::kCanvas)->image.At(100, 14), plat::MakeRgb(24, 33, 24));
}

TEST_F(Strip, TheTooltipNamesTheZoneUnderTheMouse) {
  SmallDisplay();
  struct Case {
    int x, y;
    const char* text;  // nullptr: the popup is left as it was
  };
  // A zone is (x - 90) / 10: 145 gives 5 and 235 gives 14, the last. 230 is a gap, since past the
  // first zone multiples of ten belong to none.
  const Case cases[] = {
      {95, 5, "Internet connection state"},
      {19, 5, ""},
      {12, 5, "Vesk - ReV021or  "},
      {235, 5, "Main Ai timer "},
      {230, 5, ""},
      {145, 9, "Deep scan & download file  "},
      {260, 130, "Extra Button entry 28 TF "},
      {50, 35, ""},  // "Analog inputs" off
      {50, 60, nullptr},
  };
  for (const Case& c : cases) {
    // Each case starts from a visible popup, a known text and focus elsewhere, so that hiding,
    // relabelling and the return of focus to the input box each show up.
    ui.Show(sh.TooltipsWin, plat::ShowMode::Normal);
    ui.SetText(sh.TooltipsWin, 1, "before");
    ui.Focus(win, aiwin::kOutputBox);
    ui.Mouse(win, plat::EventKind::MouseMove, c.x, c.y);
    if (c.text == nullptr) {
      EXPECT_TRUE(TooltipVisible()) << c.x << "," << c.y;
      EXPECT_EQ(TooltipLine(), "before");
    } else if (*c.text == 0) {
      EXPECT_FALSE(TooltipVisible()) << c.x << "," << c.y;
      EXPECT_EQ(ui.FocusedControl(win), aiwin::kInputBox);
    } else {
      EXPECT_TRUE(TooltipVisible()) << c.x << "," << c.y;
      EXPECT_EQ(TooltipLine(), std::string(c.text) + "  ");
    }
  }
  EXPECT_EQ(sh.TooltipShown, 1);

  sh.RQSlider[9] = 1;
  ui.Mouse(win, plat::EventKind::MouseMove, 50, 35);
  EXPECT_EQ(TooltipLine(), "Digital analogue A1   ");
  const plat::WindowPlace aiPlace = ui.Placement(win);
  const plat::WindowPlace place = ui.Placement(sh.TooltipsWin);
  EXPECT_EQ(place.x, 50 + aiPlace.x + 3);
  EXPECT_EQ(place.y, 35 + aiPlace.y - 23);
  // Six pixels for each of the 20 characters of the text; the two spaces added to the label are
  // not counted.
  EXPECT_EQ(place.width, 6 * 20);
  EXPECT_EQ(place.height, 19);
}

// A click keeps the held text and looks up a zone only when there is none, so the second click,
// off the strip row, shows the first one's text. Only a mouse move sets TooltipShown.
TEST_F(Strip, ARightClickShowsTheHeldTooltipAgainAtTheClick) {
  TooltipsWindow(ai);
  sh.TooltipText.clear();
  ui.Mouse(win, plat::EventKind::MouseDown, 95, 5, 2);
  EXPECT_EQ(TooltipLine(), "Internet connection state  ");
  ui.Mouse(win, plat::EventKind::MouseDown, 300, 100, 2);
  EXPECT_TRUE(TooltipVisible());
  EXPECT_EQ(ui.Placement(sh.TooltipsWin).x, 300 + ui.Placement(win).x + 3);
  EXPECT_EQ(sh.TooltipShown, 0);
}

TEST_F(Strip, ThePopupIsDraggedByALeftPressAndStaysGoneOnceClosed) {
  TooltipsWindow(ai);
  const plat::WindowId popup = sh.TooltipsWin;
  ui.Mouse(popup, plat::EventKind::MouseDown, 4, 4, 1);
  ui.Mouse(popup, plat::EventKind::MouseDown, 4, 4, 2);
  EXPECT_EQ(ui.drags, std::vector<plat::WindowId>{popup});
  ui.RequestClose(popup);
  EXPECT_FALSE(ui.WindowExists(popup));
  sh.SmallDisplay = 1;
  // Closing zeroed TooltipsWin, so the step still finds its text but has no window to show and
  // makes no new one.
  TooltipStep(ai, 95, 5, false);
  EXPECT_EQ(sh.TooltipText, "Internet connection state");
}

}  // namespace
