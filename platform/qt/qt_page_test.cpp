// The HTML view, child windows, tool tips and button pictures on Qt.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/qt_page.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui.h"
#include "testing/tiny_servers.h"

namespace plat {
namespace {

class QtPageTest : public ::testing::Test {
 protected:
  QtPageTest() : qt(dir.path().toStdString() + "/channel"), ui(qt.platform().ui),
                 qui(static_cast<qt::QtUi&>(ui)) {}

  WindowId Browser() {
    WindowDesc d;
    d.caption = "Pages";
    d.controls.push_back({ControlKind::HtmlView, 1, "", 0, 0, 300, 200});
    return ui.CreateWindow(d, [this](WindowId w, const Event& e) -> std::intptr_t {
      if (e.kind == EventKind::Command && e.code == Notify::StatusText) statuses.push_back(ui.StatusText(w, 1, 0));
      return 0;
    });
  }
  bool WaitForStatus(size_t n) { return QTest::qWaitFor([&] { return statuses.size() >= n; }, 20000); }

  QTemporaryDir dir;
  QtPlatform qt;
  Ui& ui;
  qt::QtUi& qui;
  std::vector<std::string> statuses;
};

TEST_F(QtPageTest, ALocalPageLoadsWithItsStatusTexts) {
  const QString path = dir.path() + "/page.htm";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<html><body><p>Hello page</p><script>document.write('ran')</script></body></html>");
  f.close();
  const WindowId w = Browser();
  ui.Navigate(w, 1, path.toStdString());
  ASSERT_TRUE(WaitForStatus(2));
  EXPECT_NE(statuses[0].find("..."), std::string::npos);
  EXPECT_EQ(statuses[1], "Done");
  auto* view = qobject_cast<QTextBrowser*>(qui.ControlWidget(w, 1));
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->toPlainText().contains("Hello page"));
  EXPECT_FALSE(view->toPlainText().contains("ran"));
  ui.DestroyWindow(w);
}

// A page of one line far too long to lay out at once, from a file or from the
// web, is cut to what lays out quickly, and broken into lines; the status
// line says so.
TEST_F(QtPageTest, AnOverlongPageIsCutAndTheStatusSaysSo) {
  const QByteArray line(8 << 20, 'w');
  const QString path = dir.path() + "/long.txt";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(line);
  f.close();
  testkit::HttpServer http;
  http.Serve("/long.htm", line.toStdString());
  const WindowId w = Browser();
  auto* view = qobject_cast<QTextBrowser*>(qui.ControlWidget(w, 1));
  ASSERT_NE(view, nullptr);
  const std::string cut = "Done: page cut to its first 262144 bytes";
  ui.Navigate(w, 1, path.toStdString());
  ASSERT_TRUE(WaitForStatus(2));
  EXPECT_EQ(statuses[1], cut);
  EXPECT_EQ(view->toPlainText().count('w'), 262144);
  ui.Navigate(w, 1, http.Base() + "/long.htm");
  ASSERT_TRUE(WaitForStatus(4));
  EXPECT_EQ(statuses[3], cut);
  EXPECT_EQ(view->toPlainText().count('w'), 262144);
  ui.DestroyWindow(w);
}

// Every web page is fetched on a thread of its own; the threads of pages
// that came, and of one left for another address, are joined at once.
TEST_F(QtPageTest, TheThreadsOfFetchedPagesAreJoined) {
  testkit::HttpServer http;
  http.Serve("/page.htm", "<p>Web page</p>");
  http.Stall("/slow.htm");
  const WindowId w = Browser();
  auto* view = qobject_cast<qt::PageView*>(qui.ControlWidget(w, 1));
  ASSERT_NE(view, nullptr);
  for (int k = 1; k <= 3; ++k) {
    ui.Navigate(w, 1, http.Base() + "/page.htm");
    ASSERT_TRUE(WaitForStatus(2 * k)) << k;
    EXPECT_EQ(statuses.back(), "Done") << k;
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->FetchThreads() == 0; }, 20000)) << k;
  }
  ui.Navigate(w, 1, http.Base() + "/slow.htm");
  ASSERT_TRUE(QTest::qWaitFor([&] { return http.Requests().size() == 4; }, 20000));
  ui.Navigate(w, 1, http.Base() + "/page.htm");
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->FetchThreads() == 0 && statuses.back() == "Done"; }, 20000));
  EXPECT_TRUE(view->toPlainText().contains("Web page"));
  ui.DestroyWindow(w);
}

TEST_F(QtPageTest, OtherKindsOfAddressAreNotOpened) {
  const WindowId w = Browser();
  ui.Navigate(w, 1, "javascript:alert(1)");
  ASSERT_TRUE(WaitForStatus(1));
  EXPECT_EQ(statuses[0].rfind("Can't open", 0), 0u);
  ui.Navigate(w, 1, "");  // the home page
  ASSERT_TRUE(WaitForStatus(3));
  EXPECT_EQ(statuses[2], "Done");
  ui.DestroyWindow(w);
}

TEST_F(QtPageTest, AChildWindowStandsInItsParentAndGoesWithIt) {
  WindowDesc parent;
  parent.caption = "Parent";
  parent.width = 400;
  parent.height = 300;
  parent.controls.push_back({ControlKind::Button, 5, "Go", 10, 10, 80, 24});
  const WindowId p = ui.CreateWindow(parent, [](WindowId, const Event&) { return 0; });
  WindowDesc child;
  child.parent = p;
  child.x = 120;
  child.y = 40;
  child.width = 100;
  child.height = 80;
  child.style = kStyleBorderless;
  const WindowId c = ui.CreateWindow(child, [](WindowId, const Event&) { return 0; });
  EXPECT_EQ(qui.Widget(c)->parentWidget(), qui.Widget(p));
  EXPECT_EQ(qui.Widget(c)->pos(), QPoint(120, 40));
  ui.SetToolTip(p, 5, "Press it");
  EXPECT_EQ(qui.ControlWidget(p, 5)->toolTip(), "Press it");
  Image normal, over;
  normal.Resize(8, 8, MakeRgb(255, 0, 0));
  over.Resize(8, 8, MakeRgb(0, 0, 255));
  ui.SetButtonPictures(p, 5, normal, over);
  EXPECT_FALSE(qobject_cast<QPushButton*>(qui.ControlWidget(p, 5))->icon().isNull());
  ui.DestroyWindow(p);
  EXPECT_FALSE(ui.WindowExists(c));
}

}  // namespace
}  // namespace plat
