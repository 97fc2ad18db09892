// The window toolkit on Qt 6 Widgets: a window is a top-level widget whose
// client area holds the controls at absolute places; a control is found by
// (window, id). Every call may come from any thread: it runs on the GUI
// thread. From a worker thread a call that returns nothing is queued for the
// GUI thread and returns at once, without waiting (calls of one worker keep
// their order); whether a window or control exists is answered at once too.
// The other calls that return something wait for the GUI thread: a worker
// makes them holding no plat::Hold.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/qt/qt_widgets.h"
#include "platform/posix/system_services.h"

class QAbstractSlider;
class QSystemTrayIcon;

namespace plat::qt {

struct QtControl {
  ControlDesc desc;            // kind, id and style as created
  QPointer<QWidget> widget;    // owned by the window's widget
  std::vector<std::string> tree;  // a tree view's items, depth in leading tabs
  int value = 0;               // kinds without a value of their own
  // A multi-line edit set to "": its text goes at the next call that reaches
  // the control or at the next turn of the event loop, whichever is first,
  // so that text appended at once can reuse the lines it shares with it.
  bool emptying = false;
  // Text appended at once to the emptying edit, as the program gave it:
  // converted and laid out when the emptying happens, so that many such
  // replacements between two turns of the loop cost one.
  std::optional<std::string> replacing;
  // A turn of the loop is asked to do the emptying.
  bool emptyQueued = false;
};

struct QtWindow {
  QPointer<HostWindow> widget;
  std::shared_ptr<Handler> handler;
  std::string caption;
  std::vector<std::unique_ptr<QtControl>> controls;
  std::map<int, QPointer<QTimer>> timers;
  bool destroying = false;
  WindowId parent = 0;  // a child window's parent
};

class QtUi : public Ui {
 public:
  QtUi();
  ~QtUi() override;
  QtUi(const QtUi&) = delete;
  QtUi& operator=(const QtUi&) = delete;

  // Told when a window's caption comes (new) or goes (old); the channel
  // listens under the captions of live windows.
  using CaptionWatch = std::function<void(const std::string& old, const std::string& now)>;
  void SetCaptionWatch(CaptionWatch watch) { captionWatch_ = std::move(watch); }
  // The widget of a window (for tests and for the channel), or nullptr.
  QWidget* Widget(WindowId w) const;
  QWidget* ControlWidget(WindowId w, int id) const;
  // The tray icon while one shows (for tests), or nullptr.
  QSystemTrayIcon* TrayIcon() const;

  WindowId CreateWindow(const WindowDesc& desc, Handler handler) override;
  void DestroyWindow(WindowId w) override;
  bool WindowExists(WindowId w) const override;
  void SetCaption(WindowId w, const std::string& caption) override;
  std::string Caption(WindowId w) const override;
  void Place(WindowId w, const WindowPlace& place) override;
  WindowPlace Placement(WindowId w) const override;
  WindowPlace ClientArea(WindowId w) const override;
  void Show(WindowId w, ShowMode mode) override;
  bool IsVisible(WindowId w) const override;
  bool IsMinimised(WindowId w) const override;
  void Raise(WindowId w) override;
  void DragWindow(WindowId w) override;
  void RequestClose(WindowId w) override;
  std::intptr_t SendPrivate(WindowId w, unsigned msg, std::intptr_t wParam,
                            std::intptr_t lParam) override;
  WindowId FindWindow(const std::string& caption) const override;
  WindowPlace WorkArea() const override;
  void SetWindowIcon(const Image& icon) override;
  void SetWindowShape(WindowId w, const std::vector<ShapePart>& parts) override;
  WindowPlace TextSize(const FontDesc& font, const std::string& text) const override;

  bool ControlExists(WindowId w, int id) const override;
  void AddControl(WindowId w, const ControlDesc& desc) override;
  void SetText(WindowId w, int id, const std::string& text) override;
  std::string Text(WindowId w, int id) const override;
  void AppendText(WindowId w, int id, const std::string& text, Rgb colour) override;
  void SetValue(WindowId w, int id, int value) override;
  int Value(WindowId w, int id) const override;
  void SetRange(WindowId w, int id, int min, int max) override;
  void AddItem(WindowId w, int id, const std::string& item) override;
  void InsertItem(WindowId w, int id, int index, const std::string& item) override;
  void RemoveItem(WindowId w, int id, int index) override;
  void ClearItems(WindowId w, int id) override;
  std::vector<std::string> Items(WindowId w, int id) const override;
  void InsertColumn(WindowId w, int id, const std::string& title, int width) override;
  int Selected(WindowId w, int id) const override;
  void Select(WindowId w, int id, int index) override;
  void Enable(WindowId w, int id, bool on) override;
  bool IsEnabled(WindowId w, int id) const override;
  void ShowControl(WindowId w, int id, bool on) override;
  bool IsControlVisible(WindowId w, int id) const override;
  void SetColours(WindowId w, int id, Rgb text, Rgb background) override;
  void SetFont(WindowId w, int id, const FontDesc& font) override;
  void SetToolTip(WindowId w, int id, const std::string& text) override;
  void SetButtonPictures(WindowId w, int id, const Image& normal, const Image& over) override;
  void Navigate(WindowId w, int id, const std::string& address) override;
  void Focus(WindowId w, int id) override;
  int FocusedControl(WindowId w) const override;
  void PlaceControl(WindowId w, int id, int x, int y, int width, int height) override;
  WindowPlace ControlPlace(WindowId w, int id) const override;
  void SetStatusParts(WindowId w, int id, const std::vector<int>& rightEdges) override;
  void SetStatusText(WindowId w, int id, int part, const std::string& text) override;
  std::string StatusText(WindowId w, int id, int part) const override;

  void SetImage(WindowId w, int id, const Image& image) override;
  Image GetImage(WindowId w, int id) const override;
  void DrawText(WindowId w, int id, int x, int y, const std::string& text, Rgb colour,
                const FontDesc& font, Rgb background = kDefaultColour) override;
  bool LoadImageFile(const std::string& path, Image& out) const override;

  void SetTimer(WindowId w, int id, int milliseconds) override;
  void KillTimer(WindowId w, int id) override;
  bool TimerArmed(WindowId w, int id) const override;

  void Run() override;
  void Quit() override;
  void PumpMessages() override;
  bool WaitEvents(int maxMs) override;
  // Safe from any thread while this QtUi lives (workers end before it goes).
  void Post(WindowId w, const Event& e) override;
  bool OnGuiThread() const override { return qt::OnGuiThread(); }

  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons,
                    BoxIcon icon = BoxIcon::None) override;
  void ShowNotice(const std::string& text, const std::string& title, std::function<void()> closed) override;
  std::string OpenFileRequester(const std::string& title, const std::string& folder,
                                const std::string& filter) override;
  std::string SaveFileRequester(const std::string& title, const std::string& folder,
                                const std::string& filter) override;
  int PopupMenu(WindowId w, const std::vector<MenuItem>& items) override;

  void SetClipboard(const std::string& text) override;
  void SetClipboardImage(const Image& image) override;
  std::string Clipboard() const override;

  bool HasTray() const override;
  bool ShowTrayIcon(WindowId owner, const std::string& iconFile, const std::string& tip) override;
  void SetTrayTip(const std::string& tip) override;
  void RemoveTrayIcon() override;
  bool InternetConnected() const override { return HasNetworkLink(); }

  bool SaveWindowPng(WindowId w, const std::string& path) override;

 private:
  // While the program changes a control, the control's own signals are not
  // notifications (only the user's actions are).
  struct Quiet {
    explicit Quiet(int& n) : n_(n) { ++n_; }
    ~Quiet() { --n_; }
    int& n_;
  };
  // Around a nested event loop the user acts again: notifications count.
  struct Loud {
    explicit Loud(int& n) : n_(n), saved_(n) { n_ = 0; }
    ~Loud() { n_ = saved_; }
    int& n_;
    int saved_;
  };
  // Runs an API call on the GUI thread with notifications held back.
  template <class F>
  auto Call(F&& f) const {
    return OnGui([&] {
      Quiet quiet(silent_);
      return f();
    });
  }

  // On a worker thread: hands the call, with copies of its arguments, to the
  // GUI thread to run there later, and returns true at once. On the GUI
  // thread: false, and the caller goes on to do the call itself.
  template <class Member, class... Args>
  bool Queued(Member call, const Args&... args) {
    if (OnGuiThread()) return false;
    Later(call, args...);
    return true;
  }
  // Hands the call to the GUI thread's event loop, to run there later.
  template <class Member, class... Args>
  void Later(Member call, const Args&... args) {
    QueueTo(postBox_.get(), [this, call, args...] { (this->*call)(args...); });
  }
  // A box with only an OK that can't be shown now: kept, and shown by a
  // timer of the GUI thread at its first tick with no hold held.
  struct PendingBox {
    std::string text, title;
    BoxIcon icon;
  };
  static constexpr int kPendingBoxMs = 50;
  static constexpr size_t kPendingBoxesKept = 10;
  void PendBox(const std::string& text, const std::string& title, BoxIcon icon);
  // Whether a top-level window of the program is on the screen.
  bool AnyWindowShown() const;
  // On the GUI thread: starts the timer (made on first use).
  void WatchPendingBoxes();
  void ShowPendingBoxes();
  std::mutex pendingLock_;
  std::vector<PendingBox> pendingBoxes_;  // guarded by pendingLock_
  std::unique_ptr<QTimer> boxTimer_;       // the GUI thread's
  // The event loops of boxes that wait for their answer, nested: no box is
  // opened while one runs.
  int boxLoops_ = 0;
  // The notices that show; they go with the toolkit.
  std::vector<QPointer<QWidget>> notices_;

  // The windows and controls that exist, for the answers to other threads;
  // kept by the GUI thread as they come and go. No id: the window itself
  // (which takes its controls along when it goes).
  void Live(WindowId w, std::optional<int> id, bool on);
  bool IsLive(WindowId w, std::optional<int> id) const;

  QtWindow* Win(WindowId w) const;
  // The control, its text emptied first if it waits to be.
  QtControl* Ctl(WindowId w, int id) const;
  // The control as it stands.
  QtControl* FindCtl(WindowId w, int id) const;
  static void EmptyNow(QtControl& c);
  // The emptying a turn of the loop was asked for. Inside a handler the
  // edit is laid out once, when the outermost handler is done, not at each
  // pump the handler makes (an input's cycle pumps many times); a handler
  // that runs long still shows its lines every kHoldLayoutMs.
  void EmptyOnTurn(WindowId w, int id);
  // Lays out the edits held back; when `due` only, only once the hold ran
  // out (else the timer waits for the rest of it).
  void EmptyHeld(bool due);
  static constexpr int kHoldLayoutMs = 100;
  int dispatching_ = 0;  // handlers running, nested
  std::chrono::steady_clock::time_point layoutHeldSince_;
  std::vector<std::pair<WindowId, int>> emptiesHeld_;
  std::unique_ptr<QTimer> holdTimer_;  // made on first use
  std::intptr_t Dispatch(WindowId w, const Event& e);
  void Notify(WindowId w, int id, plat::Notify code, int value = 0,
              ScrollCode scroll = ScrollCode::None);

  // Controls (qt_controls.cpp).
  void MakeControl(WindowId w, QtWindow& win, const ControlDesc& desc);
  void Connect(WindowId w, QtControl& c);
  void ConnectScrollBar(WindowId w, int id, QAbstractSlider* bar);
  void RebuildTree(QtControl& c);
  int TreeIndex(const QtControl& c) const;
  // The toolkit's font for a description, kept for the next call with the
  // same one (a counter drawn many times a second asks for one font).
  const QFont& FontOf(const FontDesc& font);

  std::map<WindowId, std::unique_ptr<QtWindow>> windows_;
  // Posted events are delivered through this object on the GUI thread; they
  // go with it.
  std::unique_ptr<QObject> postBox_;
  mutable std::mutex liveLock_;
  std::set<WindowId> liveWindows_;                 // guarded by liveLock_
  std::set<std::pair<WindowId, int>> liveControls_;  // guarded by liveLock_
  WindowId nextWindow_ = 1;
  mutable int silent_ = 0;
  bool quitAsked_ = false;
  bool running_ = false;
  CaptionWatch captionWatch_;
  QPointer<QSystemTrayIcon> tray_;
  WindowId trayOwner_ = 0;
  std::optional<std::pair<FontDesc, QFont>> lastFont_;
};

}  // namespace plat::qt
