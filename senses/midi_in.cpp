// MIDI input: notes from MIDI input device 0 activate the cells of the MIDI
// zone, MidiNoteOffset + the note number, with the velocity as input code.
//
// The device calls MidiInProc on its own thread. There it only takes the
// EngineBusy flag (one atomic test-and-set) and posts the message to a hidden
// window of its own, which outlives rebuilds of the main window; the split,
// the log line and the activation run on the main thread, which clears the
// flag. A message that finds the flag taken (an input cycle runs, or an
// earlier message still waits) is dropped.
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/midi.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr int kDevice = 0;
constexpr std::int32_t kDefaultNoteOffset = 1630;
const char* const kCaller = "MidiInProc";

// The MIDI thread's post box; a note still waiting when it goes can't be
// delivered, and gives the flag back.
plat::WindowId MidiWindow(Mind& ai) {
  Senses& se = ai.senses;
  plat::Ui& ui = ai.os.ui;
  if (se.MidiWin != 0 && ui.WindowExists(se.MidiWin)) return se.MidiWin;
  plat::WindowDesc d;
  d.visible = false;
  se.MidiWin = ui.CreateWindow(d, [&ai](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind == plat::EventKind::Private && e.msg == aiwin::kMidiMessage)
      MidiInMessage(ai, static_cast<std::int32_t>(e.wParam));
    if (e.kind == plat::EventKind::Destroy) {
      ai.senses.MidiWin = 0;
      if (ai.senses.MidiWaiting.exchange(0) > 0) ai.engine.EngineBusy = 0;
    }
    return 0;
  });
  return se.MidiWin;
}

}  // namespace

void MidiUnpack(Mind& ai, std::int32_t message) {
  const plat::MidiParts parts = plat::SplitMidi(message);
  ai.senses.MidiStatus = parts.status;
  ai.senses.MidiData1 = parts.data1;
  ai.senses.MidiData2 = parts.data2;
}

std::int32_t MidiInProc(Mind& ai, const plat::MidiInEvent& event, plat::WindowId target) {
  if (event.kind != plat::MidiInKind::Data) return 0;
  std::uint8_t idle = 0;
  if (!ai.engine.EngineBusy.compare_exchange_strong(idle, 1)) return 0;
  plat::Event e;
  e.kind = plat::EventKind::Private;
  e.msg = aiwin::kMidiMessage;
  e.wParam = static_cast<std::intptr_t>(event.message);
  ++ai.senses.MidiWaiting;
  ai.os.ui.Post(target, e);
  return 0;
}

void MidiInMessage(Mind& ai, std::int32_t message) {
  Senses& se = ai.senses;
  if (se.MidiWaiting > 0) --se.MidiWaiting;
  MidiUnpack(ai, message);
  const std::int32_t cell = se.MidiNoteOffset + se.MidiData1;
  // The status is not looked at: notes, note-offs and controllers all count.
  if (se.MidiData1 > 1 && cell < ai.bd.BDLastEntry) {
    Cells& c = ai.cells;
    c.ProcessCellNumber = cell;
    c.NNUseThisCode = ConvertToBinary09(se.MidiData2);
    ai.engine.ToPrint = common::BareNum(se.MidiStatus);
    Scrole(ai, "RX:  MIDI:  type:" + common::NumText(se.MidiStatus) + ", value:" + common::NumText(se.MidiData2) +
                   ", in: " + c.NNUseThisCode + ", ac:" + common::NumText(cell));
    NNActivateCell(ai, cell, kCaller);
    ai.engine.ToPrint.clear();
    c.NNUseThisCode.clear();
    c.ProcessCellNumber = 0;
  }
  ai.engine.EngineBusy = 0;
}

// Every step runs whatever the earlier ones gave; the text collects each
// step's result code.
std::string MidiInputStart(Mind& ai) {
  plat::MidiIn& device = ai.os.midiIn;
  Senses& se = ai.senses;
  std::string name;
  std::string codes = common::NumText(device.DeviceName(kDevice, name));
  const int devices = device.DeviceCount();
  codes += common::NumText(devices);
  Scrole(ai, std::string("RX:  MIDI:  ") + "device: " + (devices != 0 ? name : "NOTHING"));
  const plat::WindowId target = MidiWindow(ai);
  codes += common::NumText(
      device.Open(kDevice, [&ai, target](const plat::MidiInEvent& event) { MidiInProc(ai, event, target); }));
  // A buffer the device still holds from an earlier start is left alone.
  if (!(se.MidiInHeader.flags & plat::kMidiHeaderQueued))
    se.MidiInHeader = plat::MidiInHeader{se.MidiInBuffer.data(), static_cast<std::uint32_t>(se.MidiInBuffer.size()), 0, 0};
  codes += common::NumText(device.PrepareHeader(se.MidiInHeader));
  codes += common::NumText(device.AddBuffer(se.MidiInHeader));
  codes += common::NumText(device.Start());
  return codes;
}

std::string MidiInputStop(Mind& ai) {
  plat::MidiIn& device = ai.os.midiIn;
  std::string codes = common::NumText(device.Stop());
  codes += common::NumText(device.Reset());
  codes += common::NumText(device.UnprepareHeader(ai.senses.MidiInHeader));
  codes += common::NumText(device.Close());
  return codes;
}

// EngineBusy is left as it is: inside an input cycle it stays 1 until the
// cycle ends, so a note (or an Enter that a later message pump of the cycle
// hands over) does not start work on top of it; notes come once it is 0.
void MidiStartInputWord(Mind& ai, const std::string& offsetText) {
  Engine& en = ai.engine;
  en.MiscVar = MidiInputStop(ai);
  Senses& se = ai.senses;
  const long long offset = common::TextToInt(offsetText);
  se.MidiNoteOffset = offset > 1 && offset < ai.bd.BDLastEntry ? static_cast<std::int32_t>(offset) : kDefaultNoteOffset;
  en.MiscVar = MidiInputStart(ai);
  Scrole(ai, "KEY: MIDI:  Start code:" + en.MiscVar + ", start cell:" + common::NumText(se.MidiNoteOffset));
}

void MidiStopInputWord(Mind& ai) { Scrole(ai, "KEY: MIDI:  Stop code:" + MidiInputStop(ai)); }
