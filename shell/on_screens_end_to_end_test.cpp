// The real mindcore on the X server of testing/with_tray.sh, framed by its
// window manager, on the first settings as shipped: a place kept from another
// screen opens the main window whole on this one and stays the place kept,
// and the box of a second start stands in front of the first Ai's window.
// Where the windows stand, and how they are stacked, is read back from the X
// server.
#include <cstdlib>
#include <string>

#include "braindb/braindb.h"
#include "engine/test_real_program.h"
#include "testing/programs.h"
#include "testing/x_windows.h"

namespace {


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

  // The start goes on for a while after the main window is shown (long under
  // load): meanwhile the start window (named as the Ai is) takes the keyboard
  // back, and a line entered then is not acted on. A line is typed once the
  // start window is gone.
  static bool StartWindowGone() {
    return testkit::WaitFor([] {
      return testkit::CommandOutput("xdotool search --onlyvisible --name '^Ai$' 2>/dev/null").empty();
    });
  }

  void Ends() {
    ASSERT_TRUE(StartWindowGone());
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
    // The place kept is the one the user left, not the correction's.
    EXPECT_EQ(common::TextToInt(SettingText(rec::kWinXText)), c.x);
    EXPECT_EQ(common::TextToInt(SettingText(rec::kWinYText)), c.y);
  }
}

// A second start in the same folder ends with a box: under a window manager
// that keeps a new program's window from taking the front (testing/with_tray.sh
// --openbox), the box stands above the first Ai's window all the same.
TEST_F(OnScreens, ASecondStartsBoxStandsInFront) {
  FirstSettings();
  Start("", display_);
  XRect client, frame;
  ASSERT_TRUE(Framed(kTitle, client, frame));
  const unsigned long main = testkit::XWindowNamed(kTitle);
  // The user works in the first Ai: its window has the keyboard.
  ASSERT_TRUE(StartWindowGone());
  ASSERT_TRUE(testkit::TypeLine(display_, kTitle, "hello"));
  const std::string runtime = folder.path + "run";
  const pid_t second = testkit::StartOffscreen(folder.path, folder.path + "mindcore", {}, runtime, display_);
  ASSERT_GT(second, 0);
  XRect boxClient, boxFrame;
  ASSERT_TRUE(Framed("Error...Main", boxClient, boxFrame));
  const unsigned long box = testkit::XWindowNamed("Error...Main");
  EXPECT_GT(testkit::XStackPlace(box), testkit::XStackPlace(main));
  // The user clicks the first Ai's window, which the window manager brings
  // to the front (waited for until it has the keyboard): the box stays in
  // front of it, not left behind.
  ASSERT_EQ(testkit::CommandOutput("xdotool windowactivate --sync " + std::to_string(main) + " && echo active"),
            "active\n");
  EXPECT_GT(testkit::XStackPlace(box), testkit::XStackPlace(main));
  // OK ends the second start; the first goes on.
  EXPECT_EQ(testkit::CommandOutput("xdotool windowfocus --sync " + std::to_string(box) + " key Return && echo ok"),
            "ok\n");
  EXPECT_EQ(testkit::WaitForExit(second), 1);
  Ends();
}

}  // namespace
