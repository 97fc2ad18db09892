// The real mindcore on the X server of testing/with_tray.sh, framed by its
// window manager: a place kept from another screen opens the main window
// whole on this one, the place kept stays the user's, and the Settings
// window and the Brain editor open on the monitor that holds the main window.
// Where the windows stand is read back from the X server.
#include <cstdlib>
#include <string>

#include "braindb/braindb.h"
#include "engine/test_real_program.h"
#include "testing/programs.h"
#include "testing/x_windows.h"

namespace {

constexpr char kTitle[] = "Ai - ReV021or";

using testkit::XRect;

class OnScreens : public RealProgramTest {
 protected:
  void SetUp() override {
    const char* toolkit = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    if (!toolkit || std::string(toolkit) != "xcb" || !display || !*display) GTEST_SKIP() << "no X server";
    display_ = display;
    RealProgramTest::SetUp();
  }

  // The whole screen, as the X server has it.
  static XRect Screen() {
    XRect client, frame;
    const std::string root = testkit::CommandOutput("xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p'");
    if (!testkit::XWindowPlace(std::strtoul(root.c_str(), nullptr, 16), client, frame)) return {};
    return client;
  }

  // Waits for the shown window with that title to be framed and to stand
  // still; false when it did not.
  static bool Framed(const std::string& title, XRect& client, XRect& frame) {
    const unsigned long window = testkit::XWindowNamed(title);
    if (window == 0) return false;
    XRect last{-1, -1, -1, -1};
    int same = 0;
    return testkit::WaitFor([&] {
      if (!testkit::XWindowPlace(window, client, frame) || frame.height <= client.height) return false;
      same = frame.x == last.x && frame.y == last.y && frame.width == last.width && frame.height == last.height
                 ? same + 1
                 : 0;
      last = frame;
      return same >= 3;
    });
  }

  // A left click on the main window's button with that offset from the
  // client area's bottom (B 66, S 44 pixels above the status bar).
  static bool ClickButton(const XRect& client, int above) {
    const int y = client.y + client.height - 20 - above + 11;
    return testkit::CommandOutput("xdotool mousemove --sync " + std::to_string(client.x + 12) + " " +
                                  std::to_string(y) + " click 1 && echo clicked") == "clicked\n";
  }

  void Ends() {
    ASSERT_TRUE(testkit::TypeLine(display_, kTitle, "exitai"));
    EXPECT_EQ(WaitForExit(), 0);
  }

  std::string display_;
};

#define EXPECT_INSIDE(inner, outer)                                                                         \
  EXPECT_TRUE((inner).Inside(outer)) << #inner " " << (inner).x << "," << (inner).y << " " << (inner).width \
                                     << "x" << (inner).height << " not inside " << (outer).width << "x"     \
                                     << (outer).height << "+" << (outer).x << "+" << (outer).y

TEST_F(OnScreens, APlaceKeptFromAnotherScreenOpensTheMainWindowWholeAndIsKept) {
  const XRect screen = Screen();
  ASSERT_GT(screen.width, 0);
  struct Case {
    const char* name;
    int x, y;
  } cases[] = {
      // A second monitor right of this screen, gone now.
      {"on a monitor to the right", screen.width + 100, 40},
      // A larger screen: below this one's bottom edge.
      {"low on a larger screen", 150, screen.height - 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShippedSettingsWithScrollLog({{rec::kWinXText, {0, std::to_string(c.x)}}, {rec::kWinYText, {0, std::to_string(c.y)}}});
    Start("", display_);
    XRect client, frame;
    ASSERT_TRUE(Framed(kTitle, client, frame));
    // The frame with its title bar, and the client area with the input box,
    // the buttons and the status line at its bottom, are on the screen.
    EXPECT_INSIDE(frame, screen);
    EXPECT_INSIDE(client, screen);
    EXPECT_GE(client.height, 300);
    Ends();
    EXPECT_EQ(SettingText(rec::kWinXText), std::to_string(c.x));
    EXPECT_EQ(SettingText(rec::kWinYText), std::to_string(c.y));
  }
}

// A second start in the same folder ends with a box: it stands in front of
// the first Ai's window, above it for the window manager too.
TEST_F(OnScreens, ASecondStartsBoxStandsInFront) {
  FirstSettings();
  Start("", display_);
  XRect client, frame;
  ASSERT_TRUE(Framed(kTitle, client, frame));
  const std::string runtime = folder.path + "run";
  const pid_t second = testkit::StartOffscreen(folder.path, folder.path + "mindcore", {}, runtime, display_);
  ASSERT_GT(second, 0);
  XRect boxClient, boxFrame;
  ASSERT_TRUE(Framed("Error...Main", boxClient, boxFrame));
  const unsigned long box = testkit::XWindowNamed("Error...Main");
  EXPECT_NE(testkit::CommandOutput("xprop -id " + std::to_string(box) + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE"),
            std::string::npos);
  EXPECT_GT(testkit::XStackPlace(box), testkit::XStackPlace(testkit::XWindowNamed(kTitle)));
  // OK ends the second start; the first goes on.
  EXPECT_EQ(testkit::CommandOutput("xdotool windowfocus --sync " + std::to_string(box) + " key Return && echo ok"),
            "ok\n");
  EXPECT_EQ(testkit::WaitForExit(second), 0);
  Ends();
}

// Two monitors (testing/with_tray.sh --monitors 1024x768+0+0,800x600+1024+0).
TEST_F(OnScreens, TwoMonitorsTheSettingsAndTheBrainEditorOpenOnTheMainWindowsMonitor) {
  const XRect second{1024, 0, 800, 600};
  ASSERT_GE(Screen().width, second.x + second.width);
  ShippedSettingsWithScrollLog({{rec::kWinXText, {0, "1100"}}, {rec::kWinYText, {0, "0"}}});
  Start("", display_);
  XRect client, frame;
  ASSERT_TRUE(Framed(kTitle, client, frame));
  EXPECT_INSIDE(frame, second);
  ASSERT_TRUE(WaitFor([&] { return LoggedWith("message: GO:", "Ai start activating timer"); }));
  struct Dialog {
    const char* title;
    int button;  // pixels above the status bar
  } dialogs[] = {{"Ai - Brain", 66}, {"Ai - Settings", 44}};
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.title);
    ASSERT_TRUE(ClickButton(client, d.button));
    XRect dialogClient, dialogFrame;
    ASSERT_TRUE(Framed(d.title, dialogClient, dialogFrame));
    EXPECT_INSIDE(dialogFrame, second);
  }
  Ends();
}

}  // namespace
