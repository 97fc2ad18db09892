// The whole platform in memory, for tests: a settable clock, a seeded random
// generator, a launcher that only records, a debug output that keeps its
// lines, the window toolkit of memory_ui.h, a window-message channel that
// reaches the windows of the same process, and recording devices.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/simulated_devices.h"
#include "platform/downloads.h"
#include "platform/media.h"
#include "platform/memory/faulty_files.h"
#include "platform/memory/memory_ui.h"
#include "platform/memory/recording_midi.h"
#include "platform/platform.h"
#include "platform/sockets.h"
#include "platform/sound.h"
#include "platform/speech.h"

namespace plat {

// A clock that moves only when told. Now() follows Ticks(): advancing the
// ticks moves the wall clock too.
class ManualClock : public Clock {
 public:
  DateTime Now() const override;
  std::int64_t Ticks() const override { return ticks_ += stepAtEachLook_; }
  void Sleep(int milliseconds) override { Advance(milliseconds); }

  void Advance(std::int64_t milliseconds);
  // From now on each look at the ticks moves the clock on by `ms` (0: it
  // stands): a routine that times itself sees its time pass as it works.
  void StepAtEachLook(std::int64_t ms) { stepAtEachLook_ = ms; }
  // The wall clock reads `now` from here on (the weekday is worked out).
  void SetNow(const DateTime& now);

 private:
  // Workers read the ticks too (a player waiting for its next note).
  mutable std::atomic<std::int64_t> ticks_{0};
  std::atomic<std::int64_t> stepAtEachLook_{0};
  // Milliseconds since 1970-01-01 of the wall clock at ticks_ == baseTicks_.
  std::int64_t baseMs_ = 1704110400000;  // 2024-01-01 12:00:00, a Monday
  std::int64_t baseTicks_ = 0;
};

// std::mt19937 behind the interface; values queued in `forced` come first.
class SeededRandom : public Random {
 public:
  explicit SeededRandom(std::uint32_t seed = 1) : gen_(seed) {}
  void Seed(std::uint32_t seed) override { gen_.seed(seed); }
  double Next() override;

  std::deque<double> forced;

 private:
  std::mt19937 gen_;
};

struct StartCall {
  std::string file;
  std::vector<std::string> arguments;
  std::string folder;
};

// Starts nothing: keeps each start, in order, and answers `result`.
class RecordingLauncher : public Launcher {
 public:
  bool Start(const std::string& file, const std::vector<std::string>& arguments,
             const std::string& folder) override;

  std::vector<StartCall> starts;
  bool result = true;
};

// Workers write too: lines are added under a lock; a test reads them once
// the workers it started are done.
class CapturingDebugOut : public DebugOut {
 public:
  void Write(const std::string& line) override {
    std::lock_guard hold(lock_);
    lines.push_back(line);
  }

  std::vector<std::string> lines;

 private:
  std::mutex lock_;
};

// One send through the channel, delivered or not.
struct SentBurst {
  std::string caption;
  unsigned msg = 0;
  std::vector<std::pair<std::intptr_t, std::intptr_t>> messages;
  bool delivered = false;
  // The text of a character burst: the characters after the last start marker.
  std::string Text() const;
};

// Finds windows by caption in its own MemoryUi and in the other programs
// added with AddProgram(); delivers to the handler before returning.
class MemoryChannel : public Channel {
 public:
  explicit MemoryChannel(MemoryUi& ui) : uis_{&ui} {}
  bool WindowExists(const std::string& caption) override;
  bool SendMessages(const std::string& caption, unsigned msg,
                    const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) override;
  void AddProgram(MemoryUi& other) { uis_.push_back(&other); }
  std::string ListenProblem(const std::string& caption) override {
    auto found = listenProblems.find(caption);
    return found == listenProblems.end() ? std::string() : found->second;
  }

  std::vector<SentBurst> sent;
  // What ListenProblem says, by caption (a test sets it).
  std::map<std::string, std::string> listenProblems;

 private:
  std::vector<MemoryUi*> uis_;
};

// Every service of one program, in memory.
class MemoryPlatform {
 public:
  // `network`, when given, serves as the network instead of the recording
  // sockets (tests over the machine's real sockets).
  explicit MemoryPlatform(Sockets* network = nullptr);
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  Platform& platform() { return platform_; }

  ManualClock clock;
  SeededRandom random;
  RecordingLauncher launcher;
  CapturingDebugOut debug;
  MemoryUi ui;
  MemoryChannel channel;
  SimulatedBoard board;
  SimulatedDmx dmx;
  RecordingMedia media;
  RecordingSound sound;
  RecordingSockets sockets;
  RecordingDownloads downloads;
  RecordingSpeech speech;
  RecordingMidiIn midiIn;
  RecordingMidiOut midiOut;
  // The machine's file system, with faults and power cuts a test chooses.
  FaultyFiles files;
  // No dictionary runs: a test sets the port of one it serves.
  FixedService dictionary;

 private:
  Platform platform_;
};

}  // namespace plat
