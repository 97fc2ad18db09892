// The window toolkit in memory: windows, controls, timers and dialogs that a
// test drives by hand. Time moves only when the test advances the clock, user
// actions happen only when the test performs them, and every message box or
// file requester is recorded and answered from a script.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace plat {

class ManualClock;

struct DrawnText {
  int x = 0, y = 0;
  std::string text;
  Rgb colour = 0;
  Rgb background = kDefaultColour;
  FontDesc font;
};

// Everything a control holds; tests read it through MemoryUi::Control().
struct MemoryControl {
  ControlDesc desc;  // as created; place and size follow PlaceControl
  std::string text;
  int value = 0, min = 0, max = 100;
  std::vector<std::string> items;
  int selected = -1;
  bool enabled = true, visible = true;
  Rgb textColour = kDefaultColour, background = kDefaultColour;
  Rgb lastAppendColour = kDefaultColour;
  FontDesc font;
  std::vector<int> statusEdges;
  std::vector<std::string> statusTexts;
  Image image;
  std::vector<DrawnText> drawnTexts;
  std::string toolTip;
  Image overImage;  // a button's picture while the mouse is over it
  // An HTML view's addresses, in the order it was sent to them.
  std::vector<std::string> navigations;
  // A list view's column titles, front first, and its first column's width.
  std::vector<std::string> columns;
  int firstColumnWidth = 0;
};

struct MemoryWindow {
  WindowDesc desc;
  std::string caption;
  WindowPlace place;
  bool visible = true, minimised = false, maximised = false;
  std::shared_ptr<Handler> handler;
  std::vector<MemoryControl> controls;  // creation order
  int focused = 0;
  bool destroying = false;
  std::vector<ShapePart> shape;  // as SetWindowShape() last gave it
};

struct MessageBoxCall {
  std::string text, title;
  Buttons buttons = Buttons::Ok;
  Answer answer = Answer::Ok;
  BoxIcon icon = BoxIcon::None;
};

struct FileRequestCall {
  bool save = false;
  std::string title, folder, filter, answer;
};

struct TrayState {
  bool shown = false;
  WindowId owner = 0;
  std::string iconFile, tip;
};

class MemoryUi : public Ui {
 public:
  explicit MemoryUi(ManualClock& clock);

  // ---- Ui ----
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
  void DragWindow(WindowId w) override { drags.push_back(w); }
  void RequestClose(WindowId w) override;
  std::intptr_t SendPrivate(WindowId w, unsigned msg, std::intptr_t wParam,
                            std::intptr_t lParam) override;
  WindowId FindWindow(const std::string& caption) const override;
  WindowPlace WorkArea() const override { return workArea; }
  void SetWindowIcon(const Image& icon) override { windowIcon = icon; }
  void SetWindowShape(WindowId w, const std::vector<ShapePart>& parts) override;
  // Every character is 3/4 of the font's point size wide (at least 1 pixel),
  // the line twice its size high.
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
  // Records the address; the page's status texts come from the test
  // (PageStatus).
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

  // Run() serves queued events and timers, moving the clock from one timer to
  // the next, until Quit(); it also returns when nothing is left that could
  // ever happen, or after runLimitMs of clock time.
  void Run() override;
  void Quit() override;
  // Runs beforePump, the queued events, then every timer that is due, once each.
  void PumpMessages() override;
  // Runs what is queued; with nothing queued, moves the clock to the first
  // timer due within maxMs and fires it; with none due, waits in real time up
  // to maxMs for a post from another thread, and without one moves the clock
  // on by maxMs and returns false.
  bool WaitEvents(int maxMs) override;
  // From any thread; the event runs at the next pump on the toolkit's thread.
  void Post(WindowId w, const Event& e) override;
  // The thread that made this toolkit.
  bool OnGuiThread() const override { return std::this_thread::get_id() == guiThread_; }

  Answer MessageBox(const std::string& text, const std::string& title, Buttons buttons,
                    BoxIcon icon = BoxIcon::None) override;
  // Recorded in messageBoxes like a box; the user closes it at once unless
  // noticesStayOpen is set.
  void ShowNotice(const std::string& text, const std::string& title, std::function<void()> closed) override;
  std::string OpenFileRequester(const std::string& title, const std::string& folder,
                                const std::string& filter) override;
  std::string SaveFileRequester(const std::string& title, const std::string& folder,
                                const std::string& filter) override;
  int PopupMenu(WindowId w, const std::vector<MenuItem>& items) override;

  void SetClipboard(const std::string& text) override { clipboard_ = text; }
  std::string Clipboard() const override { return clipboard_; }
  void SetClipboardImage(const Image& image) override { clipboardImage = image; }

  bool HasTray() const override { return hasTray; }
  bool ShowTrayIcon(WindowId owner, const std::string& iconFile, const std::string& tip) override;
  void SetTrayTip(const std::string& tip) override;
  void RemoveTrayIcon() override;
  bool InternetConnected() const override { return internetConnected; }

  bool SaveWindowPng(WindowId w, const std::string& path) override;

  // ---- Time ----
  // Moves the clock on by ms, firing each timer as it falls due, in order.
  void AdvanceTime(int ms);
  // Moves the clock from timer to timer until done() holds or maxMs have
  // passed; true when done() holds.
  bool RunUntil(const std::function<bool()>& done, int maxMs);

  // ---- Acting as the user ----
  // Each returns false (and does nothing) when the control is missing,
  // disabled or hidden. The handler runs before the call returns.
  bool TypeText(WindowId w, int id, const std::string& text);  // replaces the text
  bool PressEnter(WindowId w, int id);                          // Command / Enter
  bool Click(WindowId w, int id);  // a check box also toggles
  bool SelectItem(WindowId w, int id, int index);
  bool DoubleClickItem(WindowId w, int id, int index);
  bool MoveSlider(WindowId w, int id, int position);  // sliders and scroll bars
  // An action on a scroll bar, as ScrollCode describes: the handler gets
  // Notify::Scroll with the code and, for a drag, the thumb's position (else
  // the bar's value); the bar itself stays where the program put it.
  bool Scroll(WindowId w, int id, ScrollCode code, int position = 0);
  bool SendNotify(WindowId w, int id, plat::Notify code);  // any other notification
  void Mouse(WindowId w, EventKind kind, int x, int y, int button = 1);
  void UserResize(WindowId w, int width, int height);
  void TrayClick(plat::Notify code);  // the tray icon, to its owner window
  // An HTML view's status text changes, as a page that loads changes it.
  bool PageStatus(WindowId w, int id, const std::string& text);
  // A key pressed or let go on the window (id = the key code).
  void Key(WindowId w, EventKind kind, int code);
  // Hands an event to the window's handler now, or queues it for the next
  // PumpMessages().
  std::intptr_t Deliver(WindowId w, const Event& e);
  void PostPrivate(WindowId w, unsigned msg, std::intptr_t wParam, std::intptr_t lParam);

  // The user closes the oldest notice that shows; false when none shows.
  bool CloseNotice();
  size_t OpenNotices() const { return openNotices_.size(); }

  // ---- Looking inside ----
  const MemoryWindow* Window(WindowId w) const;
  const MemoryControl* Control(WindowId w, int id) const;
  std::vector<WindowId> Windows() const;
  size_t QueuedEvents() const;
  // The window drawn plainly: controls outlined, pictures shown.
  Image RenderWindow(WindowId w) const;

  // ---- Scripts and records ----
  // Answers are taken from the front; when empty: Ok, Yes, "" and 0.
  std::deque<Answer> messageBoxAnswers;
  std::vector<MessageBoxCall> messageBoxes;
  // Notices stay until CloseNotice(), as when the user is away.
  bool noticesStayOpen = false;
  // Runs as each PumpMessages() begins: what the user or another program
  // does while the program is busy between two of its pumps (the start-up,
  // a long cycle).
  std::function<void()> beforePump;
  // The last picture put on the clipboard.
  Image clipboardImage;
  std::deque<std::string> fileAnswers;
  std::vector<FileRequestCall> fileRequests;
  std::deque<int> menuAnswers;
  std::vector<std::vector<MenuItem>> popupMenus;
  bool hasTray = true;
  TrayState tray;
  // What InternetConnected() answers.
  bool internetConnected = false;
  // The windows DragWindow() was asked to move, in order.
  std::vector<WindowId> drags;
  Image windowIcon;  // as SetWindowIcon() last gave it
  // Loads picture files; reads BMP files unless a test sets another.
  ImageLoader imageLoader;
  std::int64_t runLimitMs = 3600 * 1000;
  // The desktop's work area.
  WindowPlace workArea{0, 0, 1280, 1024};

 private:
  // What runs when each notice that shows is closed, the oldest first.
  std::deque<std::function<void()>> openNotices_;
  struct Timer {
    int interval = 0;
    std::int64_t due = 0;
    std::uint64_t order = 0;  // arming order breaks ties
  };
  using TimerKey = std::pair<WindowId, int>;

  MemoryWindow* Win(WindowId w);
  MemoryControl* Ctl(WindowId w, int id);
  const MemoryControl* Ctl(WindowId w, int id) const;
  MemoryControl* UserCtl(WindowId w, int id);
  static Event PrivateEvent(unsigned msg, std::intptr_t wParam, std::intptr_t lParam);
  bool PickItem(WindowId w, int id, int index, plat::Notify code);
  std::intptr_t NotifyNow(WindowId w, int id, plat::Notify code, int value = 0,
                          ScrollCode scroll = ScrollCode::None);
  // Runs the queued and posted events; true when any ran.
  bool RunQueue();
  // Moves what other threads posted into the queue.
  void TakePosted();
  // The timer due first, at or before `until`; false when none.
  bool NextDue(std::int64_t until, TimerKey& key) const;
  void FireTimer(const TimerKey& key);
  std::string AskFile(bool save, const std::string& title, const std::string& folder,
                      const std::string& filter);

  ManualClock& clock_;
  std::map<WindowId, std::unique_ptr<MemoryWindow>> windows_;
  WindowId nextWindow_ = 1;
  std::map<TimerKey, Timer> timers_;
  std::uint64_t timerOrder_ = 0;
  std::deque<std::pair<WindowId, Event>> queue_;
  std::thread::id guiThread_ = std::this_thread::get_id();
  // Posts from any thread, guarded by postLock_, until TakePosted().
  mutable std::mutex postLock_;
  std::condition_variable postArrived_;
  std::deque<std::pair<WindowId, Event>> posted_;
  std::string clipboard_;
  bool quit_ = false;
};

}  // namespace plat
