// midibridge: notes played on the MIDI thread reach a window of the test as
// texts; the log, the buttons, the setup file; the real program.
#include "tools/midibridge/midibridge.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "common/common.h"
#include "platform/memory/memory.h"
#include "platform/memory/recording_midi.h"
#include "platform/posix/channel_socket.h"
#include "testing/programs.h"
#include "testing/x_windows.h"
#include "testing/wait_for.h"
#include "tools/tool_testing.h"

namespace fs = std::filesystem;
using tooltest::Read;

namespace {

class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window of the program that takes the texts.
    plat::WindowDesc target;
    target.caption = "Kestrin - DoV019a";
    mem.ui.CreateWindow(target, [this](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind != plat::EventKind::Private || e.msg != plat::kCharMessage) return 0;
      if (e.lParam == plat::kBurstStart) {
        received.emplace_back();
      } else if (!received.empty()) {
        received.back() += static_cast<char>(e.lParam);
      }
      return 0;
    });
  }

  void Open() { midibridge::OpenBridge(b, mem.ui, mem.channel, device, folder.path); }

  // Played on a thread of its own, as the device plays it; then the window
  // takes what was posted.
  void Play(int status, int data1, int data2) {
    std::thread player([&] { ASSERT_TRUE(device.Play(plat::PackMidi(status, data1, data2))); });
    player.join();
    mem.ui.PumpMessages();
  }

  std::string Status() const { return mem.ui.StatusText(b.Window, midibridge::kStatus, 0); }
  std::vector<std::string> Log() const { return mem.ui.Items(b.Window, midibridge::kLog); }

  tooltest::TempFolder folder{"midibridge"};
  plat::MemoryPlatform mem;
  plat::RecordingMidiIn device;
  midibridge::BridgeState b;
  std::vector<std::string> received;
};

TEST_F(Bridge, ANoteBecomesACellActivationForTheTargetWindow) {
  Open();
  Play(144, 60, 100);
  EXPECT_EQ(received, std::vector<std::string>{"in:001100100 ac:1690pw:"});
  EXPECT_EQ(Status(), "Type: 144 Id: 60 Value: 100 AiCode: in:001100100 ac:1690pw:");

  // A first data byte of 0 (active sensing): shown, not sent.
  Play(254, 0, 0);
  EXPECT_EQ(Status(), "Type: 254 Id: 0 Value: 0 AiCode: ");
  EXPECT_EQ(received.size(), 1u);

  // An offset that is no number: the note alone.
  mem.ui.SetText(b.Window, midibridge::kOffset, "abc");
  Play(128, 60, 0);
  EXPECT_EQ(received.back(), "in:000000000 ac:60pw:");

  // No title: nothing sent, the status still told.
  mem.ui.SetText(b.Window, midibridge::kTitle, "");
  Play(144, 61, 1);
  EXPECT_EQ(received.size(), 2u);
  EXPECT_EQ(Status(), "Type: 144 Id: 61 Value: 1 AiCode: in:000000001 ac:61pw:");
}

TEST_F(Bridge, StartAndStopDropTenOldLinesAndLogEveryResult) {
  Open();
  mem.ui.PumpMessages();
  const std::vector<std::string> opened = {"Opening Input device...",
                                           "Device name: Memory MIDI In",
                                           "Result from midiInGetNumDevs: 1",
                                           "Result from midiInOpenResult: 0",
                                           "Result from midiInOpenResult uDeviceID: 0",
                                           "Result from PrepareHeaderResult: 0",
                                           "Result from midiInAddBuffer: 0",
                                           "Result from midiInStart: 0",
                                           "MidiInProc device opened OK"};
  EXPECT_EQ(Log(), opened);
  EXPECT_FALSE(mem.ui.IsEnabled(b.Window, midibridge::kStart));
  EXPECT_TRUE(mem.ui.IsEnabled(b.Window, midibridge::kStop));

  for (const char* old : {"old 1", "old 2", "old 3", "old 4", "old 5"}) mem.ui.AddItem(b.Window, midibridge::kLog, old);

  // Stop: the ten oldest lines go, the four close lines come.
  ASSERT_TRUE(mem.ui.Click(b.Window, midibridge::kStop));
  const std::vector<std::string> closed = {"Result from midiInStop: 0", "Result from midiInReset: 0",
                                           "Result from UnPrepareHeaderResult: 0", "Result from midiInClose: 0"};
  std::vector<std::string> expected = {"old 2", "old 3", "old 4", "old 5"};
  expected.insert(expected.end(), closed.begin(), closed.end());
  EXPECT_EQ(Log(), expected);
  EXPECT_TRUE(mem.ui.IsEnabled(b.Window, midibridge::kStart));
  EXPECT_FALSE(mem.ui.IsEnabled(b.Window, midibridge::kStop));
  EXPECT_TRUE(fs::exists(folder.path + midibridge::kSetupFile));

  // Start: fewer than ten lines, so all go; the open lines come.
  ASSERT_TRUE(mem.ui.Click(b.Window, midibridge::kStart));
  mem.ui.PumpMessages();
  EXPECT_EQ(Log(), opened);
  Play(144, 60, 100);
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(Bridge, WithoutADeviceTheErrorCodesAreLogged) {
  device.devices = 0;
  Open();
  const std::vector<std::string> log = Log();
  EXPECT_EQ(log[1], "Device name: ");
  EXPECT_EQ(log[2], "Result from midiInGetNumDevs: 0");
  EXPECT_EQ(log[3], "Result from midiInOpenResult: 2");
  EXPECT_EQ(log[7], "Result from midiInStart: 5");
}

TEST_F(Bridge, TheSetupFileKeepsPlaceTitleAndOffset) {
  // No file: the window stands at (0, 0) with the built-in texts.
  Open();
  EXPECT_EQ(mem.ui.Placement(b.Window).x, 0);
  EXPECT_EQ(mem.ui.Placement(b.Window).y, 0);
  EXPECT_EQ(Status(), "cant load setup data...");
  mem.ui.Place(b.Window, {40, -7, 0, 0});
  mem.ui.SetText(b.Window, midibridge::kTitle, "Other Ai");
  midibridge::CloseBridge(b);
  EXPECT_EQ(Read(folder.path + midibridge::kSetupFile), " -7\r\n 40\r\nOther Ai\r\n1630\r\n");

  // Read back by the next start.
  midibridge::BridgeState again;
  midibridge::OpenBridge(again, mem.ui, mem.channel, device, folder.path);
  EXPECT_EQ(mem.ui.Placement(again.Window).x, 40);
  EXPECT_EQ(mem.ui.Placement(again.Window).y, -7);
  // Only moved: the client area its controls were laid out for stays.
  EXPECT_EQ(mem.ui.ClientArea(again.Window).width, midibridge::kWidth - 16);
  EXPECT_EQ(mem.ui.ClientArea(again.Window).height, midibridge::kHeight - 39);
  EXPECT_EQ(mem.ui.Text(again.Window, midibridge::kTitle), "Other Ai");
  EXPECT_EQ(mem.ui.Text(again.Window, midibridge::kOffset), "1630");
}

// The program itself, without a display and without a MIDI sequencer.
TEST(BridgeProgram, StartsLogsAndEndsOnACloseRequest) {
  tooltest::TempFolder start{"midibridge-run"};
  fs::copy_file(MIDIBRIDGE_PROGRAM, start.path + "midibridge");
  const std::string runtime = testkit::RuntimeFolder(start.path);
  const pid_t child = testkit::StartOffscreen(start.path, start.path + "midibridge", {}, runtime);
  ASSERT_GT(child, 0);
  plat::SocketChannel channel(runtime + "/mindcore-channel");
  EXPECT_TRUE(testkit::WaitFor([&] { return channel.Exists(midibridge::kCaption); }));
  EXPECT_TRUE(channel.Send(midibridge::kCaption, plat::kCloseMessage, {{0, 0}}));
  EXPECT_EQ(testkit::WaitForExit(child), 0);
  std::vector<std::string> lines;
  ASSERT_TRUE(common::ReadLines(start.path + midibridge::kSetupFile, lines));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "Kestrin - DoV019a");
  EXPECT_EQ(lines[3], "1630");
}

// Whether the program's window has asked the X server for the place (x,y):
// its size hints there say the place the toolkit last gave it.
bool BridgeAskedForPlace(int x, int y) {
  const std::string ids = testkit::CommandOutput("xdotool search --name '^midibridge$' 2>/dev/null");
  const std::string place = "location: " + std::to_string(x) + ", " + std::to_string(y) + "\n";
  size_t from = 0;
  for (int k = 0; k < 16 && from < ids.size(); ++k) {
    const size_t end = std::min(ids.find('\n', from), ids.size());
    const std::string id = ids.substr(from, end - from);
    if (id.find_first_not_of("0123456789") == std::string::npos && !id.empty() &&
        testkit::CommandOutput("xprop -id " + id + " WM_NORMAL_HINTS 2>/dev/null").find(place) != std::string::npos)
      return true;
    from = end + 1;
  }
  return false;
}

// The program on an X server with a window manager that gives a new window
// no keyboard (testing/with_tray.sh --openbox --no-focus-new), placed at the
// screen's top left corner: its frame, title bar and all, is on the screen
// from the start, while nothing has activated it (the window manager says
// which window is active; the frame's place is read from the server). The
// window manager is busy while the program shows its window and moves it to
// its place, so it frames the window only where it was last asked to stand:
// there the window itself does not move, and only its frame tells the
// toolkit where to put it.
TEST(BridgeProgram, OnAnXServerItsFrameIsOnTheScreenBeforeItIsActivated) {
  // The wrapper's X server (the plain run is offscreen, whatever DISPLAY says).
  const char* display = std::getenv("DISPLAY");
  const char* toolkit = std::getenv("QT_QPA_PLATFORM");
  if (display == nullptr || *display == 0 || toolkit == nullptr || std::string(toolkit) != "xcb")
    GTEST_SKIP() << "no X server";
  unsigned long active = 0;
  ASSERT_TRUE(testkit::XActiveWindow(active)) << "the window manager does not say which window is active";
  tooltest::TempFolder start{"midibridge-x"};
  fs::copy_file(MIDIBRIDGE_PROGRAM, start.path + "midibridge");
  ASSERT_TRUE(common::WriteLines(start.path + midibridge::kSetupFile, {"0", "0", "Kestrin - DoV019a", "1630"}));
  const std::string runtime = testkit::RuntimeFolder(start.path);
  testkit::XWindowManagerHeld busy;
  EXPECT_TRUE(busy.Stopped()) << "no window manager of testing/with_tray.sh";
  const pid_t child = testkit::StartOffscreen(start.path, start.path + "midibridge", {}, runtime, display);
  ASSERT_GT(child, 0);
  EXPECT_TRUE(testkit::WaitFor([] { return BridgeAskedForPlace(0, 0); }));
  busy.Release();
  // Named once the toolkit has set its title, which a busy machine may do
  // after the request above.
  unsigned long window = 0;
  EXPECT_TRUE(testkit::WaitFor([&] { return (window = testkit::XWindowNamed(midibridge::kCaption)) != 0; }));
  testkit::XRect client, frame;
  EXPECT_TRUE(testkit::WaitFor([&] {
    return testkit::XWindowPlace(window, client, frame) && frame.height > client.height && frame.x == 0 &&
           frame.y == 0;
  })) << "the frame stands at " << frame.x << "," << frame.y;
  EXPECT_TRUE(testkit::XActiveWindow(active));
  EXPECT_NE(active, window) << "the window was activated: its place may be the activation's";
  plat::SocketChannel channel(runtime + "/mindcore-channel");
  EXPECT_TRUE(channel.Send(midibridge::kCaption, plat::kCloseMessage, {{0, 0}}));
  EXPECT_EQ(testkit::WaitForExit(child), 0);
}

}  // namespace
