// Sound out: beeps of a given pitch and length, wave files, and raw PCM
// samples (for programs that make their own sound).
//
// NoSoundDevice is the sound of a desktop without a sound output (and the
// stand-in of the programs until a real output is built): every call does
// nothing and answers false. RecordingSound keeps every call for tests.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// The tones a beep plays: 37 to 32767 Hz, for at most 10 s.
inline constexpr int kToneLowHz = 37;
inline constexpr int kToneHighHz = 32767;
inline constexpr int kToneMostMs = 10000;

// Holds a tone asked for by outside input to what a beep can play: false
// when nothing is to be played (a frequency outside the range, no length),
// else true with the length cut to kToneMostMs.
inline bool BoundTone(int hz, int& ms) {
  if (hz < kToneLowHz || hz > kToneHighHz || ms <= 0) return false;
  if (ms > kToneMostMs) ms = kToneMostMs;
  return true;
}

class Sound {
 public:
  virtual ~Sound() = default;
  // A tone of frequencyHz for durationMs; returns when it has sounded. One
  // that BoundTone refuses plays nothing and returns at once.
  virtual bool Beep(int frequencyHz, int durationMs) = 0;
  // Plays a wave file; wait: returns when it has played, else at once.
  virtual bool PlayWave(const std::string& path, bool wait) = 0;
  // Stops a wave that is playing.
  virtual void StopWave() = 0;
  // Plays 16-bit samples (channels interleaved) at the given rate.
  virtual bool PlayPcm(const std::vector<std::int16_t>& samples, int rate, int channels) = 0;
};

class NoSoundDevice : public Sound {
 public:
  bool Beep(int, int) override { return false; }
  bool PlayWave(const std::string&, bool) override { return false; }
  void StopWave() override {}
  bool PlayPcm(const std::vector<std::int16_t>&, int, int) override { return false; }
};

// Calls from any thread.
class RecordingSound : public Sound {
 public:
  bool Beep(int frequencyHz, int durationMs) override;
  bool PlayWave(const std::string& path, bool wait) override;
  void StopWave() override;
  bool PlayPcm(const std::vector<std::int16_t>& samples, int rate, int channels) override;

  // Every call in order: "Beep(440, 200)", "PlayWave(a.wav, wait)",
  // "PlayWave(a.wav)", "StopWave()", "PlayPcm(1000 samples, 8000, 1)".
  std::vector<std::string> Calls() const;
  // What the calls answer (true unless a test plays a failure).
  void SetResult(bool result);

 private:
  bool Record(const std::string& call);

  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  bool result_ = true;
};

}  // namespace plat
