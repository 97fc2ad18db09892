// Sound out through ALSA's default device. A machine without one (no
// /dev/snd, no sound server) drops the samples after the time they would
// take to play, so that a caller that waits for its sound still waits as
// long as a listener would.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace plat {

// Calls from any thread; each call plays on a device handle of its own.
class AlsaSound : public Sound {
 public:
  bool Beep(int frequencyHz, int durationMs) override;
  // Not built yet: wave files are not played (false).
  bool PlayWave(const std::string& path, bool wait) override;
  void StopWave() override;
  // Returns when the samples have played; false when no device took them.
  bool PlayPcm(const std::vector<std::int16_t>& samples, int rate, int channels) override;

 private:
  // Set once opening the device failed: later calls do not try again (each
  // try prints the library's complaint on standard error).
  std::atomic<bool> noDevice_{false};
};

// The samples of a sine tone, 16-bit mono.
std::vector<std::int16_t> ToneSamples(int frequencyHz, int durationMs, int rate);

}  // namespace plat
