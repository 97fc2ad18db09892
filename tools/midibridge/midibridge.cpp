/*
 * Runs a small window that turns MIDI messages into texts for another window. The device calls
 * MidiInProc, which only posts private events; BridgeHandler receives them and passes the data to
 * TakeMidiMessage, which shows the message and sends its text. OpenBridge must come first, since
 * the other functions use the pointers and the window it puts in BridgeState. The setup file is
 * read at the start and written at each stop and at the end.
 */
#include "tools/midibridge/midibridge.h"

#include <vector>

#include "common/common.h"
#include "platform/whole_file.h"

namespace midibridge {

namespace {

constexpr int kDevice = 0;
// Longer texts are cut before they are sent.
constexpr size_t kSendMax = 220;

void Log(BridgeState& b, const std::string& line) { b.ui->AddItem(b.Window, kLog, line); }

// A result line: the text, then the code as a number text (" 0").
void LogResult(BridgeState& b, const std::string& text, long long code) { Log(b, text + common::NumText(code)); }

void ShowStatus(BridgeState& b) { b.ui->SetStatusText(b.Window, kStatus, 0, b.StatusText); }

// Called from the MIDI thread, so it reads only `ui` and `Window`, which are set before the device
// is opened.
void Post(BridgeState& b, unsigned msg, std::intptr_t wParam) {
  plat::Event e;
  e.kind = plat::EventKind::Private;
  e.msg = msg;
  e.wParam = wParam;
  b.ui->Post(b.Window, e);
}

}  // namespace

// BridgeState keeps pointers to these objects, and the window's and the device's callbacks hold a
// reference to `b`, so all of them must outlive the window and the open input.
void OpenBridge(BridgeState& b, plat::Ui& ui, plat::Channel& channel, plat::MidiIn& device,
                const std::string& programFolder) {
  b.ui = &ui;
  b.channel = &channel;
  b.device = &device;
  b.ProgramFolder = programFolder;
  plat::WindowDesc d;
  d.caption = kCaption;
  d.width = kWidth - 16;  // the client area of a 350 by 280 window
  d.height = kHeight - 39;
  d.visible = false;
  d.controls = {
      {plat::ControlKind::Button, kStart, "Start", 250, 165, 70, 20},
      {plat::ControlKind::Button, kStop, "Stop", 250, 190, 70, 20},
      {plat::ControlKind::ListBox, kLog, "ListBox1", 5, 5, 315, 155, plat::kStyleBorder | plat::kStyleScrollBars},
      {plat::ControlKind::StatusBar, kStatus, "Status...", 0, 0, 0, 0},
      {plat::ControlKind::Edit, kTitle, "Kestrin - DoV019a", 5, 165, 200, 25, plat::kStyleBorder},
      {plat::ControlKind::Edit, kOffset, "1630", 5, 190, 100, 25, plat::kStyleBorder},
  };
  b.Window = ui.CreateWindow(d, [&b](plat::WindowId, const plat::Event& e) { return BridgeHandler(b, e); });
  plat::CentreWindow(ui, b.Window);
  ui.Show(b.Window, plat::ShowMode::Normal);
  // Loaded before the input opens, so the first note already meets the saved title and offset.
  LoadBridgeSetup(b);
  OpenMidiInput(b);
}

void CloseBridge(BridgeState& b) {
  CloseMidiInput(b);
  // Saved while the window still exists: its place and both texts are read from it.
  SaveBridgeSetup(b);
  b.ui->DestroyWindow(b.Window);
}

void DropOldLogLines(BridgeState& b) {
  // Item 0 goes each time because the next oldest line moves up into its place; 14 lines leave 4.
  for (int k = 0; k < 10 && !b.ui->Items(b.Window, kLog).empty(); ++k) b.ui->RemoveItem(b.Window, kLog, 0);
}

// No result is checked: a failed open leaves the window as an open one, and
// "Stop" then shows the failing close calls.
void OpenMidiInput(BridgeState& b) {
  plat::MidiIn& device = *b.device;
  DropOldLogLines(b);
  Log(b, "Opening Input device...");
  b.ui->Enable(b.Window, kStart, false);
  b.ui->Enable(b.Window, kStop, true);
  std::string name;
  device.DeviceName(kDevice, name);
  Log(b, "Device name: " + name);
  LogResult(b, "Result from midiInGetNumDevs:", device.DeviceCount());
  LogResult(b, "Result from midiInOpenResult:",
            device.Open(kDevice, [&b](const plat::MidiInEvent& event) { MidiInProc(b, event); }));
  LogResult(b, "Result from midiInOpenResult uDeviceID:", kDevice);
  // A buffer the device still holds from an earlier start is left alone.
  if (!(b.Header.flags & plat::kMidiHeaderQueued))
    b.Header = plat::MidiInHeader{b.Buffer.data(), static_cast<std::uint32_t>(b.Buffer.size()), 0, 0};
  // The buffer is prepared, then queued, then input starts, the order the midiIn calls require.
  LogResult(b, "Result from PrepareHeaderResult:", device.PrepareHeader(b.Header));
  LogResult(b, "Result from midiInAddBuffer:", device.AddBuffer(b.Header));
  LogResult(b, "Result from midiInStart:", device.Start());
}

void CloseMidiInput(BridgeState& b) {
  plat::MidiIn& device = *b.device;
  DropOldLogLines(b);
  LogResult(b, "Result from midiInStop:", device.Stop());
  // Reset hands back the queued buffer, which has to happen before its header is unprepared and
  // the device closed.
  LogResult(b, "Result from midiInReset:", device.Reset());
  LogResult(b, "Result from UnPrepareHeaderResult:", device.UnprepareHeader(b.Header));
  LogResult(b, "Result from midiInClose:", device.Close());
  b.ui->Enable(b.Window, kStart, true);
  b.ui->Enable(b.Window, kStop, false);
}

void LoadBridgeSetup(BridgeState& b) {
  std::vector<std::string> lines;
  if (common::ReadLines(common::StartPath(b.ProgramFolder, kSetupFile), lines)) {
    // A short file gets empty lines for what is missing, so the four reads below stay in range.
    // The order is top, left, title, offset, as SaveBridgeSetup writes them.
    lines.resize(4);
    b.Top = common::RoundToInt32(common::TextToNumber(lines[0]));
    b.Left = common::RoundToInt32(common::TextToNumber(lines[1]));
    b.ui->SetText(b.Window, kTitle, lines[2]);
    b.ui->SetText(b.Window, kOffset, lines[3]);
  } else {
    // Left and Top keep their values, 0 in a new state, so the window then goes to the top left
    // corner.
    b.StatusText = "cant load setup data...";
    ShowStatus(b);
  }
  // Moved only: the client area keeps the size its controls were laid out
  // for, inside whatever frame the window manager gives it.
  b.ui->Place(b.Window, {b.Left, b.Top, 0, 0});
}

bool SaveBridgeSetup(BridgeState& b) {
  const plat::WindowPlace place = b.ui->Placement(b.Window);
  b.Left = place.x;
  b.Top = place.y;
  const std::string bytes = common::NumText(b.Top) + "\r\n" + common::NumText(b.Left) + "\r\n" +
                            b.ui->Text(b.Window, kTitle) + "\r\n" + b.ui->Text(b.Window, kOffset) + "\r\n";
  if (plat::ReplaceFile(common::StartPath(b.ProgramFolder, kSetupFile), bytes)) return true;
  b.StatusText = "cant save setup data...";
  ShowStatus(b);
  return false;
}

void MidiInProc(BridgeState& b, const plat::MidiInEvent& event) {
  if (event.kind == plat::MidiInKind::Opened) Post(b, kMidiOpened, 0);
  if (event.kind == plat::MidiInKind::Data) Post(b, kMidiData, static_cast<std::intptr_t>(event.message));
}

// Every short message with a first data byte counts, whatever its status.
void TakeMidiMessage(BridgeState& b, std::int32_t message) {
  const plat::MidiParts parts = plat::SplitMidi(message);
  b.Status = parts.status;
  b.Data1 = parts.data1;
  b.Data2 = parts.data2;
  b.StatusText = "Type:" + common::NumText(b.Status) + " Id:" + common::NumText(b.Data1) +
                 " Value:" + common::NumText(b.Data2) + " AiCode: ";
  // With a first data byte of 0 the message is shown but nothing is sent, and SentText keeps the
  // previous text.
  if (b.Data1 != 0) {
    // Offset "1630" and note 60 give 1690. An offset that is no number counts as 0, leaving the
    // note alone.
    const long long code = common::RoundHalfEven(common::TextToNumber(b.ui->Text(b.Window, kOffset)) + b.Data1);
    // The digits run from 256 down to 1, nine in all: velocity 100 is 64 + 32 + 4, so the text is
    // "in:001100100 ac:1690pw:".
    b.SentText = "in:" + common::BinaryDigits(b.Data2, 256) + " ac:" + common::BareNum(code) + "pw:";
    const std::string title = b.ui->Text(b.Window, kTitle);
    // Without a title there is no window to send to, yet the status bar still shows the text.
    if (!title.empty()) b.channel->SendText(title, b.SentText.substr(0, kSendMax));
    b.StatusText += b.SentText;
  }
  ShowStatus(b);
}

std::intptr_t BridgeHandler(BridgeState& b, const plat::Event& e) {
  switch (e.kind) {
    case plat::EventKind::Command:
      if (e.code != plat::Notify::Clicked) break;
      if (e.id == kStart) OpenMidiInput(b);
      if (e.id == kStop) {
        CloseMidiInput(b);
        // Stop also saves, so edits to the title and offset are kept from then on.
        SaveBridgeSetup(b);
      }
      break;
    // This only ends the message loop; main() calls CloseBridge afterwards, while the window is
    // still there to be read.
    case plat::EventKind::Close: b.ui->Quit(); break;
    case plat::EventKind::Private:
      if (e.msg == kMidiOpened) Log(b, "MidiInProc device opened OK");
      if (e.msg == kMidiData) TakeMidiMessage(b, static_cast<std::int32_t>(e.wParam));
      break;
    default: break;
  }
  return 0;
}

}  // namespace midibridge
