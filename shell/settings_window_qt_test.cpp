// The Settings window on the real toolkit, drawn without a display: every
// control of its description stands where the description puts it, every
// text of it and of the Brain editor fits its control at the font the
// desktop draws, and the RQ sliders show their ten steps plainly apart.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <set>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "braineditor/braineditor.h"
#include "mind/mind.h"
#include "platform/qt/qt_ui.h"
#include "shell/settings_window_ids.h"
#include "shell/shell.h"
#include "testing/qt_test_mind.h"

namespace {

plat::qt::QtUi& Qt(QtTestMind& t) { return static_cast<plat::qt::QtUi&>(t.ui()); }

TEST(SettingsWindowOnTheDesktop, ControlsStandInTheirPlacesAndTheWindowIsPictured) {
  QtTestMind t;
  Mind& ai = t.ai;
  ai.shell.AiName = "Vesk";
  SettingsWindow(ai);
  OpenSettings(ai);
  const plat::WindowId w = ai.shell.SettingsWin;
  ASSERT_NE(w, 0);
  plat::Ui& ui = t.ui();

  const plat::WindowDesc& d = ai.shell.SettingsDialog;
  ASSERT_EQ(d.controls.size(), 119u);
  for (const plat::ControlDesc& c : d.controls) {
    SCOPED_TRACE("control " + std::to_string(c.id));
    ASSERT_TRUE(ui.ControlExists(w, c.id));
    const plat::WindowPlace p = ui.ControlPlace(w, c.id);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
  }

  EXPECT_EQ(t.PictureSize(w), std::make_pair(d.width, d.height));
  ui.DestroyWindow(w);
}

// The room a control's text needs on one line: the text's advance at the
// control's font, and for a check box its box and the gap after it.
int Needed(QWidget* c, QString& text) {
  const QFontMetrics m(c->font());
  QStyle* s = c->style();
  if (auto* b = qobject_cast<QCheckBox*>(c)) {
    text = b->text();
    return s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
           s->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b) + m.horizontalAdvance(text);
  }
  if (auto* b = qobject_cast<QPushButton*>(c)) {
    text = b->text();
    return m.horizontalAdvance(text) + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
  }
  if (auto* l = qobject_cast<QLabel*>(c)) {
    text = l->text();
    return m.horizontalAdvance(text);
  }
  if (auto* g = qobject_cast<QGroupBox*>(c)) {
    text = g->title();
    return m.horizontalAdvance(text);
  }
  return 0;
}

TEST(SettingsWindowOnTheDesktop, EveryTextFitsItsControl) {
  QtTestMind t;
  Mind& ai = t.ai;
  ai.shell.AiName = "Vesk";
  for (int s = 11; s <= 38; ++s) ai.shell.RQSlider[s] = static_cast<std::uint8_t>(s % 10);
  SettingsWindow(ai);
  OpenSettings(ai);
  ShowRQWeights(ai);  // the values line at its longest: every slider set
  BrainEditorWindow(ai);
  const std::pair<const char*, plat::WindowId> windows[] = {{"Settings", ai.shell.SettingsWin},
                                                            {"Brain editor", ai.editor.NNEDialog}};
  int texts = 0;
  for (const auto& [name, w] : windows) {
    QWidget* window = Qt(t).Widget(w);
    ASSERT_NE(window, nullptr) << name;
    for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QString text;
      const int needed = Needed(c, text);
      if (text.isEmpty()) continue;
      ++texts;
      EXPECT_LE(needed, c->width()) << name << ": \"" << text.toStdString() << "\" at "
                                    << c->font().family().toStdString() << " " << c->font().pointSizeF();
      if (auto* l = qobject_cast<QLabel*>(c)) {
        EXPECT_FALSE(l->wordWrap()) << text.toStdString();
      }
    }
  }
  EXPECT_GT(texts, 100);
}

// Slider 1 at 0 and at 9: its thumb at the bottom and at the top of the bar,
// at least 30 pixels apart.
TEST(SettingsWindowOnTheDesktop, RQSliderThumbsStandPlainlyApart) {
  QtTestMind t;
  Mind& ai = t.ai;
  SettingsWindow(ai);
  OpenSettings(ai);
  ShowRQWeights(ai);
  auto* bar = qobject_cast<QScrollBar*>(Qt(t).ControlWidget(ai.shell.SettingsWin, setwin::kFirstSlider));
  ASSERT_NE(bar, nullptr);
  auto thumbAt = [&](int value) {
    t.ui().SetValue(ai.shell.SettingsWin, setwin::kFirstSlider, 9 - value);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  };
  const QRect zero = thumbAt(0), nine = thumbAt(9);
  EXPECT_EQ(bar->maximum(), 9);
  EXPECT_GE(zero.top() - nine.top(), 30) << "thumb at 0: " << zero.top() << ", at 9: " << nine.top();
  EXPECT_GT(nine.height(), 0);
}

// Tab reaches each RQ slider and the song-position bar, and the arrow keys
// then move them as the mouse would.
TEST(SettingsWindowOnTheDesktop, TabReachesTheSlidersAndThePositionBar) {
  QtTestMind t;
  Mind& ai = t.ai;
  SettingsWindow(ai);
  OpenSettings(ai);
  const plat::WindowId w = ai.shell.SettingsWin;
  QWidget* host = Qt(t).Widget(w);
  std::set<QWidget*> reached;
  for (QWidget* next = host->nextInFocusChain(); next != host; next = next->nextInFocusChain())
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()) reached.insert(next);
  std::vector<int> bars{setwin::kPositionBar};
  for (int id = setwin::kFirstSlider; id <= setwin::kLastSlider; ++id) bars.push_back(id);
  ASSERT_EQ(bars.size(), 29u);
  for (int id : bars) EXPECT_TRUE(reached.count(Qt(t).ControlWidget(w, id))) << "control " << id;

  auto* first = qobject_cast<QScrollBar*>(Qt(t).ControlWidget(w, setwin::kFirstSlider));
  ASSERT_NE(first, nullptr);
  const int before = first->value();
  QTest::keyClick(first, before < first->maximum() ? Qt::Key_Down : Qt::Key_Up);
  EXPECT_NE(first->value(), before);
}

// A full disk: the settings file's replacement can't be written. Update says
// so (here as the "MSG:" line, the message boxes being off), and the file
// keeps the settings of before.
// The size limit is set in this process for the click alone: a child forked
// from a process whose toolkit runs threads may hang.
TEST(SettingsWindowOnTheDesktop, UpdateSaysWhenTheRecordsCanNotBeWritten) {
  QtTestMind t;
  Mind& ai = t.ai;
  const std::string settings = t.folder.Path("data/DaRevidazo.dat");
  ASSERT_TRUE(SettingsFileOpen(ai, true));
  ai.bd.DaRevidazoRecord = {0, "Vesk"};
  ASSERT_TRUE(SettingsPut(ai, 37));
  ASSERT_TRUE(SettingsFileClose(ai));
  std::string before;
  ASSERT_TRUE(common::ReadFileBytes(settings, before));
  SettingsWindow(ai);
  OpenSettings(ai);
  auto* update = qobject_cast<QPushButton*>(Qt(t).ControlWidget(ai.shell.SettingsWin, setwin::kUpdate));
  ASSERT_NE(update, nullptr);
  // The file holds no name: the window's name box is set to the Ai's own, so
  // that the save does not stop to ask about a rename.
  ai.os.ui.SetText(ai.shell.SettingsWin, rec::kAiName, ai.shell.AiName);

  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
  const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
  const rlimit cap{static_cast<rlim_t>(before.size()), was.rlim_max};
  const bool capped = setrlimit(RLIMIT_FSIZE, &cap) == 0;
  if (capped) {
    update->click();
    QApplication::processEvents();
  }
  setrlimit(RLIMIT_FSIZE, &was);
  signal(SIGXFSZ, oldSignal);
  ASSERT_TRUE(capped);

  const std::string& said = ai.log.LogText[3];
  EXPECT_EQ(said.rfind("Error...ApplySettings - The settings were not saved: ", 0), 0u) << said;
  EXPECT_TRUE(common::Contains(said, "could not be written (is the disk full?)")) << said;
  std::string after;
  ASSERT_TRUE(common::ReadFileBytes(settings, after));
  EXPECT_EQ(after, before);
}

}  // namespace
