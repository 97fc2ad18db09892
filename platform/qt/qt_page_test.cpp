// The HTML view, child windows, tool tips and button pictures on Qt.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/qt/page_markup.h"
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

// Tables nested deep, from a file and from the web: the layout gets their
// nesting flattened past a small depth, the status line says so, and the
// page's text shows. Laid out as they come, 20 deep held the window for
// half a minute and 3,000 deep ended the program.
TEST_F(QtPageTest, DeeplyNestedTablesAreFlattenedAndTheirTextShows) {
  testkit::HttpServer http;
  const WindowId w = Browser();
  auto* view = qobject_cast<QTextBrowser*>(qui.ControlWidget(w, 1));
  ASSERT_NE(view, nullptr);
  for (const int depth : {20, 40, 3000}) {
    std::string page = "<html><body>";
    for (int k = 0; k < depth; ++k) page += "<table><tr><td>";
    page += "deepest words";
    for (int k = 0; k < depth; ++k) page += "</td></tr></table>";
    page += "<p>after the tables</p></body></html>";
    const std::string name = "/deep" + std::to_string(depth) + ".htm";
    QFile f(dir.path() + QString::fromStdString(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(page.data(), static_cast<qint64>(page.size()));
    f.close();
    http.Serve(name, page);
    for (const std::string& address : {f.fileName().toStdString(), http.Base() + name}) {
      view->clear();
      const size_t before = statuses.size();
      ui.Navigate(w, 1, address);
      ASSERT_TRUE(WaitForStatus(before + 2)) << address;
      EXPECT_EQ(statuses.back(), "Done: deep nesting flattened") << address;
      EXPECT_TRUE(view->toPlainText().contains("deepest words")) << address;
      EXPECT_TRUE(view->toPlainText().contains("after the tables")) << address;
    }
  }
  ui.DestroyWindow(w);
}

// What reaches the layout: balanced markup no deeper than its bounds, with
// scripts, comments and declarations left out, and ordinary pages whole.
TEST(PageMarkup, CleanedMarkupIsBalancedAndBounded) {
  struct Case {
    std::string page, html;
    bool flattened;
  };
  const Case cases[] = {
      {"<p>Hello <b>you</b></p>", "<p>Hello <b>you</b></p>", false},
      {"<ul><li>one<li>two</ul>", "<ul><li>one</li><li>two</li></ul>", false},
      {"<table><tr><td>a<td>b<tr><td>c</table>",
       "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", false},
      {"<!-- <table> --><!DOCTYPE html><script>x<y</script>t<style>td{}</style>",
       "t", false},
      {"<a href=x title='say \"hi\"'>l</a> 1 < 2 >", "<a href=\"x\" title=\"say &quot;hi&quot;\">l</a> 1 &lt; 2 &gt;",
       false},
      {"<b>open</i>", "<b>open</b>", false},
      {"<br/><img src=\"p.png\">", "<br><img src=\"p.png\">", false},
      {"<table><tr><td><table><tr><td><table><tr><td><table><tr><td><table><tr><td>five</table></table></table></table></table>",
       "<table><tr><td><table><tr><td><table><tr><td><table><tr><td><br>five<br></td></tr></table></td>"
       "</tr></table></td></tr></table></td></tr></table>",
       true},
  };
  for (const Case& c : cases) {
    const qt::CleanPage clean = qt::CleanMarkup(c.page);
    EXPECT_EQ(clean.html, c.html) << c.page;
    EXPECT_EQ(clean.flattened, c.flattened) << c.page;
  }
  // Any depth of any element: what comes out is at most kPageDepth deep.
  std::string deep;
  for (int k = 0; k < 5000; ++k) deep += k % 2 ? "<div>" : "<span>";
  const std::string out = qt::CleanMarkup(deep + "x").html;
  int depth = 0, most = 0;
  for (size_t at = out.find('<'); at != std::string::npos; at = out.find('<', at + 1)) {
    if (out.compare(at, 4, "<br>") == 0) continue;
    depth += out[at + 1] == '/' ? -1 : 1;
    most = std::max(most, depth);
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(most, qt::kPageDepth);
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
