// The Qt toolkit as the user and the programs see it: real widgets, real
// timers, the real event loop (on the offscreen platform).
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>
#include <thread>

#include "common/common.h"
#include "platform/hold.h"
#include "platform/posix/image_files.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_widgets.h"
#include "testing/wait_for.h"

namespace plat {
namespace {

class QtUiTest : public ::testing::Test {
 protected:
  QtUiTest() : qt(dir.path().toStdString() + "/channel"), ui(qt.platform().ui),
               qui(static_cast<qt::QtUi&>(ui)) {}

  WindowId Make(WindowDesc desc) {
    return ui.CreateWindow(desc, [this](WindowId w, const Event& e) -> std::intptr_t {
      events.push_back(e);
      return onEvent ? onEvent(w, e) : 0;
    });
  }
  int Count(EventKind kind) const {
    return int(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.kind == kind; }));
  }
  int Count(int id, Notify code) const {
    return int(std::count_if(events.begin(), events.end(), [&](const Event& e) {
      return e.kind == EventKind::Command && e.id == id && e.code == code;
    }));
  }
  QWidget* Control(WindowId w, int id) { return qui.ControlWidget(w, id); }
  // A window of the given size holding the given controls.
  WindowId MakeWith(int width, int height, std::vector<ControlDesc> controls) {
    WindowDesc d;
    d.width = width;
    d.height = height;
    d.controls = std::move(controls);
    return Make(d);
  }
  // Runs the event loop until `done` holds (the time limit only stops a
  // broken test from hanging).
  static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 20000); }

  QTemporaryDir dir;
  QtPlatform qt;
  Ui& ui;
  qt::QtUi& qui;
  std::vector<Event> events;
  std::function<std::intptr_t(WindowId, const Event&)> onEvent;
};

WindowDesc EveryKind() {
  WindowDesc d;
  d.caption = "Every kind";
  d.width = 500;
  d.height = 400;
  int id = 1;
  auto add = [&](ControlKind kind, const std::string& text, unsigned style = kStyleNone) {
    d.controls.push_back(ControlDesc{kind, id, text, 10 + (id % 4) * 110, 10 + (id / 4) * 60, 100,
                                     50, style});
    ++id;
  };
  add(ControlKind::GroupBox, "Group");                    // 1
  add(ControlKind::CheckBox, "Check");                    // 2
  add(ControlKind::Edit, "line");                         // 3
  add(ControlKind::EditMasked, "secret");                 // 4
  add(ControlKind::EditMulti, "one\r\ntwo");              // 5
  add(ControlKind::RichEdit, "rich");                     // 6
  add(ControlKind::Label, "Label");                       // 7
  add(ControlKind::Button, "OK");                         // 8
  add(ControlKind::PictureButton, "");                    // 9
  add(ControlKind::ScrollV, "");                          // 10
  add(ControlKind::ScrollH, "");                          // 11
  add(ControlKind::Slider, "", kStyleVertical);           // 12
  add(ControlKind::ListBox, "", kStyleSorted);            // 13
  add(ControlKind::ComboBox, "", kStyleDropList);         // 14
  add(ControlKind::ListView, "Name\tSize");               // 15
  add(ControlKind::TreeView, "");                         // 16
  add(ControlKind::Progress, "");                         // 17
  add(ControlKind::StatusBar, "Ready");                   // 18
  add(ControlKind::Picture, "");                          // 19
  return d;
}

TEST_F(QtUiTest, EveryControlKindIsARealWidget) {
  WindowId w = Make(EveryKind());
  const char* classes[] = {"QGroupBox", "QCheckBox",   "QLineEdit",   "QLineEdit",    "QPlainTextEdit",
                           "QTextEdit", "QLabel",      "QPushButton", "QPushButton",  "QScrollBar",
                           "QScrollBar", "QSlider",    "QListWidget", "QComboBox",    "QTreeWidget",
                           "QTreeWidget", "QProgressBar", "QWidget",  "QWidget"};
  for (int id = 1; id <= 19; ++id) {
    ASSERT_NE(Control(w, id), nullptr) << id;
    EXPECT_TRUE(Control(w, id)->inherits(classes[id - 1])) << id;
  }
  EXPECT_EQ(static_cast<QLineEdit*>(Control(w, 4))->echoMode(), QLineEdit::Password);
  EXPECT_EQ(static_cast<QSlider*>(Control(w, 12))->orientation(), Qt::Vertical);
  // Absolute places in the client area; the status bar sits along the bottom.
  WindowPlace p = ui.ControlPlace(w, 3);
  EXPECT_EQ(p.x, 10 + 3 * 110);
  EXPECT_EQ(p.y, 10);
  EXPECT_EQ(p.width, 100);
  WindowPlace status = ui.ControlPlace(w, 18);
  EXPECT_EQ(status.x, 0);
  EXPECT_EQ(status.width, 500);
  EXPECT_EQ(status.y + status.height, 400);
  EXPECT_FALSE(ui.ControlExists(w, 99));
}

TEST_F(QtUiTest, TextsValuesAndItems) {
  WindowId w = Make(EveryKind());
  EXPECT_EQ(ui.Text(w, 3), "line");
  EXPECT_EQ(ui.Text(w, 5), "one\r\ntwo");
  ui.SetText(w, 3, "caf\xE9 \x80");  // Windows-1252 in and out
  EXPECT_EQ(ui.Text(w, 3), "caf\xE9 \x80");
  EXPECT_EQ(static_cast<QLineEdit*>(Control(w, 3))->text(), QString::fromUtf8("café €"));
  ui.AppendText(w, 6, "\r\nred", MakeRgb(255, 0, 0));
  EXPECT_EQ(ui.Text(w, 6), "rich\r\nred");
  ui.SetText(w, 7, "new label");
  EXPECT_EQ(ui.Text(w, 7), "new label");

  ui.SetValue(w, 2, 1);
  EXPECT_EQ(ui.Value(w, 2), 1);
  ui.SetRange(w, 12, 0, 10);
  ui.SetValue(w, 12, 20);
  EXPECT_EQ(ui.Value(w, 12), 10);
  ui.SetValue(w, 17, 40);
  EXPECT_EQ(ui.Value(w, 17), 40);

  // A sorted list keeps its order whatever the case.
  for (const char* item : {"pear", "Apple", "fig"}) ui.AddItem(w, 13, item);
  EXPECT_EQ(ui.Items(w, 13), (std::vector<std::string>{"Apple", "fig", "pear"}));
  EXPECT_EQ(ui.Selected(w, 13), -1);
  ui.Select(w, 13, 1);
  EXPECT_EQ(ui.Text(w, 13), "fig");
  ui.RemoveItem(w, 13, 0);
  EXPECT_EQ(ui.Selected(w, 13), 0);
  ui.RemoveItem(w, 13, 0);
  EXPECT_EQ(ui.Selected(w, 13), -1);

  ui.AddItem(w, 14, "b");
  EXPECT_EQ(ui.Selected(w, 14), -1);  // a first item does not choose itself
  ui.InsertItem(w, 14, 0, "a");
  ui.Select(w, 14, 1);
  EXPECT_EQ(ui.Text(w, 14), "b");

  ui.AddItem(w, 15, "file.txt\t12");
  ui.AddItem(w, 15, "x");
  EXPECT_EQ(ui.Items(w, 15), (std::vector<std::string>{"file.txt\t12", "x"}));

  for (const char* item : {"root", "\tchild", "\t\tleaf", "\tsecond", "other"}) ui.AddItem(w, 16, item);
  ui.Select(w, 16, 2);
  EXPECT_EQ(ui.Text(w, 16), "\t\tleaf");
  ui.InsertItem(w, 16, 0, "first");
  EXPECT_EQ(ui.Selected(w, 16), 3);
  EXPECT_EQ(ui.Items(w, 16).front(), "first");

  EXPECT_EQ(ui.StatusText(w, 18, 0), "Ready");
  ui.SetStatusParts(w, 18, {100, 250, -1});
  ui.SetStatusText(w, 18, 2, "third");
  EXPECT_EQ(ui.StatusText(w, 18, 2), "third");
  EXPECT_EQ(ui.StatusText(w, 18, 5), "");
  // Many statuses in one turn of the loop: a reader gets the last at once,
  // the strip shows it at the next turn.
  for (int n = 1; n <= 30; ++n) ui.SetStatusText(w, 18, 1, "step " + std::to_string(n));
  EXPECT_EQ(ui.StatusText(w, 18, 1), "step 30");
  const QList<QLabel*> parts = Control(w, 18)->findChildren<QLabel*>();
  ASSERT_EQ(parts.size(), 3);
  EXPECT_TRUE(WaitFor([&] { return parts[1]->text() == "step 30"; }));
}

TEST_F(QtUiTest, LooksFocusAndPlaces) {
  WindowId w = Make(EveryKind());
  ui.Enable(w, 8, false);
  EXPECT_FALSE(ui.IsEnabled(w, 8));
  ui.ShowControl(w, 8, false);
  EXPECT_FALSE(ui.IsControlVisible(w, 8));
  EXPECT_TRUE(ui.IsControlVisible(w, 3));
  ui.SetColours(w, 7, MakeRgb(255, 0, 0), MakeRgb(0, 0, 255));
  EXPECT_EQ(Control(w, 7)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  ui.SetFont(w, 7, FontDesc{"DejaVu Sans", 14, true, false});
  EXPECT_TRUE(Control(w, 7)->font().bold());
  // A weight given as a number stands over the bold switch.
  ui.SetFont(w, 7, FontDesc{"DejaVu Sans", 14, true, false, 300});
  EXPECT_EQ(Control(w, 7)->font().weight(), QFont::Light);
  ui.Focus(w, 5);
  EXPECT_EQ(ui.FocusedControl(w), 5);
  ui.PlaceControl(w, 3, 1, 2, 30, 40);
  WindowPlace p = ui.ControlPlace(w, 3);
  EXPECT_EQ(p.x + p.y + p.width + p.height, 1 + 2 + 30 + 40);
}

TEST_F(QtUiTest, PicturesDrawAndShowInTheWindowPng) {
  WindowId w = MakeWith(120, 80, {{ControlKind::Picture, 1, "", 20, 10, 40, 30}});
  Image red;
  red.Resize(40, 30, MakeRgb(255, 0, 0));
  ui.SetImage(w, 1, red);
  ui.DrawText(w, 1, 2, 2, "Hi", MakeRgb(0, 0, 255), FontDesc{});
  Image drawn = ui.GetImage(w, 1);
  EXPECT_EQ(drawn.At(2, 2), MakeRgb(255, 0, 0));  // no background: the picture shows around the text
  Image opaque = drawn;
  ui.DrawText(w, 1, 2, 2, "Hi", MakeRgb(0, 0, 255), FontDesc{}, MakeRgb(0, 255, 0));
  EXPECT_EQ(ui.GetImage(w, 1).At(2, 2), MakeRgb(0, 255, 0));  // the text's cell is filled first
  ui.SetImage(w, 1, opaque);
  EXPECT_NE(drawn.pixels, red.pixels);  // the text went into the picture

  std::string png = dir.path().toStdString() + "/window.png";
  ASSERT_TRUE(ui.SaveWindowPng(w, png));
  Image saved;
  ASSERT_TRUE(ui.LoadImageFile(png, saved));
  EXPECT_EQ(saved.width, 120);
  EXPECT_EQ(saved.height, 80);
  EXPECT_EQ(saved.At(20 + 39, 10 + 29), MakeRgb(255, 0, 0));
  EXPECT_NE(saved.At(5, 5), MakeRgb(255, 0, 0));
  EXPECT_FALSE(ui.LoadImageFile(dir.path().toStdString() + "/none.png", saved));
}

// A BMP cut short is refused, not filled up with whatever memory held; a
// FIFO named as a picture is refused at once instead of holding the window.
TEST_F(QtUiTest, APictureFileCutShortOrNoFileIsRefused) {
  Image picture;
  picture.Resize(40, 30, MakeRgb(10, 200, 30));
  const std::string whole = EncodeBmp(picture);
  const std::string folder = dir.path().toStdString();
  ASSERT_TRUE(common::WriteFileBytes(folder + "/whole.bmp", whole));
  ASSERT_TRUE(common::WriteFileBytes(folder + "/short.bmp", whole.substr(0, whole.size() - 3 * 40 * 10)));
  ASSERT_TRUE(common::WriteFileBytes(folder + "/header.bmp", whole.substr(0, 54)));
  ASSERT_EQ(::mkfifo((folder + "/pipe.bmp").c_str(), 0600), 0);
  Image loaded;
  ASSERT_TRUE(ui.LoadImageFile(folder + "/whole.bmp", loaded));
  EXPECT_EQ(loaded.width, 40);
  EXPECT_EQ(loaded.At(39, 29), MakeRgb(10, 200, 30));
  for (const char* name : {"/short.bmp", "/header.bmp", "/pipe.bmp"}) {
    Image refused;
    EXPECT_FALSE(ui.LoadImageFile(folder + name, refused)) << name;
  }
}

// A counter redrawn many times before the event loop turns is painted once,
// and the picture ends as if every text had been painted as it came.
TEST_F(QtUiTest, TextsWaitForTheNextTurnAndCoveredOnesAreDropped) {
  WindowDesc d;
  d.width = 300;
  d.height = 60;
  d.controls.push_back({ControlKind::Picture, 1, "", 0, 0, 300, 60});
  d.controls.push_back({ControlKind::Picture, 2, "", 0, 0, 300, 60});
  WindowId w = Make(d);
  const FontDesc font{"MS Sans Serif", 8, false, false};
  const Rgb ink = MakeRgb(0, 0, 0), back = MakeRgb(200, 200, 255);
  // Counters, a text drawn over one without a background, a text at the
  // counter's place that is shorter than the one before it.
  struct Step {
    int x, y;
    std::string text;
    Rgb background;
  };
  std::vector<Step> steps;
  for (int pass = 1; pass <= 24; ++pass) {
    steps.push_back({70, 0, " Pass: " + std::to_string(pass * 5) + "  ", back});
    if (pass == 12) steps.push_back({75, 2, "over", kDefaultColour});
    if (pass % 8 == 0) steps.push_back({5, 20, " lamp " + std::to_string(pass) + " ", back});
  }
  steps.push_back({70, 0, " P ", back});
  for (const Step& s : steps) {
    ui.DrawText(w, 1, s.x, s.y, s.text, ink, font, s.background);
    ui.DrawText(w, 2, s.x, s.y, s.text, ink, font, s.background);
    ui.GetImage(w, 2);  // picture 2 paints every text at once
  }
  auto* canvas = dynamic_cast<qt::Canvas*>(Control(w, 1));
  ASSERT_NE(canvas, nullptr);
  // Digit pairs of a few widths leave a counter or two that the next one
  // does not cover wholly.
  EXPECT_LE(canvas->WaitingTexts(), 8u) << "of " << steps.size() << ": the counters covered one another";
  EXPECT_EQ(ui.GetImage(w, 1).pixels, ui.GetImage(w, 2).pixels);

  ui.DrawText(w, 1, 70, 0, " Pass: 1000  ", ink, font, back);
  EXPECT_TRUE(WaitFor([&] { return canvas->WaitingTexts() == 0; })) << "painted at the next turn";
}

// A text measured once in a font is measured again in another: the same
// counter in a larger bold font gets a wider background, and back in the
// first font paints what it painted there at first.
TEST_F(QtUiTest, ATextRedrawnInAnotherFontTakesThatFontsSize) {
  WindowId w = MakeWith(300, 90, {{ControlKind::Picture, 1, "", 0, 0, 300, 90}});
  const FontDesc small{"MS Sans Serif", 8, false, false}, large{"MS Sans Serif", 14, true, false};
  const Rgb ink = MakeRgb(0, 0, 0), back = MakeRgb(200, 200, 255);
  ui.DrawText(w, 1, 10, 0, " Pass: 12  ", ink, small, back);
  ui.DrawText(w, 1, 10, 30, " Pass: 12  ", ink, large, back);
  ui.DrawText(w, 1, 10, 60, " Pass: 12  ", ink, small, back);
  const Image shot = ui.GetImage(w, 1);
  const auto backWidth = [&](int row) {
    int n = 0;
    for (int x = 0; x < shot.width; ++x) n += shot.At(x, row) == back ? 1 : 0;
    return n;
  };
  EXPECT_GT(backWidth(31), backWidth(1));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < shot.width; ++x) ASSERT_EQ(shot.At(x, y), shot.At(x, y + 60)) << x << "," << y;
}

// Windows-1252 texts reach the widgets as the UTF-8 edge reads them, and
// every line end of a box's text is one line feed.
TEST(QtTexts, EveryByteAndLineEndConverts) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = common::Cp1252ToUtf8(all);
  EXPECT_EQ(qt::ToQ(all), QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
  EXPECT_EQ(qt::FromQ(qt::ToQ(all)), all);
  EXPECT_EQ(qt::LinesToQ("a\r\nb\rc\nd\r\r\n\x80"), QString::fromUtf8("a\nb\nc\nd\n\n€"));
  EXPECT_EQ(qt::LinesToQ(""), QString());
}

// A box rewritten whole for every new line of a log (emptied, then the
// last lines appended) ends as emptying and appending would leave it: text,
// formats and the end in view, whether it reuses lines or not. Rewritten
// many times before the loop turns, it is laid out once, with the last text.
TEST_F(QtUiTest, EmptiedBoxRefilledAtOnceEndsAsIfRewritten) {
  WindowDesc d;
  d.width = 300;
  d.height = 200;
  d.controls.push_back({ControlKind::RichEdit, 1, "", 0, 0, 300, 90, kStyleScrollBars});
  d.controls.push_back({ControlKind::RichEdit, 2, "", 0, 100, 300, 90, kStyleScrollBars});
  WindowId w = Make(d);
  auto* box = static_cast<QTextEdit*>(Control(w, 1));
  auto* reference = static_cast<QTextEdit*>(Control(w, 2));
  std::vector<std::string> lines;
  for (int n = 1; n <= 60; ++n) {
    lines.push_back(" line " + std::to_string(n) + (n % 7 == 0 ? " <b>&amp;</b>" : ""));
    if (lines.size() > 12) lines.erase(lines.begin());
    if (n == 20) lines = {" a fresh start"};         // nothing kept
    if (n == 30) ui.AppendText(w, 1, "red", MakeRgb(255, 0, 0));  // a coloured part: rewritten whole
    if (n == 40) ui.SetText(w, 1, "set\r\nwhole");
    if (n == 50) {
      ui.SetText(w, 1, "");
      ui.SetText(w, 1, "set\r\nagain");
      ASSERT_EQ(box->toPlainText(), "set\nagain");
    }
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    ui.SetText(w, 1, "");
    ui.AppendText(w, 1, text);
    reference->setPlainText(QString());
    QTextCursor(reference->document()).insertText(qt::LinesToQ(text), QTextCharFormat());
    // A reader gets the text at once (the layout waits for the loop's turn
    // or a reader).
    ASSERT_EQ(ui.Text(w, 1), text);
    ASSERT_EQ(box->document()->toHtml(), reference->document()->toHtml()) << n;
    ASSERT_EQ(box->verticalScrollBar()->value(), box->verticalScrollBar()->maximum());
  }
  // Many rewrites between two turns: the box shows the last one.
  for (int n = 1; n <= 5; ++n) {
    ui.SetText(w, 1, "");
    ui.AppendText(w, 1, "rewrite " + std::to_string(n));
  }
  EXPECT_TRUE(WaitFor([&] { return box->toPlainText() == "rewrite 5"; }));
  ui.SetText(w, 1, "");
  ui.AppendText(w, 1, "one");
  ui.AppendText(w, 1, " two");
  EXPECT_EQ(ui.Text(w, 1), "one two") << "a second append follows the first";
  // Emptied and left so: empty at the next turn, and at once for a reader.
  ui.SetText(w, 1, "");
  EXPECT_TRUE(WaitFor([&] { return box->document()->isEmpty(); }));
  ui.AppendText(w, 1, "x");
  ui.SetText(w, 1, "");
  EXPECT_EQ(ui.Text(w, 1), "");
}

// Inside a handler (an input's cycle pumps the loop many times) the box is
// laid out when the handler is done rather than at each pump; a handler that
// runs long still shows its lines meanwhile.
TEST_F(QtUiTest, ABoxRewrittenInsideAHandlerIsLaidOutWhenItEndsOrRunsLong) {
  const WindowId w = MakeWith(300, 200, {{ControlKind::RichEdit, 1, "", 0, 0, 300, 90, kStyleScrollBars},
                                         {ControlKind::Button, 2, "Go", 0, 100, 80, 30}});
  auto* box = static_cast<QTextEdit*>(Control(w, 1));
  auto rewrite = [&](const std::string& text) {
    ui.SetText(w, 1, "");
    ui.AppendText(w, 1, text);
  };
  rewrite("before");
  ASSERT_TRUE(WaitFor([&] { return box->toPlainText() == "before"; }));
  bool shownMeanwhile = false;
  onEvent = [&](WindowId, const Event& e) -> std::intptr_t {
    if (e.kind != EventKind::Command || e.id != 2) return 0;
    rewrite("during");
    shownMeanwhile = WaitFor([&] { return box->toPlainText() == "during"; });
    rewrite("after");
    ui.PumpMessages();
    return 0;
  };
  QTest::mouseClick(Control(w, 2), Qt::LeftButton);
  EXPECT_TRUE(shownMeanwhile) << "a long handler shows its lines";
  EXPECT_EQ(box->toPlainText(), "after") << "laid out when the handler ends";
}

// A burst of changes with the loop turning between them paints at most once
// a frame, and the last change is painted when the frame is over.
TEST_F(QtUiTest, ABurstOfChangesPaintsOnceAFrameAndTheLastOneShows) {
  WindowDesc d;
  d.width = 200;
  d.height = 60;
  d.controls.push_back({ControlKind::Picture, 1, "", 0, 0, 200, 60});
  WindowId w = Make(d);
  ui.Show(w, ShowMode::Normal);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qui.Widget(w)));
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } count;
  Control(w, 1)->installEventFilter(&count);
  QElapsedTimer burst;
  burst.start();
  constexpr int kChanges = 40;
  for (int i = 0; i < kChanges; ++i) {
    ui.DrawText(w, 1, 2, 2, " Pass: " + std::to_string(i) + "  ", MakeRgb(0, 0, 0), FontDesc{}, MakeRgb(255, 255, 255));
    ui.PumpMessages();
  }
  const qint64 took = burst.elapsed();
  EXPECT_LE(count.paints, took / 20 + 2) << kChanges << " changes in " << took << " ms";
  const int before = count.paints;
  ui.DrawText(w, 1, 2, 2, " Pass: last  ", MakeRgb(0, 0, 0), FontDesc{}, MakeRgb(255, 255, 255));
  ui.PumpMessages();
  EXPECT_TRUE(WaitFor([&] { return count.paints > before; })) << "the last change is painted";
  Control(w, 1)->removeEventFilter(&count);
}

TEST_F(QtUiTest, UserActionsNotifyTheProgramsChangesDoNot) {
  WindowId w = Make(EveryKind());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qui.Widget(w)));
  ui.SetText(w, 3, "quiet");
  ui.AppendText(w, 5, "more");
  ui.SetValue(w, 12, 5);
  ui.AddItem(w, 13, "a");
  ui.Select(w, 13, 0);
  ui.Focus(w, 3);
  EXPECT_EQ(Count(EventKind::Command), 0);

  QTest::keyClicks(Control(w, 3), "ab");
  EXPECT_EQ(Count(3, Notify::Changed), 2);
  QTest::keyClick(Control(w, 3), Qt::Key_Return);
  EXPECT_EQ(Count(3, Notify::Enter), 1);
  // Multi-line edits report Enter instead of starting a new line.
  std::string before = ui.Text(w, 5);
  QTest::keyClick(Control(w, 5), Qt::Key_Return);
  EXPECT_EQ(Count(5, Notify::Enter), 1);
  EXPECT_EQ(ui.Text(w, 5), before);
  QTest::mouseClick(Control(w, 8), Qt::LeftButton);
  EXPECT_EQ(Count(8, Notify::Clicked), 1);
  QTest::mouseClick(Control(w, 2), Qt::LeftButton);
  EXPECT_EQ(Count(2, Notify::Clicked), 1);
  EXPECT_EQ(ui.Value(w, 2), 1);
  QTest::keyClick(Control(w, 12), Qt::Key_Up);
  ASSERT_EQ(Count(12, Notify::Scroll), 1);
  auto scroll = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.id == 12; });
  EXPECT_EQ(scroll->value, 6);  // the new position rides along
  EXPECT_EQ(ui.Value(w, 12), 6);
  // A combo box tells when its list drops down, before the list shows.
  ui.AddItem(w, 14, "x");
  auto* combo = static_cast<QComboBox*>(Control(w, 14));
  combo->showPopup();
  EXPECT_EQ(Count(14, Notify::DropDown), 1);
  combo->hidePopup();
}

// A scroll bar reports what the user did and leaves its thumb to the program.
TEST_F(QtUiTest, ScrollBarsReportTheActionAndMoveOnlyWhenTheProgramSaysSo) {
  WindowDesc d;
  d.caption = "Scroll bars";
  d.width = 100;
  d.height = 160;
  d.controls.push_back(ControlDesc{ControlKind::ScrollV, 1, "", 10, 10, 16, 120});
  WindowId w = Make(d);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qui.Widget(w)));
  ui.SetRange(w, 1, 0, 9);
  ui.SetValue(w, 1, 4);
  auto* bar = static_cast<QScrollBar*>(Control(w, 1));
  auto last = [this] {
    auto it = std::find_if(events.rbegin(), events.rend(),
                           [](const Event& e) { return e.kind == EventKind::Command && e.id == 1; });
    return it == events.rend() ? Event{} : *it;
  };

  QTest::keyClick(bar, Qt::Key_Up);
  ASSERT_EQ(Count(1, Notify::Scroll), 1);
  EXPECT_EQ(last().scroll, ScrollCode::LineUp);
  EXPECT_EQ(last().value, 4);
  EXPECT_EQ(ui.Value(w, 1), 4);
  EXPECT_EQ(bar->sliderPosition(), 4);

  // The handler moves the thumb where it likes.
  onEvent = [this](WindowId win, const Event& e) -> std::intptr_t {
    if (e.scroll == ScrollCode::LineDown) ui.SetValue(win, 1, 2);
    return 0;
  };
  QTest::keyClick(bar, Qt::Key_Down);
  EXPECT_EQ(last().scroll, ScrollCode::LineDown);
  EXPECT_EQ(ui.Value(w, 1), 2);
  EXPECT_EQ(bar->sliderPosition(), 2);

  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // a click in the trough
  EXPECT_EQ(last().scroll, ScrollCode::PageDown);
  QTest::keyClick(bar, Qt::Key_End);
  EXPECT_EQ(last().scroll, ScrollCode::Bottom);
  EXPECT_EQ(ui.Value(w, 1), 2);

  // A drag: the positions while it lasts, then where it was let go; the
  // thumb goes back since the handler did not set it.
  bar->setSliderDown(true);
  bar->setSliderPosition(7);
  EXPECT_EQ(last().scroll, ScrollCode::ThumbTrack);
  EXPECT_EQ(last().value, 7);
  EXPECT_EQ(ui.Value(w, 1), 2);
  bar->setSliderDown(false);
  EXPECT_EQ(last().scroll, ScrollCode::ThumbRelease);
  EXPECT_EQ(last().value, 7);
  EXPECT_EQ(ui.Value(w, 1), 2);
  EXPECT_EQ(bar->sliderPosition(), 2);

  // Setting the thumb from the program reports nothing.
  const int before = Count(1, Notify::Scroll);
  ui.SetValue(w, 1, 8);
  EXPECT_EQ(Count(1, Notify::Scroll), before);
}

TEST_F(QtUiTest, AGroupBoxMadeAfterAControlLetsItsClicksThrough) {
  WindowDesc d;
  d.caption = "Group over a check box";
  d.width = 200;
  d.height = 100;
  d.controls.push_back(ControlDesc{ControlKind::CheckBox, 1, "Log", 20, 20, 100, 20});
  d.controls.push_back(ControlDesc{ControlKind::GroupBox, 2, "General", 10, 4, 150, 80});
  WindowId w = Make(d);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qui.Widget(w)));
  QTest::mouseClick(qui.Widget(w)->windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(Count(1, Notify::Clicked), 1);
  EXPECT_EQ(ui.Value(w, 1), 1);
}

TEST_F(QtUiTest, WindowEvents) {
  WindowDesc d;
  d.caption = "Events \xE9";
  d.width = 200;
  d.height = 100;
  WindowId w = Make(d);
  EXPECT_EQ(qui.Widget(w)->windowTitle(), QString::fromUtf8("Events é"));
  EXPECT_EQ(ui.FindWindow("Events \xE9"), w);
  EXPECT_EQ(ui.FindWindow("Events"), 0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qui.Widget(w)));
  events.clear();

  // The handler decides about a close request.
  qui.Widget(w)->close();
  EXPECT_EQ(Count(EventKind::Close), 1);
  EXPECT_TRUE(ui.WindowExists(w));
  EXPECT_TRUE(ui.IsVisible(w));

  onEvent = [](WindowId, const Event& e) -> std::intptr_t { return e.kind == EventKind::Private ? e.lParam * 2 : 0; };
  EXPECT_EQ(ui.SendPrivate(w, 1234, 1, 21), 42);
  EXPECT_EQ(events.back().msg, 1234u);

  ui.Place(w, WindowPlace{30, 40, 300, 150});
  ASSERT_TRUE(WaitFor([&] { return Count(EventKind::Size) > 0; }));
  // The place is the outer rectangle; the size event tells the client width.
  const int clientWidth = ui.ClientArea(w).width;
  EXPECT_LE(clientWidth, 300);
  EXPECT_EQ(events.back().kind == EventKind::Size ? events.back().x : clientWidth, clientWidth);
  EXPECT_EQ(ui.Placement(w).width, 300);

  QTest::mouseClick(qui.Widget(w), Qt::RightButton, {}, QPoint(15, 25));
  auto down = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.kind == EventKind::MouseDown; });
  ASSERT_NE(down, events.end());
  EXPECT_EQ(down->button, 2);
  EXPECT_EQ(down->x, 15);
  EXPECT_EQ(down->y, 25);
  QTest::keyClick(qui.Widget(w), Qt::Key_A);
  auto key = std::find_if(events.begin(), events.end(), [](const Event& e) { return e.kind == EventKind::KeyDown; });
  ASSERT_NE(key, events.end());
  EXPECT_EQ(key->id, 'A');

  ui.Show(w, ShowMode::Hide);
  EXPECT_FALSE(ui.IsVisible(w));
  ui.Show(w, ShowMode::Minimise);
  EXPECT_TRUE(ui.IsMinimised(w));
  ui.Show(w, ShowMode::Restore);
  EXPECT_FALSE(ui.IsMinimised(w));

  // The handler hears of the window's end while it still exists.
  bool existedAtDestroy = false;
  onEvent = [&](WindowId id, const Event& e) -> std::intptr_t {
    if (e.kind == EventKind::Destroy) existedAtDestroy = ui.WindowExists(id);
    return 0;
  };
  ui.DestroyWindow(w);
  EXPECT_TRUE(existedAtDestroy);
  EXPECT_FALSE(ui.WindowExists(w));
  EXPECT_EQ(ui.FindWindow("Events \xE9"), 0);
  EXPECT_EQ(ui.Text(w, 1), "");  // calls on a gone window do nothing
}

// A window's place is its outer rectangle, frame included, both ways: what
// is read back and made again comes back at the same place and size, start
// after start, however thick the window's frame.
// Keys typed into a control are the control's (a text box lets its key
// releases go up to the window); a held key's auto-repeat, release/press
// pairs on X11, is no new press.
TEST_F(QtUiTest, KeysInAControlStayThereAndAHeldKeyIsOneDownOneUp) {
  WindowId w = MakeWith(300, 100, {{ControlKind::Edit, 1, "", 10, 10, 200, 24}});
  QWidget* edit = Control(w, 1);
  edit->setFocus();
  QTest::keyClicks(edit, "hello world");
  EXPECT_EQ(ui.Text(w, 1), "hello world");
  EXPECT_EQ(Count(EventKind::KeyDown) + Count(EventKind::KeyUp), 0);

  ui.Focus(w, 0);
  QWidget* host = qui.Widget(w);
  auto key = [&](QEvent::Type type, bool repeat) {
    QKeyEvent e(type, Qt::Key_X, Qt::NoModifier, "x", repeat);
    QApplication::sendEvent(host, &e);
  };
  key(QEvent::KeyPress, false);
  for (int k = 0; k < 5; ++k) {
    key(QEvent::KeyRelease, true);
    key(QEvent::KeyPress, true);
  }
  // Repeats as presses alone, unmarked (X's detectable auto-repeat).
  for (int k = 0; k < 3; ++k) key(QEvent::KeyPress, false);
  key(QEvent::KeyRelease, false);
  EXPECT_EQ(Count(EventKind::KeyDown), 1);
  EXPECT_EQ(Count(EventKind::KeyUp), 1);
  // The next press after the release is a press again.
  key(QEvent::KeyPress, false);
  EXPECT_EQ(Count(EventKind::KeyDown), 2);
}

// A key held on a real X server (testing/with_tray.sh), long enough for the
// server to repeat it: the window hears one key down and one key up.
TEST_F(QtUiTest, AHeldKeyOnAnXServerIsOneDownOneUp) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X server";
  WindowDesc d;
  d.caption = "Held key";
  d.width = 200;
  d.height = 100;
  WindowId w = Make(d);
  ui.Show(w, ShowMode::Normal);
  QWidget* host = qui.Widget(w);
  host->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host));
  ui.Focus(w, 0);
  // What the toolkit hands the window, repeats included.
  struct Presses : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++count;
      return false;
    }
  } presses;
  host->installEventFilter(&presses);
  // Then one stroke of another key: the server's events come in order, so
  // once its release is heard everything of the held key has been.
  QProcess hold;
  hold.start("xdotool", {"keydown", "x", "sleep", "1.5", "keyup", "x", "key", "y"});
  ASSERT_TRUE(WaitFor([&] { return hold.state() == QProcess::NotRunning && Count(EventKind::KeyUp) >= 2; }))
      << "xdotool";
  EXPECT_GT(presses.count, 3) << "the server repeated the held key";
  EXPECT_EQ(Count(EventKind::KeyDown), 2);
  EXPECT_EQ(Count(EventKind::KeyUp), 2);
  host->removeEventFilter(&presses);
}

// A dialog's hidden cancel button: Esc presses it wherever the keys are.
TEST_F(QtUiTest, EscPressesTheButtonMarkedForIt) {
  WindowId w = MakeWith(300, 100, {{ControlKind::Edit, 1, "", 10, 10, 200, 24},
                                   {ControlKind::Button, 2, "cancel", 10, 40, 60, 20, kStyleHidden | kStyleEscape},
                                   {ControlKind::Button, 3, "other", 80, 40, 60, 20}});
  QWidget* host = qui.Widget(w);
  host->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(host));
  Control(w, 1)->setFocus();
  QTest::keyClick(Control(w, 1), Qt::Key_Escape);
  EXPECT_EQ(Count(2, Notify::Clicked), 1);
  EXPECT_EQ(Count(3, Notify::Clicked), 0);
}

TEST_F(QtUiTest, AWindowMadeAgainWhereItWasComesBackThere) {
  WindowDesc d;
  d.caption = "Placed";
  d.x = 120;
  d.y = 90;
  d.width = 300;
  d.height = 200;
  WindowId w = Make(d);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(qui.Widget(w)));
  const WindowPlace first = ui.Placement(w);
  EXPECT_EQ(first.x, 120);
  EXPECT_EQ(first.y, 90);
  const WindowPlace client = ui.ClientArea(w);
  EXPECT_EQ(client.width, 300);
  EXPECT_EQ(client.height, 200);
  EXPECT_GE(first.width, client.width);
  EXPECT_GE(first.height, client.height);
  ui.DestroyWindow(w);

  auto same = [](const WindowPlace& a, const WindowPlace& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  };
  WindowPlace place = first;
  for (int start = 1; start <= 3; ++start) {
    d.x = place.x;
    d.y = place.y;
    WindowId again = Make(d);
    ui.Place(again, place);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qui.Widget(again)));
    EXPECT_TRUE(WaitFor([&] { return same(ui.Placement(again), first); })) << start;
    place = ui.Placement(again);
    EXPECT_EQ(place.x, first.x) << start;
    EXPECT_EQ(place.y, first.y) << start;
    EXPECT_EQ(place.width, first.width) << start;
    EXPECT_EQ(place.height, first.height) << start;
    ui.DestroyWindow(again);
  }
}

TEST_F(QtUiTest, TimersByIdPerWindow) {
  WindowId a = Make(WindowDesc{}), b = Make(WindowDesc{});
  std::map<std::pair<WindowId, int>, int> ticks;
  onEvent = [&](WindowId w, const Event& e) -> std::intptr_t {
    if (e.kind == EventKind::Timer) ++ticks[{w, e.id}];
    return 0;
  };
  ui.SetTimer(a, 1, 5);
  ui.SetTimer(b, 1, 5);
  ui.SetTimer(a, 2, 60000);
  ui.SetTimer(a, 2, 5);  // arming again replaces the interval
  ASSERT_TRUE(WaitFor([&] { return ticks[{a, 1}] >= 2 && ticks[{b, 1}] >= 2 && ticks[{a, 2}] >= 2; }));
  EXPECT_TRUE(ui.TimerArmed(a, 2));
  ui.KillTimer(a, 1);
  EXPECT_FALSE(ui.TimerArmed(a, 1));
  EXPECT_TRUE(ui.TimerArmed(b, 1));
  int stopped = ticks[{a, 1}], other = ticks[{b, 1}];
  ASSERT_TRUE(WaitFor([&] { return ticks[{b, 1}] >= other + 3; }));
  EXPECT_EQ((ticks[{a, 1}]), stopped);
  EXPECT_FALSE(ui.TimerArmed(a, 99));
}

TEST_F(QtUiTest, RunQuitAndPump) {
  // A Quit before Run ends the next Run at once.
  ui.Quit();
  ui.Run();
  WindowId w = Make(WindowDesc{});
  int ticks = 0;
  onEvent = [&](WindowId id, const Event& e) -> std::intptr_t {
    if (e.kind == EventKind::Timer && ++ticks == 3) ui.Quit();
    return 0;
  };
  ui.SetTimer(w, 7, 1);
  ui.Run();
  EXPECT_EQ(ticks, 3);

  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  ui.PumpMessages();
  EXPECT_TRUE(ran);
}

TEST_F(QtUiTest, CallsFromOtherThreadsRunOnTheGuiThread) {
  WindowDesc d;
  d.controls.push_back({ControlKind::Edit, 1, "", 0, 0, 100, 20});
  WindowId w = Make(d);
  bool handlerOnGui = false;
  onEvent = [&](WindowId, const Event& e) -> std::intptr_t {
    handlerOnGui = QThread::currentThread() == qApp->thread();
    return 0;
  };
  std::string seen;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    ui.SetText(w, 1, "from a worker");
    seen = ui.Text(w, 1);
    ui.SendPrivate(w, 1, 0, 0);
    done = true;
  });
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(seen, "from a worker");
  EXPECT_TRUE(handlerOnGui);
}

TEST_F(QtUiTest, AWorkerWaitingForTheGuiThreadWhileHoldingALockStopsTheTests) {
  ASSERT_TRUE(qt::HoldCheckOn());  // the test program switched the check on
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WindowDesc d;
  d.controls.push_back({ControlKind::Edit, 1, "", 0, 0, 100, 20});
  WindowId w = Make(d);
  auto workerCalls = [&](bool holding) {
    HoldLock<struct WorkerLockTag> lock;
    std::atomic<bool> done{false};
    std::thread worker([&] {
      if (holding) lock.lock();
      ui.Post(w, Event{.kind = EventKind::Private, .msg = 7});  // posting never waits: allowed
      ui.SetText(w, 1, "from a worker");  // queued, never waits: allowed
      (void)ui.Text(w, 1);                // waits for the GUI thread
      if (holding) lock.unlock();
      done = true;
    });
    bool finished = WaitFor([&] { return done.load(); });
    worker.join();
    return finished;
  };
  EXPECT_TRUE(workerCalls(false));
  EXPECT_DEATH(workerCalls(true), "thread rule broken: a worker thread waits for the GUI thread holding 1 hold");
}

// A worker's calls that need no answer, and its questions whether a window
// or a control exists, return at once, even while the worker holds a lock
// and the GUI thread runs no events at all; the GUI thread carries the calls
// out later, in the worker's order.
TEST_F(QtUiTest, AWorkersCallsThatNeedNoAnswerNeverWaitForTheGuiThread) {
  WindowDesc d;
  d.caption = "worker calls";
  d.controls.push_back({ControlKind::Edit, 1, "", 0, 0, 100, 20});
  d.controls.push_back({ControlKind::RichEdit, 2, "", 0, 30, 200, 80});
  d.controls.push_back({ControlKind::Picture, 3, "", 0, 120, 20, 20});
  WindowId w = Make(d);
  WindowId gone = Make(WindowDesc{});
  ui.DestroyWindow(gone);
  std::atomic<bool> done{false};
  bool exists = false, controlExists = false, goneExists = true, noControl = true;
  Answer answer = Answer::Cancel;
  std::thread worker([&] {
    HoldLock<struct QueuedCallsTag> lock;
    Hold hold(lock);
    exists = ui.WindowExists(w);
    controlExists = ui.ControlExists(w, 2);
    goneExists = ui.WindowExists(gone);
    noControl = ui.ControlExists(w, 99);
    ui.SetText(w, 1, "first");
    ui.SetText(w, 2, "");
    for (int i = 1; i <= 50; ++i) ui.AppendText(w, 2, "line " + std::to_string(i) + "\r\n");
    ui.SetText(w, 1, "last");
    Image image;
    image.Resize(20, 20, MakeRgb(0, 255, 0));
    ui.SetImage(w, 3, image);
    ui.SetCaption(w, "worker caption");
    ui.PumpMessages();  // a worker has no messages: returns at once
    answer = ui.MessageBox("from a worker", "Note", Buttons::Ok);
    done = true;
  });
  // No events run here until the worker is through.
  ASSERT_TRUE(testkit::WaitFor([&] { return done.load(); })) << "a worker's call waited for the GUI thread";
  worker.join();
  EXPECT_TRUE(exists);
  EXPECT_TRUE(controlExists);
  EXPECT_FALSE(goneExists);
  EXPECT_FALSE(noControl);
  EXPECT_EQ(answer, Answer::Ok);
  // The box the worker asked for shows from the event loop; closed here.
  bool boxShown = false;
  auto closeBox = new QTimer;
  QObject::connect(closeBox, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible() && box->text() == "from a worker") {
        boxShown = true;
        box->accept();
      }
  });
  closeBox->start(10);
  EXPECT_TRUE(WaitFor([&] { return boxShown && ui.Text(w, 1) == "last"; }));
  delete closeBox;
  EXPECT_EQ(ui.Caption(w), "worker caption");
  const std::string text = ui.Text(w, 2);
  EXPECT_EQ(text.rfind("line 50"), text.size() - std::string("line 50\r\n").size()) << text;
  EXPECT_EQ(text.find("line 1\r\nline 2\r\n"), 0u) << text;
  EXPECT_EQ(ui.GetImage(w, 3).At(5, 5), MakeRgb(0, 255, 0));
}

// Acts on the modal dialog or menu as soon as it shows.
void WhenShown(std::function<bool()> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (act()) timer->deleteLater();
  });
  timer->start(5);
}

TEST_F(QtUiTest, MessageBoxesRequestersAndMenus) {
  WhenShown([] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    EXPECT_EQ(box->text(), QString::fromUtf8("Delete é?"));
    box->button(QMessageBox::No)->click();
    return true;
  });
  EXPECT_EQ(ui.MessageBox("Delete \xE9?", "Title", Buttons::YesNo), Answer::No);

  std::string file = dir.path().toStdString() + "/pick.txt";
  common::WriteFileBytes(file, "x");
  WhenShown([&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return false;
    dialog->selectFile(QString::fromStdString(file));
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
  });
  EXPECT_EQ(ui.OpenFileRequester("Open", dir.path().toStdString(), "Text (*.txt)"), file);
  WhenShown([&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return false;
    dialog->reject();
    return true;
  });
  EXPECT_EQ(ui.SaveFileRequester("Save", dir.path().toStdString(), ""), "");

  WindowId w = Make(WindowDesc{});
  WhenShown([] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (QAction* a : menu->actions())
      if (a->text() == "Second") menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Return);
    return true;
  });
  EXPECT_EQ(ui.PopupMenu(w, {{1, "First"}, {0, ""}, {2, "Second"}}), 2);
}

// The message boxes that show now.
std::vector<QMessageBox*> OpenBoxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
  return boxes;
}

// A timer that re-arms itself and asks for a box with only an OK on every
// tick, as a loop of delayed activations with a failing tag did: a box's own
// event loop served the next tick, whose box opened inside it (held back
// under a lock, by the timer that shows such boxes), until the stack ran out.
// At most one box shows, and the stack stays flat.
TEST_F(QtUiTest, ATimerAskingForABoxEveryTickKeepsOneBoxAndAFlatStack) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "asked holding a lock" : "asked holding nothing");
    HoldLock<struct TickTag> lock;
    constexpr int kTicks = 200;
    int ticks = 0;
    size_t mostBoxes = 0;
    std::uintptr_t top = 0;
    std::uintptr_t deepest = 0;
    WindowDesc desc;
    desc.visible = false;
    WindowId w = 0;
    w = ui.CreateWindow(desc, [&](WindowId, const Event& e) -> std::intptr_t {
      if (e.kind != EventKind::Timer) return 0;
      volatile char here = 0;
      const auto at = reinterpret_cast<std::uintptr_t>(&here);
      if (ticks == 0) top = deepest = at;
      deepest = std::min(deepest, at);
      mostBoxes = std::max(mostBoxes, OpenBoxes().size());
      if (++ticks >= kTicks) {
        ui.KillTimer(w, 1);
        return 0;
      }
      ui.SetTimer(w, 1, 1);
      const std::string text = "Can't open file" + common::NumText(ticks);
      if (held) {
        Hold hold(lock);
        ui.MessageBox(text, "Stop", Buttons::Ok);
      } else {
        ui.MessageBox(text, "Stop", Buttons::Ok);
      }
      return 0;
    });
    // Once the ticks are over the user closes every box that shows.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (ticks < kTicks) return;
      for (QMessageBox* box : OpenBoxes()) box->button(QMessageBox::Ok)->click();
    });
    user.start(5);
    ui.SetTimer(w, 1, 1);
    ASSERT_TRUE(testkit::WaitForPumping([&] { ui.WaitEvents(20); },
                                        [&] { return ticks >= kTicks && OpenBoxes().empty(); },
                                        [&] { return std::to_string(ticks) + " ticks"; }));
    EXPECT_LE(mostBoxes, 1u);
    EXPECT_LT(top - deepest, std::uintptr_t{64} * 1024) << "the stack went " << (top - deepest) << " bytes deeper";
    ui.DestroyWindow(w);
  }
}

// A timer that a box's own event loop serves opens no box inside it: its
// question gets the way out at once, unasked, and its box with only an OK
// shows once the first box is closed.
TEST_F(QtUiTest, NoBoxOpensInsideTheLoopOfAnother) {
  Answer inner = Answer::Ok;
  bool asked = false;
  QTimer::singleShot(10, [&] {
    inner = ui.MessageBox("Again?", "Inner", Buttons::YesNoCancel);
    ui.MessageBox("Later", "Notice", Buttons::Ok);
    asked = true;
  });
  WhenShown([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !asked) return false;
    EXPECT_EQ(box->text(), "First?");
    box->button(QMessageBox::Yes)->click();
    return true;
  });
  EXPECT_EQ(ui.MessageBox("First?", "Outer", Buttons::YesNo), Answer::Yes);
  EXPECT_EQ(inner, Answer::Cancel);
  bool later = false;
  WhenShown([&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return false;
    later = box->text() == "Later";
    box->button(QMessageBox::Ok)->click();
    return true;
  });
  EXPECT_TRUE(testkit::WaitForPumping([&] { ui.WaitEvents(20); }, [&] { return later; }));
}

TEST_F(QtUiTest, ClipboardAndTray) {
  ui.SetClipboard("caf\xE9");
  EXPECT_EQ(ui.Clipboard(), "caf\xE9");
  // The offscreen desktop has no tray: the tray calls do nothing.
  WindowId w = Make(WindowDesc{});
  EXPECT_FALSE(ui.HasTray());
  EXPECT_FALSE(ui.ShowTrayIcon(w, "icon.ico", "tip"));
  ui.SetTrayTip("tip");
  ui.RemoveTrayIcon();
}

// A real tray (the run under X beside a tray program, testing/with_tray.sh):
// the icon goes from inside its own double click and its own menu's Restore,
// as the main window's tray code does, and the window comes back.
TEST_F(QtUiTest, ATrayIconRemovedFromItsOwnClickOrMenuBringsTheWindowBack) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "no X server";
  ASSERT_TRUE(WaitFor([&] { return ui.HasTray(); })) << "no tray program runs";
  constexpr int kRestore = 308;
  WindowId w = Make(WindowDesc{});
  onEvent = [&](WindowId id, const Event& e) -> std::intptr_t {
    if (e.kind != EventKind::Tray) return 0;
    if (e.code == Notify::RightClick && ui.PopupMenu(id, {{kRestore, "Restore"}, {0, ""}, {310, "Exit"}}) != kRestore)
      return 0;
    if (e.code != Notify::RightClick && e.code != Notify::DoubleClick) return 0;
    ui.RemoveTrayIcon();
    ui.Show(id, ShowMode::Restore);
    return 0;
  };
  struct Way {
    const char* name;
    QStringList clicks;
    bool menu;
  };
  for (const Way& way : {Way{"double click", {"click", "--repeat", "2", "--delay", "60", "1"}, false},
                         Way{"menu", {"click", "3"}, true}}) {
    ASSERT_TRUE(ui.ShowTrayIcon(w, "", "Double click to restore Ai")) << way.name;
    ui.Show(w, ShowMode::Hide);
    // The icon is embedded in the tray a moment later: until then it
    // stands at the screen's corner.
    ASSERT_TRUE(WaitFor([&] {
      return qui.TrayIcon() && qui.TrayIcon()->geometry().width() > 0 && !qui.TrayIcon()->geometry().topLeft().isNull();
    })) << way.name;
    const QPoint at = qui.TrayIcon()->geometry().center();
    if (way.menu)
      WhenShown([] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        menu->setActiveAction(menu->actions().front());
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
      });
    ASSERT_EQ(QProcess::execute("xdotool", QStringList{"mousemove", QString::number(at.x()), QString::number(at.y())} +
                                               way.clicks),
              0)
        << "xdotool";
    EXPECT_TRUE(WaitFor([&] { return ui.IsVisible(w) && !qui.TrayIcon(); })) << way.name;
  }
}

}  // namespace
}  // namespace plat
