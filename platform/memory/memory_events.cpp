// Events, timers, dialogs and the user's actions in the in-memory toolkit.
#include <algorithm>
#include <chrono>

#include "platform/posix/image_files.h"
#include "platform/memory/memory.h"

namespace plat {

namespace {
// A handler that keeps posting to itself must not hang a test.
constexpr int kPumpLimit = 100000;
}  // namespace

// ---- Dispatch ----------------------------------------------------------------

std::intptr_t MemoryUi::Deliver(WindowId w, const Event& e) {
  // Finds the window, keeps its handler alive through the shared pointer and passes back what the
  // handler returns.
  MemoryWindow* win = Win(w);
  // An event whose window is gone by now is dropped with the result 0, so the queues may still
  // hold events for destroyed windows.
  if (!win) return 0;
  std::shared_ptr<Handler> handler = win->handler;  // the window may go meanwhile
  // Both the pointer and the function in it may be empty: a window made with a null handler
  // swallows its events here instead of failing in the call.
  if (!handler || !*handler) return 0;
  return (*handler)(w, e);
}

// Touches only posted_, under postLock_, so another thread may post while the loop runs handlers.
// The handler runs later, when RunQueue has moved the event to queue_.
void MemoryUi::Post(WindowId w, const Event& e) {
  {
    std::lock_guard lock(postLock_);
    posted_.emplace_back(w, e);
  }
  // Wakes a WaitEvents that sleeps on the condition. The lock is released first, so the woken
  // thread does not run straight into it.
  postArrived_.notify_all();
}

// Moves the posted events, oldest first, behind those already in queue_. RunQueue then works on
// queue_ without the lock, which lets a handler call Post without blocking itself.
void MemoryUi::TakePosted() {
  std::lock_guard lock(postLock_);
  while (!posted_.empty()) {
    queue_.push_back(posted_.front());
    posted_.pop_front();
  }
}

size_t MemoryUi::QueuedEvents() const {
  // The lock covers posted_ only. RunQueue changes queue_ without it, so ask for this count on the
  // thread that runs the loop.
  std::lock_guard lock(postLock_);
  return queue_.size() + posted_.size();
}

Event MemoryUi::PrivateEvent(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  Event e;
  e.kind = EventKind::Private;
  e.msg = msg;
  e.wParam = wParam;
  e.lParam = lParam;
  return e;
}

void MemoryUi::PostPrivate(WindowId w, unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
  Post(w, PrivateEvent(msg, wParam, lParam));
}

// Delivers events until both queues are empty or kPumpLimit is reached; what is left at the limit
// stays for the next call. The result says whether an event was taken, even one that Deliver
// dropped.
bool MemoryUi::RunQueue() {
  TakePosted();
  int n = 0;
  for (; n < kPumpLimit && !queue_.empty(); ++n) {
    // The event is copied out and removed before delivery, because the handler may itself pump and
    // so change queue_.
    auto [w, e] = queue_.front();
    queue_.pop_front();
    Deliver(w, e);
    // Events that handlers posted meanwhile are fetched once the older ones are done, so they run
    // in this same call and in posting order.
    if (queue_.empty()) TakePosted();
  }
  return n > 0;
}

// ---- Timers -------------------------------------------------------------------

void MemoryUi::SetTimer(WindowId w, int id, int milliseconds) {
  if (!Win(w)) return;
  // The key is window and id together: setting a timer that exists re-arms it with the new
  // interval, and two windows can use the same id.
  Timer& t = timers_[{w, id}];
  // At least 1 ms, since a timer with interval 0 would stay due at the same tick and keep
  // AdvanceTime looping.
  t.interval = std::max(1, milliseconds);
  t.due = clock_.Ticks() + t.interval;
  // The running number settles ties: of two timers due at the same tick, the one armed or fired
  // longer ago goes first.
  t.order = timerOrder_++;
}

void MemoryUi::KillTimer(WindowId w, int id) { timers_.erase({w, id}); }

bool MemoryUi::TimerArmed(WindowId w, int id) const { return timers_.count({w, id}) != 0; }

// Looks for the earliest timer due at or before the given tick, ties going to the lower order. The
// key is written only when the result is true.
bool MemoryUi::NextDue(std::int64_t until, TimerKey& key) const {
  bool found = false;
  const Timer* best = nullptr;
  for (const auto& [k, t] : timers_) {
    if (t.due > until) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) {
      best = &t;
      key = k;
      found = true;
    }
  }
  return found;
}

void MemoryUi::FireTimer(const TimerKey& key) {
  auto it = timers_.find(key);
  // The timer may have been killed between being chosen and being fired.
  if (it == timers_.end()) return;
  // The next tick counts from this one; a handler that re-arms overrides it.
  it->second.due = clock_.Ticks() + it->second.interval;
  // A timer that fired queues up behind others due at the same tick. With a 50 ms timer armed
  // before a 100 ms one, the 50 ms timer gets a new number at tick 50, so at tick 100 the 100 ms
  // one goes first.
  it->second.order = timerOrder_++;
  Event e;
  e.kind = EventKind::Timer;
  e.id = key.second;
  Deliver(key.first, e);
}

// Moves the clock from one due time to the next rather than in one jump, so a handler reads the
// tick its timer was due at. The target is fixed at the start, and a timer that re-arms within the
// span fires again.
void MemoryUi::AdvanceTime(int ms) {
  std::int64_t target = clock_.Ticks() + std::max(0, ms);
  // Events already waiting are delivered at the old time, before the clock moves.
  RunQueue();
  TimerKey key;
  while (NextDue(target, key)) {
    std::int64_t due = timers_[key].due;
    // An overdue timer fires at the present tick; the clock is not turned back for it.
    if (due > clock_.Ticks()) clock_.Advance(due - clock_.Ticks());
    FireTimer(key);
    RunQueue();
  }
  // A handler may have moved the clock past the target itself, in which case nothing is left to
  // add.
  if (target > clock_.Ticks()) clock_.Advance(target - clock_.Ticks());
}

// Runs timers and events until the condition holds or maxMs of manual time have passed. The
// condition is asked after each step, not in the middle of one.
bool MemoryUi::RunUntil(const std::function<bool()>& done, int maxMs) {
  std::int64_t end = clock_.Ticks() + std::max(0, maxMs);
  RunQueue();
  while (!done()) {
    TimerKey key;
    if (!NextDue(end, key)) {
      // No timer is left in the span, so the clock goes to its end and the condition is asked one
      // last time, for those that depend on the time alone.
      if (end > clock_.Ticks()) clock_.Advance(end - clock_.Ticks());
      return done();
    }
    // Steps exactly to the next due time. An overdue timer gives a step of 0, which still fires
    // it, because NextDue includes the present tick.
    AdvanceTime(static_cast<int>(std::max<std::int64_t>(0, timers_[key].due - clock_.Ticks())));
  }
  return true;
}

// ---- The loop -------------------------------------------------------------------

void MemoryUi::PumpMessages() {
  if (beforePump) beforePump();
  RunQueue();
  // The due timers are listed before one fires. Each gets at most one tick per pump, however long
  // it is overdue, and timers armed by handlers wait for the next pump. The clock is not moved
  // here.
  std::vector<TimerKey> due;
  std::int64_t now = clock_.Ticks();
  for (const auto& [k, t] : timers_)
    if (t.due <= now) due.push_back(k);
  std::sort(due.begin(), due.end(), [this](const TimerKey& a, const TimerKey& b) {
    // The keys come from timers_ and no handler runs during the sort, so the index operator adds
    // no entries.
    const Timer &ta = timers_[a], &tb = timers_[b];
    return ta.due != tb.due ? ta.due < tb.due : ta.order < tb.order;
  });
  for (const auto& k : due) {
    auto it = timers_.find(k);
    // An earlier handler in this round may have killed this timer or set it to a later tick.
    if (it != timers_.end() && it->second.due <= now) FireTimer(k);
    RunQueue();
  }
}

// Tries three things in turn: waiting events, the next timer within maxMs, then a post from
// another thread.
bool MemoryUi::WaitEvents(int maxMs) {
  if (RunQueue()) return true;
  std::int64_t end = clock_.Ticks() + std::max(0, maxMs);
  TimerKey key;
  if (NextDue(end, key)) {
    std::int64_t due = timers_[key].due;
    // A timer needs no real waiting: the manual clock jumps to its due time.
    if (due > clock_.Ticks()) clock_.Advance(due - clock_.Ticks());
    FireTimer(key);
    RunQueue();
    return true;
  }
  {
    std::unique_lock lock(postLock_);
    // This wait takes real time. The condition catches a post made before the wait began and
    // ignores false wake-ups.
    postArrived_.wait_for(lock, std::chrono::milliseconds(std::max(0, maxMs)),
                          [this] { return !posted_.empty(); });
  }
  if (RunQueue()) return true;
  // The real wait did not move the manual clock, so the time spent in vain is added now.
  if (end > clock_.Ticks()) clock_.Advance(end - clock_.Ticks());
  return false;
}

// Serves events and timers until Quit, until no timer is due within runLimitMs of manual time, or
// until that limit is used up. The limit counts from the call, not from the last event.
void MemoryUi::Run() {
  std::int64_t end = clock_.Ticks() + runLimitMs;
  while (!quit_) {
    RunQueue();
    // An event may have called Quit; no further timer may fire then.
    if (quit_) break;
    TimerKey key;
    if (!NextDue(end, key)) break;
    AdvanceTime(static_cast<int>(std::max<std::int64_t>(0, timers_[key].due - clock_.Ticks())));
  }
  // Cleared on the way out so that a later Run works again. A Quit made before Run therefore ends
  // just that one Run, before it delivers an event.
  quit_ = false;
}

void MemoryUi::Quit() { quit_ = true; }

// ---- Dialogs -------------------------------------------------------------------

Answer MemoryUi::MessageBox(const std::string& text, const std::string& title, Buttons buttons, BoxIcon icon) {
  // The answer without a script is Yes where there is a Yes button, otherwise Ok.
  Answer answer = buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
  if (!messageBoxAnswers.empty()) {
    // A scripted answer is taken as it is, without a check that the box has such a button.
    answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
  }
  messageBoxes.push_back({text, title, buttons, answer, icon});
  return answer;
}

void MemoryUi::ShowNotice(const std::string& text, const std::string& title, std::function<void()> closed) {
  messageBoxes.push_back({text, title, Buttons::Ok, Answer::Ok, BoxIcon::None});
  openNotices_.push_back(std::move(closed));
  // Unless the test keeps notices open, the callback runs before ShowNotice returns.
  if (!noticesStayOpen) CloseNotice();
}

// Closes the notice that has been open longest; false means none was open.
bool MemoryUi::CloseNotice() {
  if (openNotices_.empty()) return false;
  std::function<void()> closed = std::move(openNotices_.front());
  // Removed before the callback runs, so the callback may show or close other notices.
  openNotices_.pop_front();
  if (closed) closed();
  return true;
}

std::string MemoryUi::AskFile(bool save, const std::string& title, const std::string& folder,
                              const std::string& filter) {
  std::string answer;
  if (!fileAnswers.empty()) {
    answer = fileAnswers.front();
    fileAnswers.pop_front();
  }
  // The request is recorded with the answer it got, also when the script was empty and the answer
  // is an empty string.
  fileRequests.push_back({save, title, folder, filter, answer});
  return answer;
}

std::string MemoryUi::OpenFileRequester(const std::string& title, const std::string& folder,
                                        const std::string& filter) {
  return AskFile(false, title, folder, filter);
}

std::string MemoryUi::SaveFileRequester(const std::string& title, const std::string& folder,
                                        const std::string& filter) {
  return AskFile(true, title, folder, filter);
}

int MemoryUi::PopupMenu(WindowId w, const std::vector<MenuItem>& items) {
  popupMenus.push_back(items);
  // With no answer scripted the result is 0, as if nothing was picked, so menu ids in tests should
  // not be 0.
  if (menuAnswers.empty()) return 0;
  int answer = menuAnswers.front();
  menuAnswers.pop_front();
  return answer;
}

// ---- Tray ----------------------------------------------------------------------

bool MemoryUi::ShowTrayIcon(WindowId owner, const std::string& iconFile, const std::string& tip) {
  // A refusal leaves the tray record as it was.
  if (!hasTray) return false;
  tray = {true, owner, iconFile, tip};
  return true;
}

void MemoryUi::SetTrayTip(const std::string& tip) {
  if (tray.shown) tray.tip = tip;
}

void MemoryUi::RemoveTrayIcon() { tray = {}; }

void MemoryUi::TrayClick(plat::Notify code) {
  if (!tray.shown) return;
  Event e;
  e.kind = EventKind::Tray;
  e.code = code;
  Deliver(tray.owner, e);
}

// ---- The user ------------------------------------------------------------------

MemoryControl* MemoryUi::UserCtl(WindowId w, int id) {
  MemoryControl* c = Ctl(w, id);
  // The gate for the user's actions: a control that is missing, disabled or hidden gives null, and
  // the caller then reports false without sending an event.
  return c && c->enabled && c->visible ? c : nullptr;
}

// Delivers directly, past the queue, so the handler has finished when the user's action returns.
std::intptr_t MemoryUi::NotifyNow(WindowId w, int id, plat::Notify code, int value, ScrollCode scroll) {
  Event e;
  e.kind = EventKind::Command;
  e.id = id;
  e.code = code;
  e.value = value;
  e.scroll = scroll;
  return Deliver(w, e);
}

bool MemoryUi::TypeText(WindowId w, int id, const std::string& text) {
  MemoryControl* c = UserCtl(w, id);
  if (!c || (c->desc.style & kStyleReadOnly)) return false;
  // Replaces the whole text, and does so before the notification, so that a handler reading the
  // control finds the new text.
  c->text = text;
  Win(w)->focused = id;
  NotifyNow(w, id, plat::Notify::Changed);
  return true;
}

bool MemoryUi::PressEnter(WindowId w, int id) {
  if (!UserCtl(w, id)) return false;
  NotifyNow(w, id, plat::Notify::Enter);
  return true;
}

bool MemoryUi::Click(WindowId w, int id) {
  MemoryControl* c = UserCtl(w, id);
  if (!c) return false;
  // A check box flips before the handler hears of the click, so the handler reads the new state.
  if (c->desc.kind == ControlKind::CheckBox) c->value = c->value ? 0 : 1;
  NotifyNow(w, id, plat::Notify::Clicked);
  return true;
}

bool MemoryUi::PickItem(WindowId w, int id, int index, plat::Notify code) {
  MemoryControl* c = UserCtl(w, id);
  if (!c || index < 0 || index >= static_cast<int>(c->items.size())) return false;
  // The selection is set first, so the handler can ask which item was picked; the event itself
  // does not carry the index.
  Select(w, id, index);
  NotifyNow(w, id, code);
  return true;
}

bool MemoryUi::SelectItem(WindowId w, int id, int index) {
  return PickItem(w, id, index, plat::Notify::SelChange);
}

bool MemoryUi::DoubleClickItem(WindowId w, int id, int index) {
  return PickItem(w, id, index, plat::Notify::DoubleClick);
}

bool MemoryUi::MoveSlider(WindowId w, int id, int position) {
  if (!UserCtl(w, id)) return false;
  SetValue(w, id, position);
  // Reports the value read back from the control, not the position asked for, so event and control
  // agree.
  NotifyNow(w, id, plat::Notify::Scroll, Value(w, id));
  return true;
}

bool MemoryUi::Scroll(WindowId w, int id, ScrollCode code, int position) {
  MemoryControl* c = UserCtl(w, id);
  if (!c || (c->desc.kind != ControlKind::ScrollV && c->desc.kind != ControlKind::ScrollH)) return false;
  const bool drag = code == ScrollCode::ThumbTrack || code == ScrollCode::ThumbRelease;
  // Only a dragged thumb reports the caller's position; other actions report the present value.
  // The bar itself does not move: the program has to set the value in answer.
  NotifyNow(w, id, plat::Notify::Scroll, drag ? position : c->value, code);
  return true;
}

bool MemoryUi::SendNotify(WindowId w, int id, plat::Notify code) {
  if (!UserCtl(w, id)) return false;
  NotifyNow(w, id, code);
  return true;
}

void MemoryUi::Mouse(WindowId w, EventKind kind, int x, int y, int button) {
  Event e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.button = button;
  Deliver(w, e);
}

void MemoryUi::Key(WindowId w, EventKind kind, int code) {
  Event e;
  e.kind = kind;
  // The key code travels in the id field of the event.
  e.id = code;
  Deliver(w, e);
}

bool MemoryUi::PageStatus(WindowId w, int id, const std::string& text) {
  // Takes the control without the UserCtl check: the page sets its status, not the user, so a
  // disabled or hidden view reports too.
  MemoryControl* c = Ctl(w, id);
  if (!c || c->desc.kind != ControlKind::HtmlView) return false;
  SetStatusText(w, id, 0, text);
  NotifyNow(w, id, plat::Notify::StatusText);
  return true;
}

void MemoryUi::UserResize(WindowId w, int width, int height) {
  MemoryWindow* win = Win(w);
  if (!win) return;
  // The new size is stored before the event goes out, so a handler that lays out its controls sees
  // it.
  win->place.width = width;
  win->place.height = height;
  Event e;
  e.kind = EventKind::Size;
  e.x = width;
  e.y = height;
  Deliver(w, e);
}

// ---- Pictures of windows ---------------------------------------------------------

namespace {

bool HasRangeKind(ControlKind k) {
  return k == ControlKind::ScrollV || k == ControlKind::ScrollH || k == ControlKind::Slider ||
         k == ControlKind::Progress;
}

constexpr Rgb kFace = 0xF0F0F0, kEdge = 0x808080, kWhite = 0xFFFFFF, kMark = 0x202020,
              kBar = 0x06B025;

void Outline(Image& img, int x, int y, int w, int h, Rgb c) {
  // The last column is x + w - 1: a box at 10 with width 10 covers 10 to 19.
  img.Line(x, y, x + w - 1, y, c);
  img.Line(x, y + h - 1, x + w - 1, y + h - 1, c);
  img.Line(x, y, x, y + h - 1, c);
  img.Line(x + w - 1, y, x + w - 1, y + h - 1, c);
}

void DrawControl(Image& img, const MemoryControl& c) {
  const ControlDesc& d = c.desc;
  int x = d.x, y = d.y, w = d.width, h = d.height;
  if (w <= 0 || h <= 0) return;
  bool boxed = d.kind == ControlKind::Edit || d.kind == ControlKind::EditMasked ||
               d.kind == ControlKind::EditMulti || d.kind == ControlKind::RichEdit ||
               d.kind == ControlKind::ListBox || d.kind == ControlKind::ComboBox ||
               d.kind == ControlKind::ListView || d.kind == ControlKind::TreeView;
  // A background set on the control wins; otherwise boxes that hold text or items are white and
  // the rest take the window's colour.
  Rgb fill = c.background != kDefaultColour ? c.background : boxed ? kWhite : kFace;
  // A group box is a frame only: controls made before it stay visible.
  if (d.kind != ControlKind::GroupBox) img.FillRect(x, y, w, h, fill);
  if (d.kind == ControlKind::Picture || d.kind == ControlKind::PictureButton) {
    // The picture is neither scaled nor centred: it starts at the top left corner and is cut at
    // the control's edge.
    for (int yy = 0; yy < std::min(h, c.image.height); ++yy)
      for (int xx = 0; xx < std::min(w, c.image.width); ++xx) img.Set(x + xx, y + yy, c.image.At(xx, yy));
  }
  int span = c.max - c.min;
  // An empty range is skipped, since the share below divides by it.
  if (HasRangeKind(d.kind) && span > 0) {
    double part = static_cast<double>(c.value - c.min) / span;
    if (d.kind == ControlKind::Progress)
      img.FillRect(x, y, static_cast<int>(w * part), h, kBar);
    else if (d.kind == ControlKind::ScrollV || (d.style & kStyleVertical))
      img.FillRect(x, y + static_cast<int>((h - 6) * part), w, 6, kEdge);
    else
      img.FillRect(x + static_cast<int>((w - 6) * part), y, 6, h, kEdge);
  }
  if (d.kind == ControlKind::CheckBox) {
    // The square is centred in the height: in a control 20 high it starts 5 pixels down.
    Outline(img, x, y + (h - 10) / 2, 10, 10, kMark);
    if (c.value) img.FillRect(x + 2, y + (h - 10) / 2 + 2, 6, 6, kMark);
  }
  // The frame comes last, so that fill, picture and thumb do not cover it.
  if (d.kind != ControlKind::Label) Outline(img, x, y, w, h, kEdge);
}

}  // namespace

Image MemoryUi::RenderWindow(WindowId w) const {
  Image img;
  const MemoryWindow* win = Window(w);
  // An unknown window gives an image without a size set.
  if (!win) return img;
  img.Resize(win->place.width, win->place.height, kFace);
  // Controls are drawn in list order, so a later one covers an earlier one where they overlap.
  for (const auto& c : win->controls)
    if (c.visible) DrawControl(img, c);
  return img;
}

bool MemoryUi::SaveWindowPng(WindowId w, const std::string& path) {
  if (!Win(w)) return false;
  return SavePng(path, RenderWindow(w));
}

}  // namespace plat
