// The main window on the real toolkit without a tray: a right click anywhere
// on it, on its boxes and buttons too, opens the menu that the tray would,
// at every click.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "braindb/settings_format.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/qt/qt_ui.h"
#include "shell/shell.h"
#include "testing/qt_test_mind.h"

namespace {

TEST(MainWindowWithoutATray, ARightClickAnywhereOpensTheMenuEveryTime) {
  QtTestMind t;
  Mind& ai = t.ai;
  std::string report;
  const std::string table = (std::filesystem::path(__FILE__).parent_path() / "first_settings.txt").string();
  ASSERT_TRUE(WriteFirstSettings(table, t.folder.Path("data/DaRevidazo.dat"), report)) << report;
  StartUp(ai, {});
  ASSERT_EQ(ai.shell.Run, 1);
  ASSERT_FALSE(t.ui().HasTray());
  auto& qt = static_cast<plat::qt::QtUi&>(t.ui());

  // Each menu that opens is counted and closed with Esc.
  int opened = 0;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    bool trayMenu = false;
    for (QAction* a : menu->actions()) trayMenu = trayMenu || a->text() == "Restore";
    if (trayMenu) ++opened;
    QTest::keyClick(menu, Qt::Key_Escape);
  });
  closer.start(5);

  QWidget* window = qt.Widget(ai.shell.AiWin);
  struct Spot {
    const char* name;
    QWidget* widget;
  };
  auto control = [&](int id) {
    QWidget* w = qt.ControlWidget(ai.shell.AiWin, id);
    // A box's clicks land on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
    return w;
  };
  for (const Spot& spot : {Spot{"scroll box", control(aiwin::kScrollBox)}, Spot{"output box", control(aiwin::kOutputBox)},
                           Spot{"input box", control(aiwin::kInputBox)}, Spot{"status bar", control(aiwin::kStatusBar)},
                           Spot{"button B", control(aiwin::kButtonB)}, Spot{"strip", control(aiwin::kCanvas)},
                           Spot{"margin", window}}) {
    ASSERT_NE(spot.widget, nullptr) << spot.name;
    for (int click = 1; click <= 2; ++click) {
      const int before = opened;
      const QPoint at = spot.widget == window ? QPoint(3, window->height() / 2) : spot.widget->rect().center();
      // A right click as the desktop gives it: the press, the request for
      // the menu of the widget under the mouse, the release.
      QTest::mousePress(spot.widget, Qt::RightButton, Qt::NoModifier, at);
      QContextMenuEvent request(QContextMenuEvent::Mouse, at, spot.widget->mapToGlobal(at));
      QApplication::sendEvent(spot.widget, &request);
      QTest::mouseRelease(spot.widget, Qt::RightButton, Qt::NoModifier, at);
      ASSERT_TRUE(QTest::qWaitFor([&] { return opened > before; }, 20000)) << spot.name << ", click " << click;
      EXPECT_EQ(opened, before + 1) << spot.name;
    }
  }
  closer.stop();
  ShutDown(ai);
}

}  // namespace
