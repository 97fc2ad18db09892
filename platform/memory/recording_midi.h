// MIDI devices that exist only in memory: they record every call and let a
// test play the part of the player at the keyboard.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/midi.h"

namespace plat {

class RecordingMidiOut : public MidiOut {
 public:
  int Open() override;
  bool IsOpen() const override { return open_; }
  int SetVolume(std::uint32_t volume) override;
  int Send(MidiShort message) override;
  int Close() override;

  // What was sent so far, for a test that reads while a worker sends.
  std::vector<MidiShort> Sent() const;

  // false: the machine has no output device.
  bool present = true;
  int opens = 0;
  std::vector<std::uint32_t> volumes;  // every volume set while open
  std::vector<MidiShort> sent;         // every message sent while open
  int refused = 0;                     // sends while not open

 private:
  bool open_ = false;
  mutable std::mutex lock_;  // Send and Sent may run on two threads
};

class RecordingMidiIn : public MidiIn {
 public:
  int DeviceCount() override;
  int DeviceName(int device, std::string& name) override;
  int Open(int device, MidiInHandler handler) override;
  bool IsOpen() const override;
  int PrepareHeader(MidiInHeader& header) override;
  int AddBuffer(MidiInHeader& header) override;
  int UnprepareHeader(MidiInHeader& header) override;
  int Start() override;
  int Stop() override;
  int Reset() override;
  int Close() override;

  // A short message from the keyboard: reaches the handler while input runs.
  // Returns false when it was not delivered.
  bool Play(MidiShort message, std::uint32_t millis = 0);
  // System-exclusive data: fills the first queued buffer and hands it back.
  bool PlaySysEx(const std::string& bytes);
  // The calls made so far, in order: "open 0", "prepare", "add", "start",
  // "stop", "reset", "unprepare", "close".
  std::vector<std::string> Calls() const;

  int devices = 1;
  std::string name = "Memory MIDI In";

 private:
  void Tell(const MidiInEvent& event);
  // Records the call; true when the device is open.
  bool Note(const std::string& call);

  mutable std::mutex lock_;
  MidiInHandler handler_;
  bool open_ = false;
  bool started_ = false;
  MidiBufferQueue buffers_;
  std::vector<std::string> calls_;
};

}  // namespace plat
