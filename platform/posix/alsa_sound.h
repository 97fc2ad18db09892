// Sound out through ALSA's default device. A machine without one (no
// /dev/snd, no sound server) drops the samples after the time they would
// take to play, so that a caller that waits for its sound still waits as
// long as a listener would.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sound.h"

namespace plat {

// The samples of a PCM wave file, as the device takes them.
struct WaveSound {
  // 8 (unsigned), 16, 24 or 32 (signed) bits, or 32 with `floating`.
  int bits = 0;
  bool floating = false;
  int channels = 0;
  int rate = 0;
  // Whole frames only, little-endian as in the file.
  std::string data;
};

// Reads a RIFF/WAVE file of integer PCM (8, 16, 24 or 32 bits) or 32-bit
// float samples, the extensible header included; a data chunk that runs past
// the end of the file gives the whole frames there are. False for any other
// file, one without samples and one larger than kMaxWaveBytes.
inline constexpr std::size_t kMaxWaveBytes = 256u << 20;
bool ReadWaveFile(const std::string& path, WaveSound& out);

// Calls from any thread; each call plays on a device handle of its own.
class AlsaSound : public Sound {
 public:
  // The ALSA device the sound goes to ("null" takes it without a sound card).
  explicit AlsaSound(std::string device = "default") : device_(std::move(device)) {}
  ~AlsaSound() override;
  bool Beep(int frequencyHz, int durationMs) override;
  // One wave plays at a time: a new play, or StopWave, ends the one before.
  // With wait it returns when the wave has played (or was stopped), else it
  // plays on a thread of its own and returns at once. False, at once, for a
  // file that is no playable wave and when there is no sound device.
  bool PlayWave(const std::string& path, bool wait) override;
  void StopWave() override;
  // Returns when the samples have played; false when no device took them.
  bool PlayPcm(const std::vector<std::int16_t>& samples, int rate, int channels) override;

 private:
  const std::string device_;
  // Set once opening the device failed: later calls do not try again (each
  // try prints the library's complaint on standard error).
  std::atomic<bool> noDevice_{false};
  // The wave that plays: on its thread, or on a waiting caller's (its stop
  // source then stands in waiting_). Guarded by waveLock_.
  std::mutex waveLock_;
  std::jthread wavePlayer_;
  std::stop_source waiting_{std::nostopstate};
};

// The samples of a sine tone, 16-bit mono.
std::vector<std::int16_t> ToneSamples(int frequencyHz, int durationMs, int rate);

}  // namespace plat
