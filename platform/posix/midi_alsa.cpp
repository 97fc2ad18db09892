// The system's MIDI devices through RtMidi on the ALSA sequencer.
//
// Only the ALSA interface is ever asked for: RtMidi's JACK interface pretends
// to work without a JACK server and then crashes when a port is opened. On a
// machine without a sequencer (/dev/snd/seq missing) RtMidi throws from its
// constructor; that turns into kMidiBadDevice here.
#include <rtmidi/RtMidi.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>

#include "platform/midi.h"

namespace plat {
namespace {

constexpr const char* kClientName = "mindcore";

// Errors that RtMidi reports through the callback instead of throwing.
void NoteError(RtMidiError::Type type, const std::string&, void* user) {
  // Warnings don't make a call fail. Other errors set the flag, which callers clear before an
  // operation and read after it.
  if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
  static_cast<std::atomic<bool>*>(user)->store(true);
}

// Number of data bytes that follow a status byte.
int DataBytes(int status) {
  // For example, 0x90 is followed by two data bytes and 0xC0 by one, making messages of three and
  // two bytes.
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    int kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
  }
  if (status == 0xF1 || status == 0xF3) return 1;
  if (status == 0xF2) return 2;
  return 0;
}

std::int64_t NowMs() {
  // The steady clock is unaffected by changes to the time of day, so differences between two
  // readings stay right.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class AlsaMidiOut : public MidiOut {
 public:
  int Open() override {
    if (out_) return kMidiAllocated;
    failed_ = false;
    try {
      auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
      out->setErrorCallback(&NoteError, &failed_);
      // With the callback set, an error may show up only in the flag, so it is checked beside the
      // results.
      if (out->getPortCount() == 0 || failed_) return kMidiBadDevice;
      out->openPort(0);
      if (failed_ || !out->isPortOpen()) return kMidiBadDevice;
      // Kept only once the port is open; on an earlier return the local object is destroyed and
      // the device stays closed.
      out_ = std::move(out);
      return kMidiOk;
    } catch (const std::exception&) {
      return kMidiBadDevice;
    }
  }

  bool IsOpen() const override { return out_ != nullptr; }

  // The sequencer has no volume of its own; the call only checks the handle.
  int SetVolume(std::uint32_t) override { return out_ ? kMidiOk : kMidiInvalidHandle; }

  int Send(MidiShort message) override {
    if (!out_) return kMidiInvalidHandle;
    // The status is in the lowest byte: 0x643C90 is sent as 0x90, 0x3C, 0x64.
    unsigned char bytes[3] = {static_cast<unsigned char>(message & 255),
                              static_cast<unsigned char>((message >> 8) & 255),
                              static_cast<unsigned char>((message >> 16) & 255)};
    // The message must begin with a status byte, because its length is worked out from it.
    if (bytes[0] < 0x80) return kMidiError;
    failed_ = false;
    try {
      out_->sendMessage(bytes, 1 + DataBytes(bytes[0]));
    } catch (const std::exception&) {
      return kMidiError;
    }
    return failed_ ? kMidiError : kMidiOk;
  }

  int Close() override {
    if (!out_) return kMidiInvalidHandle;
    try {
      out_->closePort();
    } catch (const std::exception&) {
    }
    out_.reset();
    return kMidiOk;
  }

 private:
  std::unique_ptr<RtMidiOut> out_;
  std::atomic<bool> failed_{false};
};

class AlsaMidiIn : public MidiIn {
 public:
  ~AlsaMidiIn() override {
    if (!in_) return;
    // Close refuses while buffers are queued, so Reset hands them back first.
    Reset();
    Close();
  }

  int DeviceCount() override {
    try {
      if (in_) return static_cast<int>(in_->getPortCount());
      // With no device open, a temporary client is made just to ask.
      RtMidiIn probe(RtMidi::LINUX_ALSA, kClientName);
      probe.setErrorCallback(&NoteError, &failed_);
      return static_cast<int>(probe.getPortCount());
    } catch (const std::exception&) {
      return 0;
    }
  }

  int DeviceName(int device, std::string& name) override {
    name.clear();
    // A failing count is 0, so then every device number is refused.
    if (device < 0 || device >= DeviceCount()) return kMidiBadDevice;
    try {
      if (in_) {
        name = in_->getPortName(device);
        return kMidiOk;
      }
      RtMidiIn probe(RtMidi::LINUX_ALSA, kClientName);
      probe.setErrorCallback(&NoteError, &failed_);
      name = probe.getPortName(device);
    } catch (const std::exception&) {
      return kMidiError;
    }
    return kMidiOk;
  }

  int Open(int device, MidiInHandler handler) override {
    if (in_) return kMidiAllocated;
    failed_ = false;
    try {
      auto in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, kClientName);
      in->setErrorCallback(&NoteError, &failed_);
      if (device < 0 || device >= static_cast<int>(in->getPortCount())) return kMidiBadDevice;
      // System-exclusive, timing and active-sensing messages are all dropped at first; AddBuffer
      // lets the first kind through.
      in->ignoreTypes(true, true, true);
      {
        // Stored before the callback is set, so that the first message already finds its handler.
        std::lock_guard<std::mutex> hold(lock_);
        handler_ = std::move(handler);
      }
      in->setCallback(&AlsaMidiIn::Arrived, this);
      in->openPort(static_cast<unsigned>(device));
      if (failed_ || !in->isPortOpen()) {
        in->cancelCallback();
        return kMidiError;
      }
      in_ = std::move(in);
    } catch (const std::exception&) {
      return kMidiBadDevice;
    }
    // Sent after in_ is set, so a handler that asks finds the device open.
    Tell({MidiInKind::Opened});
    return kMidiOk;
  }

  bool IsOpen() const override { return in_ != nullptr; }

  int PrepareHeader(MidiInHeader& header) override {
    return in_ ? buffers_.Prepare(header) : kMidiInvalidHandle;
  }

  int AddBuffer(MidiInHeader& header) override {
    if (!in_) return kMidiInvalidHandle;
    int added = buffers_.Add(header);
    // System-exclusive data is read only while the device has a buffer for it.
    if (added == kMidiOk) in_->ignoreTypes(false, true, true);
    return added;
  }

  int UnprepareHeader(MidiInHeader& header) override {
    return in_ ? buffers_.Unprepare(header) : kMidiInvalidHandle;
  }

  int Start() override {
    if (!in_) return kMidiInvalidHandle;
    // The start time is set before the flag, because Take subtracts it as soon as it sees the
    // flag.
    startMs_ = NowMs();
    started_ = true;
    return kMidiOk;
  }

  int Stop() override {
    if (!in_) return kMidiInvalidHandle;
    started_ = false;
    return kMidiOk;
  }

  // Stops input and hands every queued buffer back, marked done.
  int Reset() override {
    if (!in_) return kMidiInvalidHandle;
    started_ = false;
    // Buffers returned this way carry a time stamp of 0.
    for (MidiInHeader* header : buffers_.TakeAll()) Tell({MidiInKind::LongData, 0, 0, header});
    return kMidiOk;
  }

  int Close() override {
    if (!in_) return kMidiInvalidHandle;
    // The caller still has buffers queued here; they must come back, for instance through Reset,
    // before the device can close.
    if (!buffers_.Empty()) return kMidiStillPlaying;
    started_ = false;
    try {
      in_->cancelCallback();
      in_->closePort();
    } catch (const std::exception&) {
    }
    in_.reset();
    // The handler is cleared only after it has heard of the closing. Tell takes the same lock
    // itself, so it must not be held yet.
    Tell({MidiInKind::Closed});
    std::lock_guard<std::mutex> hold(lock_);
    handler_ = nullptr;
    return kMidiOk;
  }

 private:
  static void Arrived(double, std::vector<unsigned char>* bytes, void* user) {
    auto* self = static_cast<AlsaMidiIn*>(user);
    if (bytes && !bytes->empty()) self->Take(*bytes);
  }

  // Runs on RtMidi's thread.
  void Take(const std::vector<unsigned char>& bytes) {
    if (!started_) return;
    auto millis = static_cast<std::uint32_t>(NowMs() - startMs_);
    // A system-exclusive message goes into a queued buffer; when Fill gives none, nothing is
    // reported.
    if (bytes[0] == 0xF0) {
      MidiInHeader* header = buffers_.Fill(bytes.data(), bytes.size());
      if (header) Tell({MidiInKind::LongData, 0, millis, header});
      return;
    }
    // Only three bytes are packed into a short message, so a longer one is reported as an error.
    if (bytes.size() > 3) {
      Tell({MidiInKind::Error, 0, millis});
      return;
    }
    MidiShort message = 0;
    // The first byte goes lowest, the reverse of Send: 0x90, 0x3C, 0x64 becomes 0x643C90.
    for (size_t k = 0; k < bytes.size(); ++k) message |= MidiShort(bytes[k]) << (8 * k);
    Tell({MidiInKind::Data, message, millis});
  }

  // Copies the handler under the lock but calls it outside, so a handler may call back into this
  // object, even Close, without blocking on lock_.
  void Tell(const MidiInEvent& event) {
    MidiInHandler handler;
    {
      std::lock_guard<std::mutex> hold(lock_);
      handler = handler_;
    }
    if (handler) handler(event);
  }

  std::unique_ptr<RtMidiIn> in_;
  std::atomic<bool> failed_{false};
  // Atomic because the caller's thread sets it while RtMidi's thread reads it.
  std::atomic<bool> started_{false};
  std::atomic<std::int64_t> startMs_{0};
  std::mutex lock_;
  MidiInHandler handler_;
  MidiBufferQueue buffers_;
};

}  // namespace

std::unique_ptr<MidiOut> MakeSystemMidiOut() { return std::make_unique<AlsaMidiOut>(); }
std::unique_ptr<MidiIn> MakeSystemMidiIn() { return std::make_unique<AlsaMidiIn>(); }

}  // namespace plat
