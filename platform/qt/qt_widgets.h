// The Qt widgets behind windows and controls, and the small helpers every
// part of the Qt implementation shares: text conversion at the toolkit edge
// and the hop onto the GUI thread.
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QString>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_hand_over.h"

namespace plat::qt {

// Texts of the API are Windows-1252; Qt speaks UTF-16.
QString ToQ(const std::string& text);
std::string FromQ(const QString& text);
// Multi-line texts: the API's lines end in CR LF, Qt's in LF.
QString LinesToQ(const std::string& text);
std::string LinesFromQ(const QString& text);

QColor ToColour(Rgb rgb);
QImage ToQImage(const Image& image);
Image FromQImage(const QImage& image);
// A font of the description. The Windows faces the windows are laid out
// for become their metric-compatible twins here (Liberation Sans, Serif and
// Mono), so texts take the room they were given.
QFont ToFont(const FontDesc& font);

// The style of every control: the desktop's own, with scroll bars whose
// arrows and thumb fit bars of a few dozen pixels (the ten steps of a 60
// pixel bar stand plainly apart).
QStyle* NewDesktopStyle();

// The key code a handler gets for a key (the codes of the system's
// virtual keys: letters and digits as their capital ASCII, Enter 13, ...).
int KeyCode(const QKeyEvent& e);

// The thread rule at the GUI edge: a worker thread that waits for the GUI
// thread must hold no plat::Hold, or the two threads may wait for each other.
// The check is on in debug builds; a program (the tests) can switch it on.
// A worker that breaks the rule stops the program with a message naming it.
void SetHoldCheck(bool on);
bool HoldCheckOn();
void CheckWorkerHoldsNothing();

// True on the GUI thread (and before there is an application).
inline bool OnGuiThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

// Runs f on the GUI thread: at once when called there, else handed over and
// waited for. Only calls that need an answer wait (a text, a box's answer);
// the others are queued without waiting (QtUi::Queued).
template <class F>
auto OnGui(F&& f) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  QCoreApplication* app = QCoreApplication::instance();
  if (OnGuiThread()) return f();
  CheckWorkerHoldsNothing();
  // Handed over both ways: the call to the GUI thread, and back with what it
  // did (qt_hand_over.h).
  const char handOff = 0;
  auto runThere = [&](auto&& call) {
    HandOver(&handOff);
    {
      Unwatched unwatched;
      QMetaObject::invokeMethod(
          app,
          [&] {
            TakeOver(&handOff);
            call();
            HandOver(&handOff);
          },
          Qt::BlockingQueuedConnection);
    }
    TakeOver(&handOff);
  };
  if constexpr (std::is_void_v<R>) {
    runThere([&] { f(); });
  } else {
    std::optional<R> result;
    runThere([&] { result.emplace(f()); });
    return std::move(*result);
  }
}

// Focus changes the user made (not those of window activation).
inline bool ByUser(const QFocusEvent& e) {
  Qt::FocusReason r = e.reason();
  return r == Qt::MouseFocusReason || r == Qt::TabFocusReason || r == Qt::BacktabFocusReason ||
         r == Qt::ShortcutFocusReason;
}

// A control widget that reports Enter (instead of acting on it) and the
// user's focus changes.
template <class Base>
class Hooked : public Base {
 public:
  using Base::Base;
  std::function<void(Notify)> notify;
  // Runs before a key of the user's reaches the control: the text the
  // program left for it is in place before the key changes it.
  std::function<void()> beforeKey;
  bool reportEnter = false;
  bool reportFocus = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (beforeKey) beforeKey();
    bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && reportEnter && notify) {
      e->accept();
      notify(Notify::Enter);
      return;
    }
    Base::keyPressEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    Base::focusInEvent(e);
    if (reportFocus && notify && ByUser(*e)) notify(Notify::FocusGained);
  }
  void focusOutEvent(QFocusEvent* e) override {
    Base::focusOutEvent(e);
    if (reportFocus && notify && ByUser(*e)) notify(Notify::FocusLost);
  }
};

// A combo box that reports when its list drops down, before it shows.
class DropCombo : public QComboBox {
 public:
  using QComboBox::QComboBox;
  std::function<void(Notify)> notify;

  void showPopup() override {
    if (notify) notify(Notify::DropDown);
    QComboBox::showPopup();
  }
};

// A top-level window: its client area holds the controls at absolute places
// and every window event goes to `send`.
class HostWindow : public QWidget {
  Q_OBJECT

 public:
  HostWindow();
  std::function<void(const Event&)> send;
  // Puts the outer rectangle (frame included) at `outer`. The frame of a
  // new window may come only later, from the window manager: its size is
  // then made good when the frame is known. A place that is not wholly on
  // the screens there are now is moved onto the screen nearest to it (and a
  // window that can be resized is cut to that screen): its title bar and its
  // controls are seen.
  void PlaceOuter(const QRect& outer);
  // The outer rectangle: the one asked for while the window stands where
  // the move onto a screen put it, so a place kept and given back later is
  // the one the user left; once moved or resized otherwise, where it stands.
  QRect KeptPlace() const;
  // Moves the window with the mouse while the left button stays down.
  void StartDrag();
  // From now on a right click anywhere in the window, on its controls too,
  // is the window's own right button press: their own menus do not open.
  void TakeEveryRightClick();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Mouse(EventKind kind, QMouseEvent* e);
  bool OwnKey(QKeyEvent* e) const;
  // Whether a key the window hears of is its own first press or its
  // release; a repeat of a held key is neither.
  bool FirstPress(QKeyEvent* e);
  bool Release(QKeyEvent* e);
  QSize FrameExtra() const;
  void ResizeOuter(const QSize& outer);
  // Resizes and moves the window to `outer`, or to the place nearest to it
  // that lies on a screen, and notes both.
  void GoTo(const QRect& outer);
  QRect OnScreen(const QRect& outer) const;
  void FitOuterSize();

  // Shows the window's changes at most once a frame: a program that lets
  // the loop turn many times in a burst of work paints once a frame, not at
  // every turn; what is left waits until the frame is over.
  bool PaintLater();

  QElapsedTimer painted_;  // since the window was last painted
  QTimer paintTimer_;
  // The place (and size, when not empty) asked for before the window
  // manager's frame was known: made good once it is.
  std::optional<QRect> wantedOuter_;
  // The place asked for when it was not wholly on a screen, and the one the
  // window was given instead.
  std::optional<QRect> asked_;
  QRect given_;
  bool dragging_ = false;
  QPoint dragOffset_;  // the mouse from the window's outer top left corner
  // The keys held down on the window, by their native codes.
  std::set<quint32> keysDown_;
  bool everyRightClick_ = false;
  // Sends a right button press at the global point, in window coordinates.
  void RightClickAt(const QPoint& global);
};

// A picture control: shows an RGB picture; mouse events go on to the window.
// The picture is kept as the toolkit's image: text is painted into it at the
// next turn of the event loop (or before anything else reads or replaces the
// picture) and only the rectangle it covers is shown anew. A text whose
// opaque background covers everything an earlier waiting text would paint
// takes that text's place, so a counter drawn many times in one turn is
// painted once.
class Canvas : public QWidget {
  Q_OBJECT

 public:
  explicit Canvas(QWidget* parent);
  void SetImage(const Image& image);
  // The picture as it stands, the texts drawn so far in it.
  Image image();
  // Paints text with (x, y) its top left corner, on a background of its own
  // size unless `background` is kDefaultColour; a canvas without a picture
  // gets a white one of its own size first.
  void DrawText(int x, int y, const QString& text, const QFont& font, Rgb colour, Rgb background);
  // Texts drawn but not yet painted into the picture.
  size_t WaitingTexts() const { return waiting_.size(); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  struct WaitingText {
    QPoint baseline;
    QString text;
    QFont font;
    Rgb colour;
    Rgb background;
    QRect cell;       // filled with the background (empty without one)
    QRect footprint;  // every pixel the text may change
  };
  // Paints the waiting texts in the order they were drawn.
  void PaintWaiting();
  // Where a text drawn at (0, 0) goes: its cell (the background's box) and
  // the box of the pixels its glyphs may change.
  struct Measure {
    int ascent = 0;
    QRect cell;
    QRect glyphs;
  };
  // A text's measure in a font, kept with the font's metrics for the next
  // time (finding a font's glyphs and shaping a text cost more than painting
  // it).
  const Measure& Measured(const QString& text, const QFont& font);

  QImage shown_;
  QFont metricsFont_;
  std::optional<QFontMetrics> metrics_;
  QHash<QString, Measure> measured_;
  std::vector<WaitingText> waiting_;
};

// A status bar: a strip along the bottom of the window, split into parts at
// the given right edges (-1: to the window's edge).
class StatusStrip : public QWidget {
  Q_OBJECT

 public:
  StatusStrip(QWidget* parent, int height);
  void SetParts(const std::vector<int>& rightEdges);
  void SetPartText(int part, const QString& text);
  QString PartText(int part) const;
  // Sits along the bottom of the parent, full width.
  void Dock();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Arrange();
  // Puts the waiting texts in their parts.
  void ShowWaiting();
  int height_;
  std::vector<int> edges_;
  std::vector<QLabel*> parts_;
  std::map<int, QString> waiting_;  // part -> its text not shown yet
};

}  // namespace plat::qt
