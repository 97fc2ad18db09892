// The shared toolkit contract, run against the Qt toolkit: the user's
// actions are real key presses and mouse clicks on the widgets.
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui.h"
#include "platform/ui_contract.h"

namespace plat::contract {
namespace {

class QtHarness : public UiHarness {
 public:
  QtHarness() : qt_(dir_.path().toStdString() + "/channel") {}

  Ui& ui() override { return qt_.platform().ui; }
  bool RunUntil(const std::function<bool()>& done, int maxMs) override {
    return QTest::qWaitFor(done, maxMs);
  }
  void TypeText(WindowId w, int id, const std::string& text) override {
    QWidget* widget = Control(w, id);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);  // the old text goes
    QTest::keyClicks(widget, qt::ToQ(text));
  }
  void PressEnter(WindowId w, int id) override { QTest::keyClick(Control(w, id), Qt::Key_Return); }
  void Click(WindowId w, int id) override {
    QWidget* widget = Control(w, id);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
  }
  void SelectItem(WindowId w, int id, int index) override {
    QWidget* widget = Control(w, id);
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
      // The keyboard walks a closed drop list item by item.
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Home);
      for (int i = 0; i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
      return;
    }
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view) return;
    QModelIndex item = view->model()->index(index, 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  }

 private:
  QWidget* Control(WindowId w, int id) {
    auto& ui = static_cast<qt::QtUi&>(qt_.platform().ui);
    QWidget* window = ui.Widget(w);
    // Views lay out their items only once shown.
    if (window && !QTest::qWaitForWindowExposed(window)) ADD_FAILURE() << "window not shown";
    return ui.ControlWidget(w, id);
  }

  QTemporaryDir dir_;
  QtPlatform qt_;
};

INSTANTIATE_TEST_SUITE_P(Qt, UiContract,
                         ::testing::Values(UiFactory{"Qt", [] {
                           return std::unique_ptr<UiHarness>(new QtHarness);
                         }}),
                         FactoryName);

}  // namespace
}  // namespace plat::contract
