// MIDI input device 0 turned into texts for the cell engine of another
// window: "in:" + the velocity as a 9-bit code + " ac:" + the note number plus
// an offset + "pw:", sent over the window-message channel.
#include "common/common.h"
#include "toolbelt/library.h"

namespace toolbelt {
namespace {

// Longer texts are cut before they are sent.
constexpr size_t kSendMax = 220;

// A result code for the status texts: " 0", " 2".
std::string Code(long long result) { return common::NumText(result); }

}  // namespace

std::int32_t MiDiInVars(Library& lib, const std::string& title, std::int32_t offset) {
  std::lock_guard<std::mutex> hold(lib.midiInLock);
  lib.MidiInTitle = title;
  lib.MidiInOffset = offset;
  return 0;
}

// Every step runs whatever the earlier ones gave; the status holds the
// device number and each step's result code.
std::string MidiInStartUp(Library& lib) {
  plat::MidiIn& device = *lib.midiInDevice;
  std::string status;
  device.DeviceName(0, lib.MidiInCaps);
  status += Code(0);
  status += Code(device.DeviceCount());
  int opened = device.Open(0, [&lib](const plat::MidiInEvent& event) { MidiInCallback(lib, event); });
  if (opened == plat::kMidiOk) lib.MidiInHandle = &device;
  status += Code(opened);
  // A buffer the device still holds from an earlier start is left alone.
  if (!(lib.MidiInHeader.flags & plat::kMidiHeaderQueued)) {
    lib.MidiInHeader = plat::MidiInHeader{lib.MidiInBuffer.data(), kMidiInBufferSize, 0, 0};
  }
  status += Code(device.PrepareHeader(lib.MidiInHeader));
  status += Code(device.AddBuffer(lib.MidiInHeader));
  status += Code(device.Start());
  return status;
}

std::string MiDiInStopInput(Library& lib) {
  plat::MidiIn& device = *lib.midiInDevice;
  std::string status;
  status += Code(device.Stop());
  status += Code(device.Reset());
  status += Code(device.UnprepareHeader(lib.MidiInHeader));
  int closed = device.Close();
  if (closed == plat::kMidiOk) lib.MidiInHandle = nullptr;
  status += Code(closed);
  return status;
}

void SplitMidiMessage(Library& lib, plat::MidiShort message) {
  const plat::MidiParts parts = plat::SplitMidi(static_cast<std::int32_t>(message));
  lib.MidiStatus = parts.status;
  lib.MidiData1 = parts.data1;
  lib.MidiData2 = parts.data2;
}

// Runs on the device's thread. Every short message is treated alike, notes
// and controllers; a message whose first data byte is 0 sends nothing. A
// system-exclusive buffer that comes back carries no short message and is
// left alone: the library keeps no such data.
void MidiInCallback(Library& lib, const plat::MidiInEvent& event) {
  if (event.kind != plat::MidiInKind::Data) return;
  std::string text;
  {
    std::lock_guard<std::mutex> hold(lib.midiInLock);
    SplitMidiMessage(lib, event.message);
    if (lib.MidiData1 == 0) return;
    lib.MidiData1 += lib.MidiInOffset;
    text = "in:" + ConvertToBinary09(lib.MidiData2) + " ac:" + common::BareNum(lib.MidiData1) + "pw:";
  }
  SendTextToWindow(lib, text);
}

// The text goes as one burst to the window titled MidiInTitle; without such
// a window nothing is sent.
void SendTextToWindow(Library& lib, const std::string& text) {
  std::string title;
  {
    std::lock_guard<std::mutex> hold(lib.midiInLock);
    title = lib.MidiInTitle;
  }
  if (title.empty()) return;
  lib.channel.SendText(title, text.substr(0, kSendMax));
}

}  // namespace toolbelt
