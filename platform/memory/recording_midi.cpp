/*
 * Acts as MIDI output and input devices in memory, logging what is asked and answering with result
 * codes that depend on whether the device exists and is open. For input, a caller opens the
 * device, prepares and adds buffers and starts it; Play and PlaySysEx then bring data to the
 * handler through Tell, on the thread that called them. The buffers wait in a MidiBufferQueue, and
 * Reset must take them back before Close can succeed. The handler is called with lock_ released.
 */
#include "platform/memory/recording_midi.h"

namespace plat {

int RecordingMidiOut::Open() {
  if (!present) return kMidiBadDevice;
  if (open_) return kMidiAllocated;
  open_ = true;
  ++opens;
  return kMidiOk;
}

int RecordingMidiOut::SetVolume(std::uint32_t volume) {
  if (!open_) return kMidiInvalidHandle;
  volumes.push_back(volume);
  return kMidiOk;
}

int RecordingMidiOut::Send(MidiShort message) {
  std::lock_guard hold(lock_);
  if (!open_) {
    ++refused;
    return kMidiInvalidHandle;
  }
  sent.push_back(message);
  return kMidiOk;
}

std::vector<MidiShort> RecordingMidiOut::Sent() const {
  std::lock_guard hold(lock_);
  return sent;
}

int RecordingMidiOut::Close() {
  if (!open_) return kMidiInvalidHandle;
  open_ = false;
  return kMidiOk;
}

int RecordingMidiIn::DeviceCount() { return devices; }

int RecordingMidiIn::DeviceName(int device, std::string& out) {
  // Cleared before the check, so a failed call leaves no old name behind.
  out.clear();
  if (device < 0 || device >= devices) return kMidiBadDevice;
  out = name;
  return kMidiOk;
}

int RecordingMidiIn::Open(int device, MidiInHandler handler) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Logged before the checks, so a refused open also shows in Calls().
    calls_.push_back("open " + std::to_string(device));
    if (device < 0 || device >= devices) return kMidiBadDevice;
    if (open_) return kMidiAllocated;
    open_ = true;
    handler_ = std::move(handler);
  }
  // Must come after the block above: Tell takes lock_ itself, and a std::mutex locked twice by one
  // thread can deadlock.
  Tell({MidiInKind::Opened});
  return kMidiOk;
}

bool RecordingMidiIn::IsOpen() const {
  std::lock_guard<std::mutex> hold(lock_);
  return open_;
}

int RecordingMidiIn::PrepareHeader(MidiInHeader& header) {
  // A closed device answers kMidiInvalidHandle whatever state the header is in, since the buffer
  // checks run only when Note finds it open.
  return Note("prepare") ? buffers_.Prepare(header) : kMidiInvalidHandle;
}

int RecordingMidiIn::AddBuffer(MidiInHeader& header) {
  return Note("add") ? buffers_.Add(header) : kMidiInvalidHandle;
}

int RecordingMidiIn::UnprepareHeader(MidiInHeader& header) {
  return Note("unprepare") ? buffers_.Unprepare(header) : kMidiInvalidHandle;
}

int RecordingMidiIn::Start() {
  if (!Note("start")) return kMidiInvalidHandle;
  std::lock_guard<std::mutex> hold(lock_);
  started_ = true;
  return kMidiOk;
}

int RecordingMidiIn::Stop() {
  if (!Note("stop")) return kMidiInvalidHandle;
  std::lock_guard<std::mutex> hold(lock_);
  // Queued buffers stay queued after a stop; Reset is the call that hands them back.
  started_ = false;
  return kMidiOk;
}

int RecordingMidiIn::Reset() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back("reset");
    if (!open_) return kMidiInvalidHandle;
    started_ = false;
  }
  // The buffers come back with bytesRecorded still 0 from Add. TakeAll returns a separate list, so
  // a handler that adds a buffer again does not lengthen this loop.
  for (MidiInHeader* header : buffers_.TakeAll()) Tell({MidiInKind::LongData, 0, 0, header});
  return kMidiOk;
}

int RecordingMidiIn::Close() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back("close");
    if (!open_) return kMidiInvalidHandle;
    // Refused while buffers are queued, and the device then stays open and running.
    if (!buffers_.Empty()) return kMidiStillPlaying;
    started_ = false;
  }
  // Told before handler_ is cleared, or the event would reach nobody. During it IsOpen() is still
  // true.
  Tell({MidiInKind::Closed});
  std::lock_guard<std::mutex> hold(lock_);
  open_ = false;
  handler_ = nullptr;
  return kMidiOk;
}

bool RecordingMidiIn::Play(MidiShort message, std::uint32_t millis) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_ || !started_) return false;
  }
  Tell({MidiInKind::Data, message, millis});
  return true;
}

bool RecordingMidiIn::PlaySysEx(const std::string& bytes) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_ || !started_) return false;
  }
  // Data longer than the buffer is cut to its length. The filled buffer has left the queue and
  // takes more data only after another AddBuffer.
  MidiInHeader* header = buffers_.Fill(bytes.data(), bytes.size());
  if (!header) return false;
  Tell({MidiInKind::LongData, 0, 0, header});
  return true;
}

bool RecordingMidiIn::Note(const std::string& call) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(call);
  return open_;
}

std::vector<std::string> RecordingMidiIn::Calls() const {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

void RecordingMidiIn::Tell(const MidiInEvent& event) {
  MidiInHandler handler;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The handler is copied under the lock and called outside it, so it may call back into the
    // device, and clearing handler_ does not destroy the copy that is running.
    handler = handler_;
  }
  if (handler) handler(event);
}

}  // namespace plat
