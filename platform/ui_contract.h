// The behaviour every implementation of plat::Ui shares. An implementation
// runs these tests by giving a factory of its harness:
//
//   INSTANTIATE_TEST_SUITE_P(Memory, UiContract,
//       ::testing::Values(plat::contract::UiFactory{"Memory", [] { return ...; }}),
//       plat::contract::FactoryName);
//
// Include this header in exactly one test source of a test program. Nothing
// here waits on the wall clock: time passes only through the harness's
// RunUntil, which the memory harness serves by moving its clock and a real
// one by running its event loop.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "platform/hold.h"
#include "platform/platform.h"

namespace plat::contract {

// What the contract needs of an implementation beyond the Ui itself.
class UiHarness {
 public:
  virtual ~UiHarness() = default;
  virtual Ui& ui() = 0;
  // Lets events and timers run until done() holds or about maxMs have
  // passed; true when done() holds.
  virtual bool RunUntil(const std::function<bool()>& done, int maxMs) = 0;
  // The user's actions, as a person at the keyboard and mouse makes them.
  virtual void TypeText(WindowId w, int id, const std::string& text) = 0;
  virtual void PressEnter(WindowId w, int id) = 0;
  virtual void Click(WindowId w, int id) = 0;
  virtual void SelectItem(WindowId w, int id, int index) = 0;
};

struct UiFactory {
  std::string name;
  std::function<std::unique_ptr<UiHarness>()> make;
};

inline void PrintTo(const UiFactory& f, std::ostream* os) { *os << f.name; }
inline std::string FactoryName(const ::testing::TestParamInfo<UiFactory>& info) {
  return info.param.name;
}

// A window whose handler writes down every event it gets.
struct Recorder {
  std::vector<Event> events;
  std::intptr_t privateResult = 0;
  // Destroys the window when it is asked to close.
  bool closeDestroys = false;
  Ui* ui = nullptr;

  Handler handler() {
    return [this](WindowId w, const Event& e) -> std::intptr_t {
      events.push_back(e);
      if (e.kind == EventKind::Close && closeDestroys) ui->DestroyWindow(w);
      return e.kind == EventKind::Private ? privateResult + e.wParam + e.lParam : 0;
    };
  }
  int Count(EventKind kind, int id = -1) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind && (id < 0 || e.id == id);
    return n;
  }
  bool Has(int id, Notify code) const {
    for (const auto& e : events)
      if (e.kind == EventKind::Command && e.id == id && e.code == code) return true;
    return false;
  }
};

enum Ids { kLabel = 1, kEdit, kMemo, kButton, kCheck, kList, kCombo, kSlider, kProgress,
           kStatus, kPicture, kGroup, kScroll, kListView, kTree, kRich, kMasked, kHidden,
           kDisabled };

inline WindowDesc SampleWindow(const std::string& caption) {
  WindowDesc d;
  d.caption = caption;
  d.width = 420;
  d.height = 320;
  d.controls = {
      {ControlKind::Label, kLabel, "Name:", 10, 10, 60, 20},
      {ControlKind::Edit, kEdit, "first", 80, 10, 150, 22},
      {ControlKind::EditMulti, kMemo, "", 10, 40, 220, 60},
      {ControlKind::Button, kButton, "OK", 240, 10, 60, 24},
      {ControlKind::CheckBox, kCheck, "Log", 240, 40, 80, 20},
      {ControlKind::ListBox, kList, "", 10, 110, 100, 80},
      {ControlKind::ComboBox, kCombo, "", 120, 110, 110, 24, kStyleDropList},
      {ControlKind::Slider, kSlider, "", 240, 70, 150, 24},
      {ControlKind::Progress, kProgress, "", 240, 100, 150, 16},
      {ControlKind::StatusBar, kStatus, "Ready", 0, 296, 420, 24},
      {ControlKind::Picture, kPicture, "", 320, 130, 64, 48},
      {ControlKind::GroupBox, kGroup, "Group", 5, 200, 200, 60},
      {ControlKind::ScrollV, kScroll, "", 400, 10, 16, 100},
      {ControlKind::ListView, kListView, "", 120, 140, 110, 50},
      {ControlKind::TreeView, kTree, "", 210, 200, 100, 60},
      {ControlKind::RichEdit, kRich, "", 320, 200, 90, 60},
      {ControlKind::EditMasked, kMasked, "", 10, 270, 100, 20},
      {ControlKind::Edit, kHidden, "", 120, 270, 50, 20, kStyleHidden},
      {ControlKind::Button, kDisabled, "No", 180, 270, 50, 20, kStyleDisabled},
  };
  return d;
}

class UiContract : public ::testing::TestWithParam<UiFactory> {
 protected:
  void SetUp() override {
    h = GetParam().make();
    rec.ui = &ui();
    w = ui().CreateWindow(SampleWindow(Caption("main")), rec.handler());
  }
  void TearDown() override {
    if (ui().WindowExists(w)) ui().DestroyWindow(w);
  }
  Ui& ui() { return h->ui(); }
  // Lets whatever is waiting run, for a short while.
  void Settle(int ms = 50) {
    h->RunUntil([] { return false; }, ms);
  }
  // Captions unique per process and test: other programs may see them.
  static std::string Caption(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return "contract " + std::to_string(::getpid()) + " " + info->name() + " " + what;
  }

  std::unique_ptr<UiHarness> h;
  Recorder rec;
  WindowId w = 0;
};

TEST_P(UiContract, WindowIsMadeFromItsDescription) {
  ASSERT_NE(w, 0);
  EXPECT_TRUE(ui().WindowExists(w));
  EXPECT_EQ(ui().Caption(w), Caption("main"));
  EXPECT_EQ(ui().FindWindow(Caption("main")), w);
  EXPECT_EQ(ui().FindWindow(Caption("nobody")), 0);
  // The description gives the client area; the outer rectangle holds it.
  WindowPlace p = ui().ClientArea(w);
  EXPECT_EQ(p.width, 420);
  EXPECT_EQ(p.height, 320);
  EXPECT_GE(ui().Placement(w).width, 420);
  EXPECT_GE(ui().Placement(w).height, 320);
  EXPECT_TRUE(ui().IsVisible(w));
  for (int id = kLabel; id <= kDisabled; ++id) EXPECT_TRUE(ui().ControlExists(w, id)) << id;
  EXPECT_FALSE(ui().ControlExists(w, 999));
  EXPECT_EQ(ui().Text(w, kLabel), "Name:");
  EXPECT_EQ(ui().Text(w, kEdit), "first");
  EXPECT_EQ(ui().Text(w, kButton), "OK");
  EXPECT_EQ(ui().StatusText(w, kStatus, 0), "Ready");
  EXPECT_FALSE(ui().IsControlVisible(w, kHidden));
  EXPECT_TRUE(ui().IsControlVisible(w, kEdit));
  EXPECT_FALSE(ui().IsEnabled(w, kDisabled));
  EXPECT_TRUE(ui().IsEnabled(w, kButton));
  WindowPlace c = ui().ControlPlace(w, kEdit);
  EXPECT_EQ(c.x, 80);
  EXPECT_EQ(c.width, 150);

  WindowDesc hidden;
  hidden.caption = Caption("hidden");
  hidden.visible = false;
  WindowId w2 = ui().CreateWindow(hidden, nullptr);
  EXPECT_NE(w2, w);
  EXPECT_FALSE(ui().IsVisible(w2));
  ui().AddControl(w2, {ControlKind::Edit, 7, "added", 0, 0, 50, 20});
  EXPECT_EQ(ui().Text(w2, 7), "added");
  ui().DestroyWindow(w2);
  EXPECT_FALSE(ui().WindowExists(w2));
}

TEST_P(UiContract, ControlsKeepTextValuesAndLook) {
  ui().SetText(w, kEdit, "hello \xE9");  // Windows-1252 in, the same out
  EXPECT_EQ(ui().Text(w, kEdit), "hello \xE9");
  ui().SetText(w, kMemo, "one");
  ui().AppendText(w, kMemo, " two");
  EXPECT_EQ(ui().Text(w, kMemo), "one two");
  ui().AppendText(w, kRich, "red", MakeRgb(255, 0, 0));
  EXPECT_EQ(ui().Text(w, kRich), "red");
  ui().SetText(w, kMasked, "secret");
  EXPECT_EQ(ui().Text(w, kMasked), "secret");

  ui().SetValue(w, kCheck, 1);
  EXPECT_EQ(ui().Value(w, kCheck), 1);
  for (int id : {kSlider, kProgress, kScroll}) {
    ui().SetRange(w, id, 0, 300);
    ui().SetValue(w, id, 120);
    EXPECT_EQ(ui().Value(w, id), 120) << id;
    ui().SetValue(w, id, 999);  // positions stay inside the range
    EXPECT_EQ(ui().Value(w, id), 300) << id;
    ui().SetValue(w, id, -5);
    EXPECT_EQ(ui().Value(w, id), 0) << id;
  }

  ui().Enable(w, kButton, false);
  EXPECT_FALSE(ui().IsEnabled(w, kButton));
  ui().Enable(w, kButton, true);
  EXPECT_TRUE(ui().IsEnabled(w, kButton));
  ui().ShowControl(w, kEdit, false);
  EXPECT_FALSE(ui().IsControlVisible(w, kEdit));
  ui().ShowControl(w, kEdit, true);
  EXPECT_TRUE(ui().IsControlVisible(w, kEdit));
  ui().SetColours(w, kEdit, MakeRgb(0, 0, 255), MakeRgb(255, 255, 0));
  ui().SetFont(w, kEdit, FontDesc{"DejaVu Sans", 12, true, false});
  ui().Focus(w, kMemo);
  EXPECT_EQ(ui().FocusedControl(w), kMemo);
  ui().PlaceControl(w, kButton, 250, 12, 70, 26);
  WindowPlace p = ui().ControlPlace(w, kButton);
  EXPECT_EQ(p.x, 250);
  EXPECT_EQ(p.y, 12);
  EXPECT_EQ(p.width, 70);
  EXPECT_EQ(p.height, 26);

  ui().SetStatusParts(w, kStatus, {100, 200, -1});
  ui().SetStatusText(w, kStatus, 1, "second");
  EXPECT_EQ(ui().StatusText(w, kStatus, 1), "second");

  Image img;
  img.Resize(64, 48, MakeRgb(0, 128, 0));
  img.Set(3, 4, MakeRgb(255, 255, 255));
  ui().SetImage(w, kPicture, img);
  Image back = ui().GetImage(w, kPicture);
  ASSERT_EQ(back.width, 64);
  ASSERT_EQ(back.height, 48);
  EXPECT_EQ(back.At(0, 0), MakeRgb(0, 128, 0));
  EXPECT_EQ(back.At(3, 4), MakeRgb(255, 255, 255));
  ui().DrawText(w, kPicture, 2, 2, "hi", MakeRgb(0, 0, 0), FontDesc{});

  ui().SetClipboard("copied \xE9");
  EXPECT_EQ(ui().Clipboard(), "copied \xE9");
}

TEST_P(UiContract, ListsKeepTheirItemsAndSelection) {
  for (int id : {kList, kCombo, kListView, kTree}) {
    ui().AddItem(w, id, "b");
    ui().AddItem(w, id, "c");
    ui().InsertItem(w, id, 0, "a");
    EXPECT_EQ(ui().Items(w, id), (std::vector<std::string>{"a", "b", "c"})) << id;
    EXPECT_EQ(ui().Selected(w, id), -1) << id;
    ui().Select(w, id, 2);
    EXPECT_EQ(ui().Selected(w, id), 2) << id;
    EXPECT_EQ(ui().Text(w, id), "c") << id;
    ui().RemoveItem(w, id, 0);
    EXPECT_EQ(ui().Items(w, id), (std::vector<std::string>{"b", "c"})) << id;
    ui().Select(w, id, 7);  // out of range: nothing selected
    EXPECT_EQ(ui().Selected(w, id), -1) << id;
    ui().ClearItems(w, id);
    EXPECT_TRUE(ui().Items(w, id).empty()) << id;
  }
}

TEST_P(UiContract, WindowsMoveShowAndHide) {
  ui().SetCaption(w, Caption("renamed"));
  EXPECT_EQ(ui().Caption(w), Caption("renamed"));
  EXPECT_EQ(ui().FindWindow(Caption("renamed")), w);
  EXPECT_EQ(ui().FindWindow(Caption("main")), 0);
  ui().Place(w, {30, 40, 300, 200});
  Settle();
  WindowPlace p = ui().Placement(w);
  EXPECT_EQ(p.width, 300);
  EXPECT_EQ(p.height, 200);
  ui().Place(w, {50, 60, 0, 0});  // a move: the size stays
  Settle();
  const WindowPlace moved = ui().Placement(w);
  EXPECT_EQ(moved.x, 50);
  EXPECT_EQ(moved.y, 60);
  EXPECT_EQ(moved.width, 300);
  EXPECT_EQ(moved.height, 200);
  ui().Show(w, ShowMode::Hide);
  EXPECT_FALSE(ui().IsVisible(w));
  ui().Show(w, ShowMode::Normal);
  EXPECT_TRUE(ui().IsVisible(w));
  ui().Show(w, ShowMode::Minimise);
  Settle();
  EXPECT_TRUE(ui().IsMinimised(w));
  ui().Show(w, ShowMode::Restore);
  Settle();
  EXPECT_FALSE(ui().IsMinimised(w));
  ui().Raise(w);
  EXPECT_TRUE(ui().IsVisible(w));
  // A drag without a pressed button, or of a window that is not there, is harmless.
  ui().DragWindow(w);
  ui().DragWindow(w + 1000);
  Settle();
  EXPECT_TRUE(ui().IsVisible(w));
  WindowPlace desk = ui().WorkArea();
  EXPECT_GT(desk.width, 0);
  EXPECT_GT(desk.height, 0);
}

TEST_P(UiContract, CloseAsksTheHandlerAndDestroyTellsIt) {
  ui().RequestClose(w);
  ASSERT_TRUE(h->RunUntil([&] { return rec.Count(EventKind::Close) == 1; }, 1000));
  EXPECT_TRUE(ui().WindowExists(w));  // the handler did not agree

  rec.closeDestroys = true;
  ui().RequestClose(w);
  ASSERT_TRUE(h->RunUntil([&] { return !ui().WindowExists(w); }, 1000));
  EXPECT_EQ(rec.Count(EventKind::Destroy), 1);
  EXPECT_EQ(ui().FindWindow(Caption("main")), 0);
  EXPECT_EQ(ui().SendPrivate(w, 1234, 1, 2), 0);  // gone: nobody answers
  ui().SetText(w, kEdit, "ignored");              // calls on a gone window do nothing
  EXPECT_EQ(ui().Text(w, kEdit), "");
}

TEST_P(UiContract, TheUsersActionsReachTheHandler) {
  h->TypeText(w, kEdit, "typed");
  ASSERT_TRUE(h->RunUntil([&] { return rec.Has(kEdit, Notify::Changed); }, 1000));
  EXPECT_EQ(ui().Text(w, kEdit), "typed");

  h->PressEnter(w, kEdit);
  EXPECT_TRUE(h->RunUntil([&] { return rec.Has(kEdit, Notify::Enter); }, 1000));

  h->Click(w, kButton);
  EXPECT_TRUE(h->RunUntil([&] { return rec.Has(kButton, Notify::Clicked); }, 1000));

  h->Click(w, kCheck);
  EXPECT_TRUE(h->RunUntil([&] { return rec.Has(kCheck, Notify::Clicked); }, 1000));
  EXPECT_EQ(ui().Value(w, kCheck), 1);

  ui().AddItem(w, kList, "x");
  ui().AddItem(w, kList, "y");
  h->SelectItem(w, kList, 1);
  EXPECT_TRUE(h->RunUntil([&] { return rec.Has(kList, Notify::SelChange); }, 1000));
  EXPECT_EQ(ui().Selected(w, kList), 1);
}

TEST_P(UiContract, TheProgramsOwnChangesSendNoNotification) {
  ui().SetText(w, kEdit, "set");
  ui().SetValue(w, kCheck, 1);
  ui().SetValue(w, kSlider, 5);
  ui().AddItem(w, kList, "x");
  ui().Select(w, kList, 0);
  ui().Focus(w, kEdit);
  Settle();
  EXPECT_EQ(rec.Count(EventKind::Command), 0);
}

TEST_P(UiContract, TimersTickByIdUntilKilled) {
  ui().SetTimer(w, 5, 20);
  EXPECT_TRUE(ui().TimerArmed(w, 5));
  ASSERT_TRUE(h->RunUntil([&] { return rec.Count(EventKind::Timer, 5) >= 2; }, 5000));
  ui().KillTimer(w, 5);
  EXPECT_FALSE(ui().TimerArmed(w, 5));
  int ticks = rec.Count(EventKind::Timer, 5);
  Settle(100);
  EXPECT_EQ(rec.Count(EventKind::Timer, 5), ticks);
  ui().KillTimer(w, 5);  // killing a dead timer is harmless

  // Arming again replaces the interval: a day becomes 20 ms.
  ui().SetTimer(w, 6, 24 * 3600 * 1000);
  ui().SetTimer(w, 6, 20);
  EXPECT_TRUE(h->RunUntil([&] { return rec.Count(EventKind::Timer, 6) >= 1; }, 5000));

  // The same id on another window is another timer.
  Recorder other;
  WindowDesc d;
  d.caption = Caption("other");
  WindowId w2 = ui().CreateWindow(d, other.handler());
  ui().SetTimer(w2, 6, 20);
  EXPECT_TRUE(h->RunUntil([&] { return other.Count(EventKind::Timer, 6) >= 1; }, 5000));
  ui().DestroyWindow(w2);  // its timers go with it
  EXPECT_FALSE(ui().TimerArmed(w2, 6));
  EXPECT_TRUE(ui().TimerArmed(w, 6));
  ui().KillTimer(w, 6);
}

TEST_P(UiContract, PrivateMessagesCarryTheirParameters) {
  rec.privateResult = 1000;
  EXPECT_EQ(ui().SendPrivate(w, kCharMessage, 1, kBurstStart), 1000 + 1 + 256);
  ASSERT_EQ(rec.Count(EventKind::Private), 1);
  const Event& e = rec.events.back();
  EXPECT_EQ(e.msg, kCharMessage);
  EXPECT_EQ(e.wParam, 1);
  EXPECT_EQ(e.lParam, kBurstStart);
}

TEST_P(UiContract, PumpMessagesReturnsAndMayBeCalledFromAHandler) {
  ui().PumpMessages();  // nothing waiting: returns at once
  int nested = 0;
  WindowDesc d;
  d.caption = Caption("pump");
  WindowId w2 = ui().CreateWindow(d, [&](WindowId win, const Event& e) -> std::intptr_t {
    if (e.kind != EventKind::Timer) return 0;
    ++nested;
    ui().PumpMessages();  // as a long routine lets waiting messages run
    if (nested >= 3) ui().KillTimer(win, 1);
    return 0;
  });
  ui().SetTimer(w2, 1, 10);
  EXPECT_TRUE(h->RunUntil([&] { return nested >= 3; }, 5000));
  EXPECT_FALSE(ui().TimerArmed(w2, 1));
  ui().DestroyWindow(w2);
}

// Waits for done() through WaitEvents with a real-time limit that fails a
// hung test instead of hanging it.
inline bool WaitThroughEvents(Ui& ui, const std::function<bool()>& done, int limitMs = 20000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    ui.WaitEvents(limitMs);
  }
  return true;
}

inline Event PrivateEvent(unsigned msg, std::intptr_t wParam) {
  Event e;
  e.kind = EventKind::Private;
  e.msg = msg;
  e.wParam = wParam;
  return e;
}

TEST_P(UiContract, PostedEventsRunLaterOnTheToolkitsThreadFromAnyThread) {
  std::vector<std::thread::id> threads;
  Handler inner = rec.handler();
  WindowId w2 = ui().CreateWindow(SampleWindow(Caption("posts")), [&](WindowId win, const Event& e) {
    threads.push_back(std::this_thread::get_id());
    return inner(win, e);
  });
  ui().Post(w2, PrivateEvent(4321, 0));
  EXPECT_EQ(rec.Count(EventKind::Private), 0);  // not before a pump
  ASSERT_TRUE(h->RunUntil([&] { return rec.Count(EventKind::Private) == 1; }, 5000));

  // A worker posts while it holds a lock, with this thread waiting for the
  // events all the while: posting never waits for the toolkit's thread.
  constexpr int kPosts = 50;
  HoldLock<struct PostTestLock> lock;
  std::atomic<bool> posted{false};
  std::thread worker([&] {
    Hold hold(lock);
    for (int i = 1; i <= kPosts; ++i) ui().Post(w2, PrivateEvent(4321, i));
    posted = true;
  });
  bool all = WaitThroughEvents(ui(), [&] { return rec.Count(EventKind::Private) == kPosts + 1; });
  worker.join();
  ASSERT_TRUE(all);
  EXPECT_TRUE(posted);
  for (int i = 0; i <= kPosts; ++i) EXPECT_EQ(rec.events[rec.events.size() - kPosts - 1 + i].wParam, i);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());

  // A post to a window that went meanwhile is dropped.
  ui().Post(w2, PrivateEvent(4321, 99));
  ui().DestroyWindow(w2);
  Settle();
  EXPECT_EQ(rec.Count(EventKind::Private), kPosts + 1);
}

TEST_P(UiContract, WaitEventsReturnsOnAPostAndOnTheTimeOut) {
  // A post from another thread ends a long wait early.
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ui().Post(w, PrivateEvent(4321, 1));
  });
  auto start = std::chrono::steady_clock::now();
  bool seen = WaitThroughEvents(ui(), [&] { return rec.Count(EventKind::Private) == 1; }, 60000);
  auto waited = std::chrono::steady_clock::now() - start;
  worker.join();
  EXPECT_TRUE(seen);
  EXPECT_LT(waited, std::chrono::seconds(30));

  // A timer ends the wait too.
  ui().SetTimer(w, 3, 20);
  EXPECT_TRUE(WaitThroughEvents(ui(), [&] { return rec.Count(EventKind::Timer, 3) >= 1; }));
  ui().KillTimer(w, 3);

  // With nothing coming the wait ends with its time (a toolkit may have a
  // stray event of its own: one of a few waits comes up empty).
  bool timedOut = false;
  for (int i = 0; i < 20 && !timedOut; ++i) timedOut = !ui().WaitEvents(30);
  EXPECT_TRUE(timedOut);
}

TEST_P(UiContract, SavesTheWindowAsAPng) {
  std::string pattern = "/tmp/uicontract-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  std::string file = pattern + "/shot.png";
  ui().SetText(w, kEdit, "picture");
  Settle();
  ASSERT_TRUE(ui().SaveWindowPng(w, file));
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char head[8] = {};
  size_t n = std::fread(head, 1, 8, f);
  std::fclose(f);
  std::remove(file.c_str());
  ::rmdir(pattern.c_str());
  ASSERT_EQ(n, 8u);
  EXPECT_EQ(std::string(head, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace plat::contract
