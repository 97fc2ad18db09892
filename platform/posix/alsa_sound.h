// The desktop's tone output: a beep is a sine tone written to ALSA's default
// PCM device. Without a device a beep answers false at once; a tone of 0 Hz
// (or of no length) plays nothing. Wave files and raw samples are not played
// here yet.
#pragma once

#include <mutex>

#include "platform/sound.h"

namespace plat {

class AlsaSound : public Sound {
 public:
  // Returns when the tone has played; calls from several threads play one
  // after the other.
  bool Beep(int frequencyHz, int durationMs) override;
  bool PlayWave(const std::string&, bool) override { return false; }
  void StopWave() override {}
  bool PlayPcm(const std::vector<std::int16_t>&, int, int) override { return false; }

 private:
  std::mutex lock_;
};

}  // namespace plat
