// Windows, events, timers and the event loop of the Qt toolkit.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>

#include <chrono>
#include <thread>

#include "platform/qt/qt_ui.h"

namespace plat::qt {

QtUi::QtUi() : postBox_(std::make_unique<QObject>()) {}

QtUi::~QtUi() {
  captionWatch_ = nullptr;
  // A notice closed now tells no one: its owner may be gone already.
  for (const QPointer<QWidget>& notice : notices_) {
    if (!notice) continue;
    QObject::disconnect(notice.data(), nullptr, nullptr, nullptr);
    delete notice.data();
  }
  delete tray_.data();
  // The record holds only a QPointer, so the widget is deleted here. A child window's widget goes
  // with its parent's; its pointer is null by then and deleting it does nothing.
  for (auto& [id, win] : windows_) delete win->widget.data();
}

// Null also when the record stands but its widget has gone, so callers may use the widget without
// a check of their own.
QtWindow* QtUi::Win(WindowId w) const {
  auto it = windows_.find(w);
  return it == windows_.end() || !it->second->widget ? nullptr : it->second.get();
}

QtControl* QtUi::FindCtl(WindowId w, int id) const {
  QtWindow* win = Win(w);
  if (!win) return nullptr;
  for (auto& c : win->controls)
    if (c->desc.id == id && c->widget) return c.get();
  return nullptr;
}

void QtUi::Live(WindowId w, std::optional<int> id, bool on) {
  std::lock_guard lock(liveLock_);
  if (id) {
    if (on) liveControls_.insert({w, *id});
    else liveControls_.erase({w, *id});
    return;
  }
  if (on) {
    liveWindows_.insert(w);
    return;
  }
  liveWindows_.erase(w);
  std::erase_if(liveControls_, [w](const auto& c) { return c.first == w; });
}

// A control counts as live only while its window does.
bool QtUi::IsLive(WindowId w, std::optional<int> id) const {
  std::lock_guard lock(liveLock_);
  if (!liveWindows_.count(w)) return false;
  return !id || liveControls_.count({w, *id});
}

QtControl* QtUi::Ctl(WindowId w, int id) const {
  QtControl* c = FindCtl(w, id);
  if (c && c->emptying) EmptyNow(*c);
  return c;
}

QWidget* QtUi::Widget(WindowId w) const {
  return OnGui([&]() -> QWidget* {
    QtWindow* win = Win(w);
    return win ? win->widget.data() : nullptr;
  });
}

QWidget* QtUi::ControlWidget(WindowId w, int id) const {
  return OnGui([&]() -> QWidget* {
    QtControl* c = Ctl(w, id);
    return c ? c->widget.data() : nullptr;
  });
}

// Runs the window's handler and gives back its answer, or 0 when there is no window or handler.
// The handler may destroy the window, so win is not touched after the call.
std::intptr_t QtUi::Dispatch(WindowId w, const Event& e) {
  QtWindow* win = Win(w);
  if (!win) return 0;
  std::shared_ptr<Handler> handler = win->handler;  // the window may go meanwhile
  if (!handler || !*handler) return 0;
  // Only the outermost handler starts the clock; one that runs inside it leaves the start as it
  // was.
  if (dispatching_++ == 0) layoutHeldSince_ = std::chrono::steady_clock::now();
  const std::intptr_t result = (*handler)(w, e);
  // With one handler inside another the count goes 1, 2, 1, 0, and the edits held back are laid
  // out at the 0.
  if (--dispatching_ == 0) EmptyHeld(false);
  return result;
}

// Drops what the program caused itself: Call raises silent_ to 1 while it changes a control, so
// the signal that change sets off ends here. Inside a Loud the count is 0 and the user's actions
// pass.
void QtUi::Notify(WindowId w, int id, plat::Notify code, int value, ScrollCode scroll) {
  if (silent_) return;
  Event e;
  e.kind = EventKind::Command;
  e.id = id;
  e.code = code;
  e.value = value;
  e.scroll = scroll;
  Dispatch(w, e);
}

// ---- Windows ---------------------------------------------------------------

WindowId QtUi::CreateWindow(const WindowDesc& desc, Handler handler) {
  return Call([&] {
    // Ids count up from 1, which leaves 0 free to mean no window.
    WindowId id = nextWindow_++;
    auto win = std::make_unique<QtWindow>();
    win->handler = std::make_shared<Handler>(std::move(handler));
    win->caption = desc.caption;
    auto* widget = new HostWindow();
    win->widget = widget;
    // A parent id that names no window gives a top-level window.
    QtWindow* parent = desc.parent != 0 ? Win(desc.parent) : nullptr;
    if (parent) {
      // A child stands in its parent's client area, under the parent's
      // controls made after it.
      win->parent = desc.parent;
      widget->setParent(parent->widget, Qt::Widget);
      // A child widget paints no background by default, and the parent would show through.
      widget->setAutoFillBackground(true);
    } else {
      Qt::WindowFlags flags = Qt::Window;
      if (desc.style & kStyleBorderless) flags |= Qt::FramelessWindowHint;
      if (desc.style & kStyleToolWindow) flags |= Qt::Tool;
      if (desc.style & kStyleTopMost) flags |= Qt::WindowStaysOnTopHint;
      widget->setWindowFlags(flags);
    }
    widget->setWindowTitle(ToQ(desc.caption));
    widget->setFont(ToFont(desc.font));
    widget->resize(desc.width, desc.height);
    if (desc.style & kStyleNoResize) widget->setFixedSize(desc.width, desc.height);
    // A negative x or y means no place was asked for, and the window is left where the toolkit
    // puts it.
    if (desc.x >= 0 && desc.y >= 0) {
      if (parent) widget->move(desc.x, desc.y);
      else widget->PlaceOuter(QRect(desc.x, desc.y, 0, 0));
    }
    if (desc.style & kStyleRightClickEverywhere) widget->TakeEveryRightClick();
    // The reference stays good after the move below, which passes on ownership but leaves the
    // object where it is.
    QtWindow& ref = *win;
    windows_[id] = std::move(win);
    for (const ControlDesc& c : desc.controls) MakeControl(id, ref, c);
    // Events reach the handler only once the window is complete.
    widget->send = [this, id](const Event& e) { Dispatch(id, e); };
    Live(id, std::nullopt, true);
    if (captionWatch_) captionWatch_("", desc.caption);
    // Shown last, since showing sets off events that the handler should get with the controls in
    // place and the window findable.
    if (desc.visible) widget->show();
    return id;
  });
}

// Tells the handler first and removes the record afterwards. Handlers run in between and may
// destroy windows themselves, so win is looked up afresh after each such call instead of being
// kept.
void QtUi::DestroyWindow(WindowId w) {
  if (Queued(&QtUi::DestroyWindow, w)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win || win->destroying) return;
    // Child windows go first, with their own Destroy events.
    std::vector<WindowId> children;
    // The ids are gathered before any child is destroyed, because destroying one erases it from
    // the map this loop walks.
    for (const auto& [id, child] : windows_)
      if (child->parent == w) children.push_back(id);
    for (WindowId child : children) DestroyWindow(child);
    win = Win(w);
    if (!win || win->destroying) return;
    // Set before the event goes out: a handler that calls DestroyWindow again for this window
    // returns at the check above instead of recursing.
    win->destroying = true;
    Live(w, std::nullopt, false);
    {
      Loud loud(silent_);
      Dispatch(w, Event{.kind = EventKind::Destroy});
    }
    win = Win(w);
    if (!win) return;
    // The widget and the timers it owns live on until deleteLater is served, so they are stopped
    // now.
    for (auto& [id, timer] : win->timers)
      if (timer) timer->stop();
    if (trayOwner_ == w) RemoveTrayIcon();
    // Copied, as the erase below frees the record while the watch still needs the caption.
    std::string caption = win->caption;
    HostWindow* widget = win->widget;
    widget->send = nullptr;
    widget->hide();
    // Later: the window's own signal or event may be what runs this.
    widget->deleteLater();
    windows_.erase(w);
    if (captionWatch_) captionWatch_(caption, "");
  });
}

bool QtUi::WindowExists(WindowId w) const {
  // During the Destroy event a worker already hears false, while the GUI thread still hears true:
  // the record goes only after the handler is done.
  if (!OnGuiThread()) return IsLive(w, std::nullopt);
  return Call([&] { return Win(w) != nullptr; });
}

void QtUi::SetCaption(WindowId w, const std::string& caption) {
  if (Queued(&QtUi::SetCaption, w, caption)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win) return;
    std::string old = win->caption;
    win->caption = caption;
    win->widget->setWindowTitle(ToQ(caption));
    if (captionWatch_ && old != caption && !win->destroying) captionWatch_(old, caption);
  });
}

std::string QtUi::Caption(WindowId w) const {
  return Call([&] {
    QtWindow* win = Win(w);
    return win ? win->caption : std::string();
  });
}

void QtUi::Place(WindowId w, const WindowPlace& place) {
  if (Queued(&QtUi::Place, w, place)) return;
  Call([&] { if (QtWindow* win = Win(w)) win->widget->PlaceOuter(QRect(place.x, place.y, place.width, place.height)); });
}

WindowPlace QtUi::Placement(WindowId w) const {
  return Call([&] {
    QtWindow* win = Win(w);
    if (!win) return WindowPlace{};
    // A top-level window answers with the place kept for it, which can differ from where it stands
    // if it had to be moved onto a screen. A child answers in its parent's coordinates.
    QRect g = win->widget->isWindow() ? win->widget->KeptPlace() : win->widget->frameGeometry();
    return WindowPlace{g.x(), g.y(), g.width(), g.height()};
  });
}

WindowPlace QtUi::ClientArea(WindowId w) const {
  return Call([&] {
    QtWindow* win = Win(w);
    if (!win) return WindowPlace{};
    return WindowPlace{0, 0, win->widget->width(), win->widget->height()};
  });
}

WindowPlace QtUi::WorkArea() const {
  return OnGui([] {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a plausible area is given, so that callers who centre or fit a window don't
    // work with a size of zero.
    if (!screen) return WindowPlace{0, 0, 1024, 768};
    QRect r = screen->availableGeometry();
    return WindowPlace{r.x(), r.y(), r.width(), r.height()};
  });
}

void QtUi::SetWindowIcon(const Image& icon) {
  if (Queued(&QtUi::SetWindowIcon, icon)) return;
  // Set on the application, so it serves every window that has no icon of its own.
  Call([&] { QApplication::setWindowIcon(QIcon(QPixmap::fromImage(ToQImage(icon)))); });
}

void QtUi::SetWindowShape(WindowId w, const std::vector<ShapePart>& parts) {
  if (Queued(&QtUi::SetWindowShape, w, parts)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win) return;
    // An empty list takes the shape away and gives the window its full rectangle back.
    if (parts.empty()) {
      win->widget->clearMask();
      return;
    }
    QRegion shape;
    for (const ShapePart& p : parts)
      shape = shape.united(QRegion(p.x, p.y, p.width, p.height, p.ellipse ? QRegion::Ellipse : QRegion::Rectangle));
    win->widget->setMask(shape);
  });
}

// The width is that of the text on one line and the height is the font's, so an empty text
// measures 0 wide but still a full line high.
WindowPlace QtUi::TextSize(const FontDesc& font, const std::string& text) const {
  return OnGui([&] {
    const QFontMetrics metrics(ToFont(font));
    return WindowPlace{0, 0, metrics.horizontalAdvance(ToQ(text)), metrics.height()};
  });
}

void QtUi::Show(WindowId w, ShowMode mode) {
  if (Queued(&QtUi::Show, w, mode)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win) return;
    Loud loud(silent_);  // showing runs resize and move events
    switch (mode) {
      case ShowMode::Hide: win->widget->hide(); break;
      case ShowMode::Minimise: win->widget->showMinimized(); break;
      case ShowMode::Maximise: win->widget->showMaximized(); break;
      case ShowMode::Normal:
      case ShowMode::Restore: win->widget->showNormal(); break;
    }
  });
}

bool QtUi::IsVisible(WindowId w) const {
  return Call([&] {
    QtWindow* win = Win(w);
    return win && win->widget->isVisible();
  });
}

bool QtUi::IsMinimised(WindowId w) const {
  return Call([&] {
    QtWindow* win = Win(w);
    // A minimised window that is then hidden answers false.
    return win && win->widget->isVisible() && (win->widget->windowState() & Qt::WindowMinimized);
  });
}

void QtUi::Raise(WindowId w) {
  if (Queued(&QtUi::Raise, w)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win) return;
    // Raising alone would leave a minimised window minimised.
    if (win->widget->isMinimized()) win->widget->showNormal();
    win->widget->show();
    win->widget->raise();
    win->widget->activateWindow();
  });
}

void QtUi::DragWindow(WindowId w) {
  if (Queued(&QtUi::DragWindow, w)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win) return;
    // The window system moves it while the button stays down; where it
    // can't (a window manager without that service), the window follows the
    // mouse itself until the button comes up.
    win->widget->StartDrag();
  });
}

// Only asks: the handler gets the Close event and decides, and nothing here destroys the window.
void QtUi::RequestClose(WindowId w) {
  if (Queued(&QtUi::RequestClose, w)) return;
  Call([&] {
    Loud loud(silent_);
    Dispatch(w, Event{.kind = EventKind::Close});
  });
}

std::intptr_t QtUi::SendPrivate(WindowId w, unsigned msg, std::intptr_t wParam,
                                std::intptr_t lParam) {
  // Unlike Post, this returns after the handler has run and passes on its answer, 0 if the window
  // is gone.
  return Call([&] {
    Loud loud(silent_);
    Event e;
    e.kind = EventKind::Private;
    e.msg = msg;
    e.wParam = wParam;
    e.lParam = lParam;
    return Dispatch(w, e);
  });
}

WindowId QtUi::FindWindow(const std::string& caption) const {
  return Call([&]() -> WindowId {
    if (caption.empty()) return 0;
    // The map is ordered by id, so of several windows with one caption the oldest is found.
    for (const auto& [id, win] : windows_)
      if (win->caption == caption && !win->destroying && win->widget) return id;
    return 0;
  });
}

// ---- Timers --------------------------------------------------------------------

void QtUi::SetTimer(WindowId w, int id, int milliseconds) {
  if (Queued(&QtUi::SetTimer, w, id, milliseconds)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win) return;
    // The first use of an id leaves a null entry here, filled just below. The timer is a child of
    // the window's widget and goes with it.
    QPointer<QTimer>& timer = win->timers[id];
    if (!timer) {
      timer = new QTimer(win->widget);
      // Connected once, when the timer is made; arming it again must not connect a second time, or
      // each tick would be sent twice. The tick repeats until KillTimer.
      QObject::connect(timer, &QTimer::timeout, win->widget, [this, w, id] {
        Dispatch(w, Event{.kind = EventKind::Timer, .id = id});
      });
    }
    // Arming again replaces the interval and starts the wait anew.
    timer->start(std::max(1, milliseconds));
  });
}

void QtUi::KillTimer(WindowId w, int id) {
  if (Queued(&QtUi::KillTimer, w, id)) return;
  Call([&] {
    QtWindow* win = Win(w);
    if (!win) return;
    auto it = win->timers.find(id);
    // Stopped but kept, so that SetTimer can start the same object again.
    if (it != win->timers.end() && it->second) it->second->stop();
  });
}

bool QtUi::TimerArmed(WindowId w, int id) const {
  return Call([&] {
    QtWindow* win = Win(w);
    if (!win) return false;
    auto it = win->timers.find(id);
    return it != win->timers.end() && it->second && it->second->isActive();
  });
}

// ---- The loop -------------------------------------------------------------------

void QtUi::Run() {
  OnGui([&] {
    Loud loud(silent_);
    // A Quit() that came before the loop ends it at once.
    if (!quitAsked_) {
      running_ = true;
      QApplication::exec();
      running_ = false;
    }
    // Cleared either way: one Quit() ends one Run(), and a later Run() loops again.
    quitAsked_ = false;
  });
}

void QtUi::Quit() {
  if (Queued(&QtUi::Quit)) return;
  OnGui([&] {
    // Remembered even when no loop runs yet, so that the next Run() returns at once.
    quitAsked_ = true;
    if (running_) QCoreApplication::exit(0);
  });
}

void QtUi::PumpMessages() {
  // A worker thread has no window messages of its own to let run.
  if (!OnGuiThread()) return;
  OnGui([&] {
    Loud loud(silent_);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  });
}

bool QtUi::WaitEvents(int maxMs) {
  // A worker thread gets no events: it only waits out the time.
  if (!OnGuiThread()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, maxMs)));
    return false;
  }
  // Makes one pass of the event loop that sleeps until something happens. With maxMs 200 and
  // nothing else going on, the timer wakes it after about 200 ms and the answer is false; an
  // earlier event ends the pass with true. With maxMs 0 the timer is due at once, so the pass
  // hardly waits.
  return OnGui([&] {
    Loud loud(silent_);
    QCoreApplication::sendPostedEvents();
    // The time-out is an event too: the wait ends with it at the latest.
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] { timedOut = true; });
    limit.start(std::max(0, maxMs));
    QAbstractEventDispatcher* events = QThread::currentThread()->eventDispatcher();
    if (events) events->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    limit.stop();
    return !timedOut;
  });
}

void QtUi::WatchPendingBoxes() {
  // Made here and not in the constructor's list, on first need; a QTimer belongs to the thread
  // that makes it, so this must run on the GUI thread.
  if (!boxTimer_) {
    boxTimer_ = std::make_unique<QTimer>();
    boxTimer_->setInterval(kPendingBoxMs);
    QObject::connect(boxTimer_.get(), &QTimer::timeout, [this] { ShowPendingBoxes(); });
  }
  // A running timer is left alone, as starting it again would put off its tick with each new box.
  if (!boxTimer_->isActive()) boxTimer_->start();
}

void QtUi::Post(WindowId w, const Event& e) {
  // The event is copied and the window looked up only at delivery, so an event for a window that
  // has gone by then is dropped.
  QueueTo(postBox_.get(), [this, w, e] { Dispatch(w, e); });
}

}  // namespace plat::qt
