// Controls of the Qt toolkit: made from descriptions, reached by (window, id).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QScrollBar>
#include <QSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

#include "common/common.h"
#include "common/regular_file.h"
#include "platform/qt/qt_page.h"
#include "platform/qt/qt_ui.h"

namespace plat::qt {

namespace {

using LineEdit = Hooked<QLineEdit>;
using PlainEdit = Hooked<QPlainTextEdit>;
using RichText = Hooked<QTextEdit>;
using ListWidget = Hooked<QListWidget>;
using TableWidget = Hooked<QTreeWidget>;

// Cuts a tab-separated row into its cells, so "Name\tSize" gives two columns.
QStringList Columns(const std::string& row) {
  QStringList columns;
  for (const std::string& part : common::Split(row, '\t')) columns << ToQ(part);
  return columns;
}

// A button's picture file is read through the bounded opener: a FIFO or a
// device named as a picture is refused at once.
QIcon PictureIcon(const std::string& file) {
  std::string bytes;
  QPixmap picture;
  // A file that is refused and bytes that are no picture both end in an empty icon: the button is
  // still made, only without a picture.
  if (common::ReadBoundedFile(file, bytes) != common::FileRefusal::kNone ||
      !picture.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size())))
    return QIcon();
  return QIcon(picture);
}

// A text set into an edit leaves the caret at its end, where the user's next
// key goes, as in a one-line edit; the view still shows the text's start.
void CaretToEnd(QPlainTextEdit& edit) {
  // Setting the cursor scrolls the view until the caret can be seen, which in a long text is the
  // last line. The scroll position is therefore read before and put back after.
  QScrollBar* bar = edit.verticalScrollBar();
  const int top = bar->value();
  QTextCursor caret = edit.textCursor();
  caret.movePosition(QTextCursor::End);
  edit.setTextCursor(caret);
  bar->setValue(top);
}

// A box of several lines shows scroll bars only when its description asks
// for them; without, it scrolls by the keys and the wheel alone.
void ScrollBarsAsAsked(QAbstractScrollArea* box, const ControlDesc& d) {
  if (d.style & kStyleScrollBars) return;
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Makes the bare widget for a description; MakeControl places it and connects its signals
// afterwards, so texts set here notify nobody. The class chosen for a kind is the one that Connect
// and the accessors cast to without a check, so a case changed here has to change there too.
QWidget* NewWidget(const ControlDesc& d, QWidget* parent) {
  bool vertical = d.style & kStyleVertical;
  switch (d.kind) {
    case ControlKind::GroupBox: {
      // A frame over controls made before it lets their clicks through.
      auto* g = new QGroupBox(ToQ(d.text), parent);
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      return g;
    }
    case ControlKind::CheckBox: return new QCheckBox(ToQ(d.text), parent);
    case ControlKind::Edit:
    case ControlKind::EditMasked: {
      auto* e = new LineEdit(ToQ(d.text), parent);
      if (d.kind == ControlKind::EditMasked) e->setEchoMode(QLineEdit::Password);
      e->setReadOnly(d.style & kStyleReadOnly);
      e->reportFocus = true;
      return e;
    }
    case ControlKind::EditMulti: {
      auto* e = new PlainEdit(LinesToQ(d.text), parent);
      e->setReadOnly(d.style & kStyleReadOnly);
      e->setLineWrapMode(d.style & kStyleNoWrap ? QPlainTextEdit::NoWrap
                                                : QPlainTextEdit::WidgetWidth);
      // A box of several lines has no signal for the Enter key, so its hook reports it. The
      // one-line edits above leave reportEnter alone because Connect uses their returnPressed
      // signal, and both together would report one key twice.
      e->reportEnter = e->reportFocus = true;
      ScrollBarsAsAsked(e, d);
      return e;
    }
    case ControlKind::RichEdit: {
      auto* e = new RichText(parent);
      // Pasted or dropped text comes in without its formats, so colours in the box come from
      // AppendText alone.
      e->setAcceptRichText(false);
      e->setPlainText(LinesToQ(d.text));
      e->setReadOnly(d.style & kStyleReadOnly);
      e->reportEnter = e->reportFocus = true;
      ScrollBarsAsAsked(e, d);
      return e;
    }
    case ControlKind::Label: {
      auto* l = new QLabel(ToQ(d.text), parent);
      // Without this Qt guesses the format, and a text that looks like markup would be laid out as
      // such instead of being shown as it is.
      l->setTextFormat(Qt::PlainText);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // One line, as the windows' labels are; a text too long is cut.
      l->setWordWrap(false);
      if (d.style & kStyleBorder) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return l;
    }
    case ControlKind::Button: return new QPushButton(ToQ(d.text), parent);
    case ControlKind::PictureButton: {
      auto* b = new QPushButton(parent);
      b->setIcon(PictureIcon(d.text));
      b->setIconSize(QSize(d.width, d.height));
      return b;
    }
    case ControlKind::ScrollV: return new QScrollBar(Qt::Vertical, parent);
    case ControlKind::ScrollH: return new QScrollBar(Qt::Horizontal, parent);
    case ControlKind::Slider: {
      auto* s = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
      s->setInvertedAppearance(d.style & kStyleInverted);
      return s;
    }
    case ControlKind::ListBox: {
      auto* l = new ListWidget(parent);
      l->reportEnter = true;
      return l;
    }
    case ControlKind::ComboBox: {
      auto* c = new DropCombo(parent);
      c->setEditable(!(d.style & kStyleDropList));
      // Otherwise Enter in an editable box would add the typed text to the list as a new item.
      c->setInsertPolicy(QComboBox::NoInsert);
      if (c->isEditable()) c->setEditText(ToQ(d.text));
      return c;
    }
    case ControlKind::ListView:
    case ControlKind::TreeView: {
      auto* t = new TableWidget(parent);
      t->reportEnter = true;
      bool list = d.kind == ControlKind::ListView;
      t->setRootIsDecorated(!list);
      QStringList headers = list ? Columns(d.text) : QStringList();
      // A tree view has no headers and still needs one column to show its items. A list view
      // described by "Name\tSize" gets two; one with an empty text gets a single column with its
      // header hidden.
      t->setColumnCount(std::max<qsizetype>(1, headers.size()));
      if (headers.isEmpty() || headers == QStringList{QString()}) {
        t->setHeaderHidden(true);
      } else {
        t->setHeaderLabels(headers);
      }
      return t;
    }
    case ControlKind::Progress: {
      auto* p = new QProgressBar(parent);
      p->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
      p->setTextVisible(false);
      return p;
    }
    case ControlKind::StatusBar: {
      // The strip takes its height from here, since MakeControl sets no geometry for a status bar;
      // a description without a height gets 22.
      auto* s = new StatusStrip(parent, d.height > 0 ? d.height : 22);
      s->SetPartText(0, ToQ(d.text));
      return s;
    }
    case ControlKind::Picture: return new Canvas(parent);
    case ControlKind::HtmlView: return new PageView(parent);
  }
  // A kind that no case names still gets a plain widget, so the caller never has to deal with
  // null.
  return new QWidget(parent);
}

}  // namespace

// Makes the widget, records it in the window and connects it, in that order. Connect comes last so
// that the first range, value and state set here are not reported as the user's doing.
void QtUi::MakeControl(WindowId w, QtWindow& win, const ControlDesc& desc) {
  auto c = std::make_unique<QtControl>();
  c->desc = desc;
  QWidget* widget = NewWidget(desc, win.widget);
  c->widget = widget;
  if (desc.kind != ControlKind::StatusBar)
    widget->setGeometry(desc.x, desc.y, desc.width, desc.height);
  // Every scroll bar, slider and progress bar starts with the range 0 to 100, where Qt's own
  // sliders would end at 99. A new progress bar counts as reset rather than as standing at 0,
  // hence its explicit value.
  if (auto* r = qobject_cast<QAbstractSlider*>(widget)) r->setRange(0, 100);
  if (auto* p = qobject_cast<QProgressBar*>(widget)) p->setRange(0, 100), p->setValue(0);
  widget->setEnabled(!(desc.style & kStyleDisabled));
  widget->setVisible(!(desc.style & kStyleHidden));
  // The reference stays good after the move below: the vector takes over the pointer, while the
  // QtControl itself stays where it is, even when the vector grows later.
  QtControl& ref = *c;
  win.controls.push_back(std::move(c));
  // Recorded for ControlExists, which answers other threads from this record instead of from the
  // window's list.
  Live(w, desc.id, true);
  // For a picture the text names a file. When it can't be loaded the canvas simply stays as it was
  // made.
  if (desc.kind == ControlKind::Picture && !desc.text.empty()) {
    Image image;
    if (LoadImageFile(desc.text, image)) static_cast<Canvas*>(widget)->SetImage(image);
  }
  Connect(w, ref);
}

namespace {

// Takes an int because that is what actionTriggered hands over. Actions without a counterpart,
// SliderMove among them, become None and are not reported; a drag reaches the program through
// sliderMoved and sliderReleased instead.
ScrollCode ToScrollCode(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageDown;
    case QAbstractSlider::SliderToMinimum: return ScrollCode::Top;
    case QAbstractSlider::SliderToMaximum: return ScrollCode::Bottom;
    default: return ScrollCode::None;
  }
}

}  // namespace

// A scroll bar only reports what the user does; the program moves its thumb.
// Qt has already moved the thumb when it reports an action, so it is put
// back before the handler runs; a drag moves it only while it lasts.
void QtUi::ConnectScrollBar(WindowId w, int id, QAbstractSlider* bar) {
  // Without tracking, a drag changes only sliderPosition, while value() keeps what the program
  // last set. The handlers below rely on that difference to put the thumb back.
  bar->setTracking(false);
  // Tab reaches a scroll bar, whose arrow keys then move it; a click on it
  // leaves the keyboard where it was.
  bar->setFocusPolicy(Qt::TabFocus);
  // No page size: the thumb is a small block that shows the position.
  bar->setPageStep(1);
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this, w, id, bar](int action) {
    // With the thumb at 10, a step down has already moved sliderPosition to 11 but not yet
    // value(). Setting it back to 10 leaves Qt nothing to carry over, and the program hears
    // LineDown at 10 and decides itself where the thumb goes.
    bar->setSliderPosition(bar->value());
    ScrollCode code = ToScrollCode(action);
    if (code != ScrollCode::None) Notify(w, id, plat::Notify::Scroll, bar->value(), code);
  });
  QObject::connect(bar, &QAbstractSlider::sliderMoved, bar, [this, w, id](int position) {
    Notify(w, id, plat::Notify::Scroll, position, ScrollCode::ThumbTrack);
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this, w, id, bar] {
    // The place where the thumb was let go is in sliderPosition; value() still holds the old
    // position here.
    Notify(w, id, plat::Notify::Scroll, bar->sliderPosition(), ScrollCode::ThumbRelease);
  });
}

// The user's actions on a control become its notifications.
void QtUi::Connect(WindowId w, QtControl& c) {
  QWidget* widget = c.widget;
  int id = c.desc.id;
  // The callbacks carry the window and control ids, not a reference to the QtControl, so none of
  // them holds on to a record that may be gone by the time it runs.
  auto notify = [this, w, id](plat::Notify code, int value = 0) { Notify(w, id, code, value); };
  // Sets the callbacks of a hooked widget. They are members of the hooked classes, not of Qt's, so
  // each case casts to the exact class NewWidget made. The requires test is settled at compile
  // time, which lets classes without beforeKey pass through the same code.
  auto hook = [&](auto* hooked) {
    hooked->notify = [notify](plat::Notify code) { notify(code); };
    // An emptying still held back (a cycle runs) is done before the user's
    // key: what they type meanwhile is never emptied with the old text.
    if constexpr (requires { hooked->beforeKey; }) {
      hooked->beforeKey = [this, w, id] {
        QtControl* held = FindCtl(w, id);
        if (held && held->emptying) EmptyNow(*held);
      };
    }
  };

  switch (c.desc.kind) {
    case ControlKind::CheckBox:
    case ControlKind::Button:
    case ControlKind::PictureButton:
      QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, widget,
                       [notify] { notify(plat::Notify::Clicked); });
      if (c.desc.style & plat::kStyleEscape) {
        // Esc anywhere in the window, whichever control has the keys; the
        // button may be hidden.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), widget->window());
        // A disabled button ignores clicks, but its shortcut would still fire, so the state is
        // asked here.
        QObject::connect(escape, &QShortcut::activated, widget, [notify, widget] {
          if (widget->isEnabled()) notify(plat::Notify::Clicked);
        });
        // The shortcut belongs to the window, not to the button. Without this it would stay behind
        // when the button alone is deleted, and go on taking the Esc key.
        QObject::connect(widget, &QObject::destroyed, escape, &QObject::deleteLater);
      }
      break;
    case ControlKind::Edit:
    case ControlKind::EditMasked: {
      auto* e = static_cast<LineEdit*>(widget);
      hook(e);
      // textChanged, unlike textEdited, also fires when the program sets the text, so a SetText
      // that alters the edit goes to Notify as Changed too.
      QObject::connect(e, &QLineEdit::textChanged, e, [notify] { notify(plat::Notify::Changed); });
      QObject::connect(e, &QLineEdit::returnPressed, e, [notify] { notify(plat::Notify::Enter); });
      break;
    }
    case ControlKind::EditMulti: {
      auto* e = static_cast<PlainEdit*>(widget);
      hook(e);
      QObject::connect(e, &QPlainTextEdit::textChanged, e,
                       [notify] { notify(plat::Notify::Changed); });
      break;
    }
    case ControlKind::RichEdit: {
      auto* e = static_cast<RichText*>(widget);
      hook(e);
      QObject::connect(e, &QTextEdit::textChanged, e, [notify] { notify(plat::Notify::Changed); });
      break;
    }
    case ControlKind::ScrollV:
    case ControlKind::ScrollH: ConnectScrollBar(w, id, static_cast<QAbstractSlider*>(widget)); break;
    case ControlKind::Slider:
      // A slider, unlike a scroll bar, moves its own thumb and reports the value it has reached.
      // That includes a value set by the program, if it differs from the one before.
      QObject::connect(static_cast<QAbstractSlider*>(widget), &QAbstractSlider::valueChanged,
                       widget, [notify](int v) { notify(plat::Notify::Scroll, v); });
      break;
    case ControlKind::ListBox: {
      auto* l = static_cast<ListWidget*>(widget);
      hook(l);
      QObject::connect(l, &QListWidget::currentRowChanged, l,
                       [notify] { notify(plat::Notify::SelChange); });
      QObject::connect(l, &QListWidget::itemDoubleClicked, l,
                       [notify] { notify(plat::Notify::DoubleClick); });
      break;
    }
    case ControlKind::ComboBox: {
      auto* box = static_cast<DropCombo*>(widget);
      hook(box);
      QObject::connect(box, &QComboBox::currentIndexChanged, box,
                       [notify] { notify(plat::Notify::SelChange); });
      QObject::connect(box, &QComboBox::editTextChanged, box,
                       [notify] { notify(plat::Notify::Changed); });
      break;
    }
    case ControlKind::ListView:
    case ControlKind::TreeView: {
      auto* t = static_cast<TableWidget*>(widget);
      hook(t);
      QObject::connect(t, &QTreeWidget::currentItemChanged, t,
                       [notify] { notify(plat::Notify::SelChange); });
      QObject::connect(t, &QTreeWidget::itemClicked, t, [notify] { notify(plat::Notify::Clicked); });
      QObject::connect(t, &QTreeWidget::itemDoubleClicked, t,
                       [notify] { notify(plat::Notify::DoubleClick); });
      t->setContextMenuPolicy(Qt::CustomContextMenu);
      QObject::connect(t, &QWidget::customContextMenuRequested, t, [notify, t](const QPoint& p) {
        QTreeWidgetItem* item = t->itemAt(p);
        // The value is the row of the item under the pointer, or -1 for a click on empty space. An
        // item below another one in a tree is not top level and gives -1 as well.
        notify(plat::Notify::RightClick, item ? t->indexOfTopLevelItem(item) : -1);
      });
      QObject::connect(t->header(), &QHeaderView::sectionClicked, t,
                       [notify](int column) { notify(plat::Notify::ColumnClick, column); });
      break;
    }
    case ControlKind::HtmlView:
      // Only the change is announced; the program fetches the text itself with StatusText, part 0.
      static_cast<PageView*>(widget)->statusChanged = [notify] { notify(plat::Notify::StatusText); };
      break;
    // Group boxes, labels, progress bars, status bars and pictures have nothing connected here.
    default:
      break;
  }
}

// ---- Controls -------------------------------------------------------------------

bool QtUi::ControlExists(WindowId w, int id) const {
  // Another thread is answered from the record of live controls and need not wait for the GUI
  // thread, which may be busy in a handler.
  if (!OnGuiThread()) return IsLive(w, id);
  return Call([&] { return FindCtl(w, id) != nullptr; });
}

void QtUi::AddControl(WindowId w, const ControlDesc& desc) {
  // When Queued returns true the call ends here. It is given the method and its arguments so the
  // same call can be made later, so a parameter added to a method has to be added to this line as
  // well. The other setters begin the same way.
  if (Queued(&QtUi::AddControl, w, desc)) return;
  Call([&] {
    QtWindow* win = Win(w);
    // An id already in use keeps its control and the new description is dropped; MakeControl
    // itself does not check for duplicates.
    if (!win || Ctl(w, desc.id)) return;
    MakeControl(w, *win, desc);
  });
}

// Sets a control's text, at once for all but an empty text in a box of several lines. That one is
// only marked, because an append often follows: SetText with "" and then AppendText with "a\nb"
// leaves both to EmptyNow, which changes the box once instead of clearing it and filling it again.
void QtUi::SetText(WindowId w, int id, const std::string& text) {
  if (Queued(&QtUi::SetText, w, id, text)) return;
  Call([&] {
    QtControl* c = FindCtl(w, id);
    if (!c) return;
    QWidget* widget = c->widget;
    const bool multi = c->desc.kind == ControlKind::EditMulti || c->desc.kind == ControlKind::RichEdit;
    // Emptied again or set whole before the loop turned: the text waiting to
    // replace the old one is never laid out, nor the box emptied first.
    if (multi) {
      c->replacing.reset();
      // A turn already posted can't be called back. With the mark gone it finds nothing to do and
      // leaves the new text alone.
      if (!text.empty()) c->emptying = false;
    }
    switch (c->desc.kind) {
      case ControlKind::GroupBox: static_cast<QGroupBox*>(widget)->setTitle(ToQ(text)); break;
      case ControlKind::CheckBox:
      case ControlKind::Button: static_cast<QAbstractButton*>(widget)->setText(ToQ(text)); break;
      case ControlKind::PictureButton:
        static_cast<QAbstractButton*>(widget)->setIcon(PictureIcon(text));
        // The widget keeps only the icon, so the file name is stored for Text, which returns
        // desc.text for this kind.
        c->desc.text = text;
        break;
      case ControlKind::Edit:
      case ControlKind::EditMasked: static_cast<QLineEdit*>(widget)->setText(ToQ(text)); break;
      case ControlKind::EditMulti:
      case ControlKind::RichEdit:
        if (text.empty()) {
          // Emptied when anything else reaches the control or the loop turns.
          c->emptying = true;
          // One posted call is enough however often the box is emptied before the loop turns.
          if (!c->emptyQueued) {
            c->emptyQueued = true;
            // Through the post box, which goes with this toolkit: a window
            // destroyed meanwhile outlives it until its deferred delete.
            QMetaObject::invokeMethod(postBox_.get(), [this, w, id] { Call([&] { EmptyOnTurn(w, id); }); },
                                      Qt::QueuedConnection);
          }
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
          plain->setPlainText(LinesToQ(text));
          CaretToEnd(*plain);
        } else {
          static_cast<QTextEdit*>(widget)->setPlainText(LinesToQ(text));
        }
        break;
      case ControlKind::Label: static_cast<QLabel*>(widget)->setText(ToQ(text)); break;
      // An editable box takes any text. A drop list selects the item with exactly this text and
      // stays as it is when there is none.
      case ControlKind::ComboBox: static_cast<QComboBox*>(widget)->setCurrentText(ToQ(text)); break;
      case ControlKind::StatusBar: static_cast<StatusStrip*>(widget)->SetPartText(0, ToQ(text)); break;
      // Kinds whose widget shows no text keep it in the description, where Text finds it.
      default: c->desc.text = text; break;
    }
  });
}

std::string QtUi::Text(WindowId w, int id) const {
  return Call([&]() -> std::string {
    QtControl* c = Ctl(w, id);
    if (!c) return "";
    QWidget* widget = c->widget;
    switch (c->desc.kind) {
      case ControlKind::GroupBox: return FromQ(static_cast<QGroupBox*>(widget)->title());
      case ControlKind::CheckBox:
      case ControlKind::Button: return FromQ(static_cast<QAbstractButton*>(widget)->text());
      case ControlKind::Edit:
      case ControlKind::EditMasked: return FromQ(static_cast<QLineEdit*>(widget)->text());
      case ControlKind::EditMulti:
        return LinesFromQ(static_cast<QPlainTextEdit*>(widget)->toPlainText());
      case ControlKind::RichEdit: return LinesFromQ(static_cast<QTextEdit*>(widget)->toPlainText());
      case ControlKind::Label: return FromQ(static_cast<QLabel*>(widget)->text());
      case ControlKind::ComboBox: return FromQ(static_cast<QComboBox*>(widget)->currentText());
      case ControlKind::StatusBar: return FromQ(static_cast<StatusStrip*>(widget)->PartText(0));
      case ControlKind::ListBox:
      case ControlKind::ListView:
      case ControlKind::TreeView: {
        // The text of a list or tree is that of its selected item. Both ends of the index are
        // checked, so no selection, or an index past the items, gives "".
        int sel = Selected(w, id);
        std::vector<std::string> items = Items(w, id);
        return sel >= 0 && size_t(sel) < items.size() ? items[size_t(sel)] : "";
      }
      default: return c->desc.text;
    }
  });
}

namespace {
// Declared ahead for EmptyNow, which uses it before its definition. The unnamed namespace further
// down is the same one, so this is the same function.
bool ReuseLines(QTextDocument& doc, const QString& now);
}

// Carries out an emptying that was put off, together with the text waiting to replace the old one,
// if there is any. The marks are cleared and the waiting text is taken out first: changing the
// document emits textChanged, and a handler that reaches this control again must not find the
// emptying still to be done.
void QtUi::EmptyNow(QtControl& c) {
  c.emptying = false;
  c.emptyQueued = false;
  std::optional<QString> replacing;
  if (c.replacing) replacing = LinesToQ(*c.replacing);
  c.replacing.reset();
  QTextDocument* doc = nullptr;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(c.widget)) doc = plain->document();
  else if (auto* rich = qobject_cast<QTextEdit*>(c.widget)) doc = rich->document();
  if (!doc) return;
  // With text waiting, the lines that stay are kept if possible; otherwise the whole text is set.
  // With none waiting the box is set to an empty text.
  if (!replacing || !ReuseLines(*doc, *replacing)) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(c.widget)) plain->setPlainText(replacing.value_or(QString()));
    else static_cast<QTextEdit*>(c.widget.data())->setPlainText(replacing.value_or(QString()));
  }
  if (replacing) {
    // The newest line shows whole at the bottom of the box.
    auto* box = static_cast<QAbstractScrollArea*>(c.widget.data());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
  }
}

// Runs when the loop turns after a SetText with "". While a handler runs and the last layout is
// less than kHoldLayoutMs old, the control joins emptiesHeld_ instead, so a handler that rewrites
// its boxes over and over does not pay for a layout each time. Outside a handler, or once the hold
// has passed, the emptying is done here.
void QtUi::EmptyOnTurn(WindowId w, int id) {
  QtControl* c = FindCtl(w, id);
  if (!c) return;
  const auto now = std::chrono::steady_clock::now();
  if (dispatching_ > 0 && now - layoutHeldSince_ < std::chrono::milliseconds(kHoldLayoutMs)) {
    // The same control can come here twice: a key pressed meanwhile runs EmptyNow, which clears
    // emptyQueued, and the next emptying posts another turn. The list still names it once.
    if (std::find(emptiesHeld_.begin(), emptiesHeld_.end(), std::make_pair(w, id)) == emptiesHeld_.end())
      emptiesHeld_.emplace_back(w, id);
    if (!holdTimer_) {
      holdTimer_ = std::make_unique<QTimer>();
      holdTimer_->setSingleShot(true);
      QObject::connect(holdTimer_.get(), &QTimer::timeout, [this] { EmptyHeld(true); });
    }
    // Should the handler still run when the hold runs out (a long cycle, a
    // message box it shows), the timer lays the edit out then.
    if (!holdTimer_->isActive()) holdTimer_->start(kHoldLayoutMs);
    return;
  }
  // A layout done while a handler runs starts a new hold, so the next one waits its full time.
  if (dispatching_ > 0) layoutHeldSince_ = now;
  c->emptyQueued = false;
  if (c->emptying) EmptyNow(*c);
}

// Does the emptyings that were held. due is true for the timer, which has to respect a hold begun
// after it was started; a call with false does them at once.
void QtUi::EmptyHeld(bool due) {
  if (due && dispatching_ > 0) {
    const auto left = std::chrono::milliseconds(kHoldLayoutMs) - (std::chrono::steady_clock::now() - layoutHeldSince_);
    if (left > std::chrono::milliseconds(0)) {
      // Rounded up: with 0.4 ms left, rounding down would start the timer with 0 and bring it back
      // here before the time has passed.
      holdTimer_->start(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
      return;
    }
  }
  if (holdTimer_) holdTimer_->stop();
  std::vector<std::pair<WindowId, int>> held;
  // The list is taken out before the work, because changing a text can run handlers that hold
  // further controls. Those go into the now empty member and do not disturb the loop.
  held.swap(emptiesHeld_);
  Call([&] {
    if (dispatching_ > 0) layoutHeldSince_ = std::chrono::steady_clock::now();
    for (const auto& [w, id] : held) {
      // Looked up again for each entry, since a control may have gone while it was held, or
      // through a handler run for an earlier entry.
      QtControl* c = FindCtl(w, id);
      if (!c) continue;
      c->emptyQueued = false;
      if (c->emptying) EmptyNow(*c);
    }
  });
}

namespace {

// Every character and paragraph of the document in the formats a plain
// text set or appended without a colour has.
bool PlainFormats(const QTextDocument& doc) {
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    // An empty paragraph has no fragments for the loop below to look at, so the character format
    // of the paragraph itself is compared too.
    if (block.blockFormat() != QTextBlockFormat() || block.charFormat() != QTextCharFormat()) return false;
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat() != QTextCharFormat()) return false;
  }
  return true;
}

// Makes an emptied document hold `now`, plain, as emptying it and appending
// `now` would, keeping the lines at its end that `now` begins with (a box
// of the last lines of a log gains a line and loses its first): only the
// lines that change are laid out again. False when it can't.
bool ReuseLines(QTextDocument& doc, const QString& now) {
  // Bounds the search, since each try compares text again. A box that lost more lines than this is
  // set whole.
  constexpr int kMostLinesDropped = 64;
  if (!PlainFormats(doc)) return false;
  // The raw text has one character for each position in the document, so an index found here can
  // be used as a cursor position. It also keeps non-breaking spaces, which toPlainText turns into
  // ordinary ones and which would then compare wrongly.
  QString old = doc.toRawText();
  old.replace(QChar::ParagraphSeparator, u'\n');
  qsizetype keepFrom = 0;
  // Each round drops one more line from the front of the old text. With old "a\nb\nc" and now
  // "b\nc\nd", the first try fails; the second, from position 2, finds that now begins with
  // "b\nc". So "a\n" is removed and "\nd" appended.
  for (int dropped = 0; dropped <= kMostLinesDropped; ++dropped) {
    const QStringView kept = QStringView(old).mid(keepFrom);
    // An empty rest would begin any text while keeping nothing. This happens with an empty
    // document or after a final line break, and the caller then sets the whole text.
    if (!kept.isEmpty() && now.startsWith(kept)) {
      // Plain edits leave nothing to undo, as emptying the text does.
      doc.setUndoRedoEnabled(false);
      QTextCursor cursor(&doc);
      // A new cursor stands at 0, so moving it with the anchor kept selects just the dropped
      // lines. With nothing dropped the selection is empty and the removal does nothing.
      cursor.setPosition(static_cast<int>(keepFrom), QTextCursor::KeepAnchor);
      cursor.removeSelectedText();
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(now.mid(kept.size()), QTextCharFormat());
      doc.setUndoRedoEnabled(true);
      return true;
    }
    const qsizetype nextLine = old.indexOf(u'\n', keepFrom);
    // No line is left to try. Like the other failures this comes before any edit, so the document
    // is untouched and the caller can still set it whole.
    if (nextLine < 0) return false;
    keepFrom = nextLine + 1;
  }
  return false;
}

}  // namespace

void QtUi::AppendText(WindowId w, int id, const std::string& text, Rgb colour) {
  if (Queued(&QtUi::AppendText, w, id, text, colour)) return;
  Call([&] {
    QtControl* c = FindCtl(w, id);
    if (!c) return;
    if (c->emptying) {
      const bool textBox =
          qobject_cast<QPlainTextEdit*>(c->widget) != nullptr || qobject_cast<QTextEdit*>(c->widget) != nullptr;
      // The waiting text is a bare string without a colour, so a coloured append can't wait, nor
      // can a second one. After an emptying, appending "a" and then "b" parks "a"; the second call
      // has EmptyNow set "a" and then adds "b" in the usual way.
      if (textBox && colour == kDefaultColour && !c->replacing) {
        // Laid out when the emptying happens (see QtControl::replacing).
        c->replacing = text;
        return;
      }
      EmptyNow(*c);
    }
    // A one-line edit has no document to put a cursor in, so the joined text is set anew and the
    // colour is not used.
    if (c->desc.kind == ControlKind::Edit || c->desc.kind == ControlKind::EditMasked) {
      auto* e = static_cast<QLineEdit*>(c->widget.data());
      e->setText(e->text() + ToQ(text));
      return;
    }
    // A cursor of its own, not the widget's: inserting through the widget's cursor would replace
    // whatever the user has selected.
    QTextCursor cursor;
    if (auto* e = qobject_cast<QPlainTextEdit*>(c->widget)) cursor = QTextCursor(e->document());
    else if (auto* r = qobject_cast<QTextEdit*>(c->widget)) cursor = QTextCursor(r->document());
    else return;
    cursor.movePosition(QTextCursor::End);
    // A fresh format is passed even for the default colour, because an insert without one takes on
    // the format of the character before it, and plain text after a red line would turn red.
    QTextCharFormat format;
    if (colour != kDefaultColour) format.setForeground(ToColour(colour));
    cursor.insertText(LinesToQ(text), format);
    // The newest line shows whole at the bottom of the box.
    auto* box = static_cast<QAbstractScrollArea*>(c->widget.data());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
  });
}

void QtUi::SetValue(WindowId w, int id, int value) {
  if (Queued(&QtUi::SetValue, w, id, value)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return;
    // The widget's class decides what the value means. A check box takes anything but 0 as
    // checked, and this does not count as a click. A slider limits the value itself, but a
    // progress bar ignores one outside its range, so it is limited first: 150 in a range of 0 to
    // 100 shows as 100. Other kinds just store it.
    if (auto* b = qobject_cast<QCheckBox*>(c->widget)) b->setChecked(value != 0);
    else if (auto* s = qobject_cast<QAbstractSlider*>(c->widget)) s->setValue(value);
    else if (auto* p = qobject_cast<QProgressBar*>(c->widget))
      p->setValue(std::clamp(value, p->minimum(), std::max(p->minimum(), p->maximum())));
    else c->value = value;
  });
}

int QtUi::Value(WindowId w, int id) const {
  return Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return 0;
    if (auto* b = qobject_cast<QCheckBox*>(c->widget)) return b->isChecked() ? 1 : 0;
    if (auto* s = qobject_cast<QAbstractSlider*>(c->widget)) return s->value();
    if (auto* p = qobject_cast<QProgressBar*>(c->widget)) return p->value();
    // Kinds without a value of their own give back what SetValue stored.
    return c->value;
  });
}

void QtUi::SetRange(WindowId w, int id, int min, int max) {
  if (Queued(&QtUi::SetRange, w, id, min, max)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return;
    // A slider draws its value into the new range, and a Slider control reports that as a Scroll.
    // A progress bar whose value falls outside the new range is reset instead.
    if (auto* s = qobject_cast<QAbstractSlider*>(c->widget)) s->setRange(min, max);
    else if (auto* p = qobject_cast<QProgressBar*>(c->widget)) p->setRange(min, max);
  });
}

void QtUi::SetStatusParts(WindowId w, int id, const std::vector<int>& rightEdges) {
  if (Queued(&QtUi::SetStatusParts, w, id, rightEdges)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    // The kind is checked before the cast, which does no check of its own; for any other control
    // the call does nothing.
    if (c && c->desc.kind == ControlKind::StatusBar)
      static_cast<StatusStrip*>(c->widget.data())->SetParts(rightEdges);
  });
}

void QtUi::SetStatusText(WindowId w, int id, int part, const std::string& text) {
  if (Queued(&QtUi::SetStatusText, w, id, part, text)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (c && c->desc.kind == ControlKind::StatusBar)
      static_cast<StatusStrip*>(c->widget.data())->SetPartText(part, ToQ(text));
  });
}

std::string QtUi::StatusText(WindowId w, int id, int part) const {
  return Call([&]() -> std::string {
    QtControl* c = Ctl(w, id);
    // A page view has a single status text, reached as part 0. Its other parts fall through to the
    // next test and give "".
    if (c && c->desc.kind == ControlKind::HtmlView && part == 0)
      return FromQ(static_cast<PageView*>(c->widget.data())->Status());
    if (!c || c->desc.kind != ControlKind::StatusBar) return "";
    return FromQ(static_cast<StatusStrip*>(c->widget.data())->PartText(part));
  });
}

// ---- Looks, focus and place -------------------------------------------------------

void QtUi::Enable(WindowId w, int id, bool on) {
  if (Queued(&QtUi::Enable, w, id, on)) return;
  Call([&] {
    if (QtControl* c = Ctl(w, id)) c->widget->setEnabled(on);
  });
}

bool QtUi::IsEnabled(WindowId w, int id) const {
  return Call([&] {
    QtControl* c = Ctl(w, id);
    // Also false while the window itself is disabled, whatever the control was last told.
    return c && c->widget->isEnabled();
  });
}

void QtUi::ShowControl(WindowId w, int id, bool on) {
  if (Queued(&QtUi::ShowControl, w, id, on)) return;
  Call([&] {
    if (QtControl* c = Ctl(w, id)) c->widget->setVisible(on);
  });
}

bool QtUi::IsControlVisible(WindowId w, int id) const {
  return Call([&] {
    QtControl* c = Ctl(w, id);
    // Hidden by the program, whether or not the window shows.
    return c && !c->widget->isHidden();
  });
}

void QtUi::SetColours(WindowId w, int id, Rgb text, Rgb background) {
  if (Queued(&QtUi::SetColours, w, id, text, background)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return;
    QWidget* widget = c->widget;
    // The desktop's palette for this sort of widget. A default colour is taken from it, so passing
    // kDefaultColour brings back the original look instead of keeping the colour set before.
    QPalette base = QApplication::palette(widget);
    QPalette p = widget->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(role, text == kDefaultColour ? base.color(role) : ToColour(text));
    // An edit box takes the colours inside its frame only; the frame keeps
    // the desktop's colours, so the box stays visible on a background of
    // its own colour.
    const bool box = qobject_cast<QAbstractScrollArea*>(widget) || qobject_cast<QLineEdit*>(widget);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
      if (box && role == QPalette::Window) continue;
      p.setColor(role, background == kDefaultColour ? base.color(role) : ToColour(background));
    }
    widget->setPalette(p);
    // A plain child widget lets its window show through unless it is told to fill its background.
    // Boxes paint their own inside from the Base colour and don't need it.
    widget->setAutoFillBackground(!box && background != kDefaultColour);
  });
}

void QtUi::SetFont(WindowId w, int id, const FontDesc& font) {
  if (Queued(&QtUi::SetFont, w, id, font)) return;
  Call([&] {
    if (QtControl* c = Ctl(w, id)) c->widget->setFont(ToFont(font));
  });
}

void QtUi::Focus(WindowId w, int id) {
  if (Queued(&QtUi::Focus, w, id)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win) return;
    // Id 0 stands for no control: the focus is taken from whichever widget of the window holds it.
    if (id == 0) {
      if (QWidget* f = win->widget->focusWidget()) f->clearFocus();
      return;
    }
    if (QtControl* c = Ctl(w, id)) c->widget->setFocus(Qt::OtherFocusReason);
  });
}

int QtUi::FocusedControl(WindowId w) const {
  return Call([&] {
    QtWindow* win = Win(w);
    if (!win) return 0;
    QWidget* f = win->widget->focusWidget();
    // The focus may sit on a widget inside a control, so a control also counts as focused when it
    // contains the focus widget. 0 means that none has it.
    for (const auto& c : win->controls)
      if (f && c->widget && (f == c->widget || c->widget->isAncestorOf(f))) return c->desc.id;
    return 0;
  });
}

void QtUi::PlaceControl(WindowId w, int id, int x, int y, int width, int height) {
  if (Queued(&QtUi::PlaceControl, w, id, x, y, width, height)) return;
  Call([&] {
    if (QtControl* c = Ctl(w, id)) c->widget->setGeometry(x, y, width, height);
  });
}

WindowPlace QtUi::ControlPlace(WindowId w, int id) const {
  return Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return WindowPlace{};
    // Relative to the window, as PlaceControl takes it, so a place read here can be set again
    // unchanged.
    QRect g = c->widget->geometry();
    return WindowPlace{g.x(), g.y(), g.width(), g.height()};
  });
}

// ---- Pictures ---------------------------------------------------------------------

void QtUi::SetImage(WindowId w, int id, const Image& image) {
  if (Queued(&QtUi::SetImage, w, id, image)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    if (!c) return;
    // A picture control draws the image and a button shows it as its icon; on other kinds the call
    // has no effect.
    if (auto* canvas = dynamic_cast<Canvas*>(c->widget.data())) canvas->SetImage(image);
    else if (auto* b = qobject_cast<QPushButton*>(c->widget))
      b->setIcon(QIcon(QPixmap::fromImage(ToQImage(image))));
  });
}

Image QtUi::GetImage(WindowId w, int id) const {
  return Call([&] {
    QtControl* c = Ctl(w, id);
    auto* canvas = c ? dynamic_cast<Canvas*>(c->widget.data()) : nullptr;
    return canvas ? canvas->image() : Image{};
  });
}

void QtUi::DrawText(WindowId w, int id, int x, int y, const std::string& text, Rgb colour,
                    const FontDesc& font, Rgb background) {
  if (Queued(&QtUi::DrawText, w, id, x, y, text, colour, font, background)) return;
  Call([&] {
    QtControl* c = Ctl(w, id);
    auto* canvas = c ? dynamic_cast<Canvas*>(c->widget.data()) : nullptr;
    // (x, y) is the top left corner of the text, as the drawing routines
    // of the programs expect.
    if (canvas) canvas->DrawText(x, y, ToQ(text), FontOf(font), colour, background);
  });
}

const QFont& QtUi::FontOf(const FontDesc& font) {
  const auto same = [&](const FontDesc& f) {
    return f.name == font.name && f.size == font.size && f.bold == font.bold && f.italic == font.italic &&
           f.weight == font.weight;
  };
  // Keeps the last font made, so a run of texts in one font builds it once. The reference returned
  // holds only until a call with another font replaces it, which is why DrawText uses it at once.
  // A field missing from the comparison above would hand out the font of an earlier description.
  if (!lastFont_ || !same(lastFont_->first)) lastFont_.emplace(font, ToFont(font));
  return lastFont_->second;
}

}  // namespace plat::qt
