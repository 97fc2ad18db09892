// Windows on the screens there are, on a real X server with a window manager
// (testing/with_tray.sh --wm): where each window's frame stands is read back
// from the server, not from the toolkit.
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui.h"
#include "platform/window_builder.h"
#include "testing/programs.h"
#include "testing/x_windows.h"

namespace plat {
namespace {

using testkit::XRect;

class OnScreens : public ::testing::Test {
 protected:
  OnScreens() : qt(dir.path().toStdString() + "/channel"), ui(qt.platform().ui), qui(static_cast<qt::QtUi&>(ui)) {}

  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X server";
  }

  WindowId Make(const WindowPlace& at, int style = 0) {
    WindowDesc d;
    d.caption = "Window " + std::to_string(++made);
    d.x = at.x;
    d.y = at.y;
    d.width = at.width;
    d.height = at.height;
    d.style = style;
    d.controls = {{ControlKind::StatusBar, 1, "Status...", 0, at.height - 20, at.width, 20}};
    const WindowId w = ui.CreateWindow(d, [](WindowId, const Event&) -> std::intptr_t { return 0; });
    ui.Place(w, at);
    return w;
  }

  // Where the window and its frame stand, from the X server, once the
  // window manager has framed the window and the place is settled.
  bool Settled(WindowId w, XRect& client, XRect& frame) {
    QWidget* widget = qui.Widget(w);
    if (!QTest::qWaitForWindowExposed(widget)) return false;
    XRect lastFrame{-1, -1, -1, -1};
    int same = 0;
    return QTest::qWaitFor(
        [&] {
          if (!testkit::XWindowPlace(widget->winId(), client, frame)) return false;
          // Framed, and the same twice running.
          const bool framed = frame.height > client.height;
          same = framed && frame.x == lastFrame.x && frame.y == lastFrame.y && frame.width == lastFrame.width &&
                         frame.height == lastFrame.height
                     ? same + 1
                     : 0;
          lastFrame = frame;
          return same >= 2;
        },
        20000);
  }

  static XRect Area(QScreen* screen) {
    const QRect r = screen->availableGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }

  QTemporaryDir dir;
  QtPlatform qt;
  Ui& ui;
  qt::QtUi& qui;
  int made = 0;
};

// One screen of 1024 x 768: places kept from a larger screen or from a
// second monitor that is gone.
TEST_F(OnScreens, APlaceOffTheOneMonitorComesWholeOntoIt) {
  ASSERT_EQ(QGuiApplication::screens().size(), 1);
  const XRect screen = Area(QGuiApplication::primaryScreen());
  ASSERT_EQ(screen.width, 1024);
  struct Case {
    const char* name;
    WindowPlace asked;
    int style;
    bool shrunk;  // cut to the screen
  } cases[] = {
      {"on a second monitor to the right", {1500, 100, 630, 600}, 0, false},
      {"mostly right of the screen", {1010, 100, 630, 600}, 0, false},
      {"above and left of it", {-400, -300, 630, 600}, 0, false},
      {"below it", {100, 700, 630, 600}, 0, false},
      {"larger than the screen", {300, 200, 1400, 900}, 0, true},
      {"larger and of a fixed size", {300, 200, 1100, 800}, kStyleNoResize, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowId w = Make(c.asked, c.style);
    XRect client, frame;
    ASSERT_TRUE(Settled(w, client, frame));
    if (c.style & kStyleNoResize) {
      // Too large to be whole: its title bar and top left corner are seen.
      EXPECT_EQ(frame.x, screen.x);
      EXPECT_EQ(frame.y, screen.y);
    } else {
      EXPECT_TRUE(frame.Inside(screen)) << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
    }
    if (c.shrunk) {
      EXPECT_EQ(frame.width, screen.width);
      EXPECT_EQ(frame.height, screen.height);
    }
    // The status bar at the bottom of the window is on the screen.
    if (!(c.style & kStyleNoResize)) {
      const WindowPlace bar = ui.ControlPlace(w, 1);
      EXPECT_LE(client.y + bar.y + bar.height, screen.y + screen.height);
      EXPECT_EQ(bar.y + bar.height, client.height);
    }
    // The place kept is the one asked for, not the correction's.
    const WindowPlace kept = ui.Placement(w);
    EXPECT_EQ(kept.x, c.asked.x);
    EXPECT_EQ(kept.y, c.asked.y);
    EXPECT_EQ(kept.width, c.asked.width);
    EXPECT_EQ(kept.height, c.asked.height);
    ui.DestroyWindow(w);
  }
}

TEST_F(OnScreens, AWindowTheUserMovesKeepsWhereTheUserLeftIt) {
  const WindowId w = Make({1500, 100, 400, 300});
  XRect client, frame;
  ASSERT_TRUE(Settled(w, client, frame));
  // As the user drags it: the window manager moves the frame.
  ASSERT_EQ(testkit::CommandOutput("xdotool windowmove " + std::to_string(qui.Widget(w)->winId()) +
                                   " 50 60 && echo moved"),
            "moved\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.Placement(w).x != 1500; }, 20000));
  ASSERT_TRUE(testkit::XWindowPlace(qui.Widget(w)->winId(), client, frame));
  const WindowPlace kept = ui.Placement(w);
  EXPECT_EQ(kept.x, frame.x);
  EXPECT_EQ(kept.y, frame.y);
  EXPECT_EQ(kept.width, frame.width);
}

// Two monitors side by side, 1024 x 768 and 800 x 600: a window placed on the
// second stays there, and a dialog opened over it opens there too.
TEST_F(OnScreens, TwoMonitorsAWindowStaysOnTheSecondAndItsDialogsOpenThere) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(screens.size(), 2);
  const XRect second = Area(screens[1]);
  ASSERT_EQ(second.x, 1024);
  const WindowId main = Make({1100, 20, 630, 500});
  XRect client, frame;
  ASSERT_TRUE(Settled(main, client, frame));
  EXPECT_EQ(frame.x, 1100);
  EXPECT_TRUE(frame.Inside(second));
  // Below the second monitor's bottom edge, where the first monitor still
  // reaches: onto the second, the nearest.
  const WindowId low = Make({1200, 500, 400, 200});
  ASSERT_TRUE(Settled(low, client, frame));
  EXPECT_TRUE(frame.Inside(second)) << frame.x << "," << frame.y;
  ui.DestroyWindow(low);
  for (int style : {0, int(kStyleNoResize)}) {
    const WindowId dialog = Make({0, 0, 500, 400}, style);
    CentreWindowOver(ui, dialog, main);
    ASSERT_TRUE(Settled(dialog, client, frame));
    EXPECT_TRUE(frame.Inside(second)) << frame.x << "," << frame.y;
    ui.DestroyWindow(dialog);
  }
}

}  // namespace
}  // namespace plat
