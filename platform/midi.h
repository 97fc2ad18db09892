// MIDI output and input devices as the programs use them.
//
// A MIDI message travels packed into one number: status + 256 x data1 +
// 65536 x data2. Every device call answers with a result code (kMidiOk when it
// worked) that callers may report; no call throws.
//
// Two implementations stand behind these interfaces: the system's devices
// (the ALSA sequencer; "no device" on a machine without one) made by
// MakeSystemMidiOut / MakeSystemMidiIn, and the recording devices of
// platform/memory/recording_midi.h that tests drive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// Result codes of the device calls.
enum MidiResult : int {
  kMidiOk = 0,
  kMidiError = 1,          // the device refused the call
  kMidiBadDevice = 2,      // no device with that number
  kMidiAllocated = 4,      // the device is open already
  kMidiInvalidHandle = 5,  // the device is not open
  kMidiNotPrepared = 64,   // the buffer was not prepared for the device
  kMidiStillPlaying = 65,  // the buffer is still in the device's hands
};

// status + 256 x data1 + 65536 x data2.
using MidiShort = std::uint32_t;

inline constexpr MidiShort PackMidi(int status, int data1, int data2) {
  return MidiShort(status & 255) | (MidiShort(data1 & 255) << 8) | (MidiShort(data2 & 255) << 16);
}

// The parts of a packed message, as signed 32-bit arithmetic gives them
// (division truncating towards zero); a part that comes out below 0 is 0.
// For a short message they are its low, second and third byte.
struct MidiParts {
  std::int32_t status = 0, data1 = 0, data2 = 0;
};
inline MidiParts SplitMidi(std::int32_t message) {
  const std::int32_t u = message / 256;
  MidiParts p;
  p.status = message - 256 * u;
  p.data2 = u / 256;
  p.data1 = u - 256 * p.data2;
  if (p.status < 0) p.status = 0;
  if (p.data1 < 0) p.data1 = 0;
  if (p.data2 < 0) p.data2 = 0;
  return p;
}

// ---- Output ------------------------------------------------------------------

class MidiOut {
 public:
  virtual ~MidiOut() = default;
  // Opens the default output (the first one the system offers). kMidiOk, or
  // kMidiBadDevice when the machine has none.
  virtual int Open() = 0;
  virtual bool IsOpen() const = 0;
  // Volume: low 16 bits the left channel, high 16 bits the right one.
  virtual int SetVolume(std::uint32_t volume) = 0;
  // Sends one short message at once. kMidiInvalidHandle when not open.
  virtual int Send(MidiShort message) = 0;
  virtual int Close() = 0;
};

// ---- Input -------------------------------------------------------------------

// A buffer lent to an input device for system-exclusive data.
struct MidiInHeader {
  char* data = nullptr;
  std::uint32_t length = 0;
  std::uint32_t bytesRecorded = 0;
  std::uint32_t flags = 0;  // kMidiHeaderPrepared, kMidiHeaderQueued, kMidiHeaderDone
};
inline constexpr std::uint32_t kMidiHeaderDone = 1;
inline constexpr std::uint32_t kMidiHeaderPrepared = 2;
inline constexpr std::uint32_t kMidiHeaderQueued = 4;

enum class MidiInKind {
  Opened,    // the device was opened
  Closed,    // the device was closed
  Data,      // a short message: `message`, `millis` since input started
  LongData,  // system-exclusive data arrived in `header`; it is no longer queued
  Error,     // the device got a message it could not read
};

struct MidiInEvent {
  MidiInKind kind = MidiInKind::Data;
  MidiShort message = 0;
  std::uint32_t millis = 0;
  MidiInHeader* header = nullptr;
};

// Called for each event of an open device. Data events come from the
// system's MIDI thread, not from the thread that opened the device.
using MidiInHandler = std::function<void(const MidiInEvent&)>;

class MidiIn {
 public:
  virtual ~MidiIn() = default;
  virtual int DeviceCount() = 0;
  // The name of a device (its capabilities). kMidiBadDevice when none.
  virtual int DeviceName(int device, std::string& name) = 0;
  virtual int Open(int device, MidiInHandler handler) = 0;
  virtual bool IsOpen() const = 0;
  // System-exclusive buffers: prepared, then queued; a full buffer comes back
  // in a LongData event, and Reset hands back every queued one.
  virtual int PrepareHeader(MidiInHeader& header) = 0;
  virtual int AddBuffer(MidiInHeader& header) = 0;
  virtual int UnprepareHeader(MidiInHeader& header) = 0;
  virtual int Start() = 0;
  virtual int Stop() = 0;
  virtual int Reset() = 0;
  virtual int Close() = 0;
};

// The system-exclusive buffers that an input device holds, in the order they
// were added. Thread-safe: data arrives on the device's thread.
class MidiBufferQueue {
 public:
  // The header checks of PrepareHeader, AddBuffer and UnprepareHeader once
  // the device is known to be open.
  int Prepare(MidiInHeader& header);
  int Add(MidiInHeader& header);
  int Unprepare(MidiInHeader& header);
  // Copies the bytes into the first queued buffer and hands it back done;
  // nullptr when no buffer is queued (the data is then lost).
  MidiInHeader* Fill(const void* bytes, std::size_t size);
  // Hands back every queued buffer, done and empty.
  std::vector<MidiInHeader*> TakeAll();
  bool Empty() const;

 private:
  mutable std::mutex lock_;
  std::deque<MidiInHeader*> queued_;
};

// The system's devices: the ALSA sequencer where the machine has one. Where it
// has none, Open answers kMidiBadDevice and DeviceCount 0; nothing crashes.
std::unique_ptr<MidiOut> MakeSystemMidiOut();
std::unique_ptr<MidiIn> MakeSystemMidiIn();

}  // namespace plat
