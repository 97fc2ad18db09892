// Speech through espeak-ng: a text is synthesised into 16-bit mono samples
// and played through a sound output.
//
// Each utterance runs the espeak-ng program of the system (started directly,
// never through a shell; the text goes in on its standard input, the samples
// come back as a wave on its standard output). The library keeps its engine
// in process-wide state that can't be brought up twice in one process nor
// shared between threads; a process of its own per utterance has neither
// problem, and costs a few tens of milliseconds.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound.h"
#include "platform/speech.h"

namespace plat {

// The samples of one utterance.
struct SpokenSamples {
  std::vector<std::int16_t> samples;
  int rate = 0;  // samples per second
};

class EspeakSpeech : public Speech {
 public:
  // dataFolder: where espeak-ng finds its voices; "" the system's own.
  explicit EspeakSpeech(Sound& sound, std::string dataFolder = "");

  // The default voice "en" first, then espeak-ng's voices by name; none when
  // espeak-ng can't start.
  std::vector<std::string> Voices() override;
  // Synthesises the text (Windows-1252) in that voice and plays it; false
  // when espeak-ng can't start (no program, no voice data). A sound output
  // that can't play does not make it false: the text was spoken to no one.
  bool Speak(const std::string& text, int voice) override;

  // The synthesis alone (the silence after the speech left out): false when
  // espeak-ng can't start.
  bool Synthesise(const std::string& text, int voice, SpokenSamples& out);

 private:
  bool SynthesiseHeld(const std::string& text, int voice, SpokenSamples& out);

  Sound& sound_;
  const std::string dataFolder_;
  std::mutex lock_;  // one utterance at a time, its playing included
};

// The samples of a 16-bit mono wave as espeak-ng writes it; false when the
// bytes are no such wave.
bool ReadMonoWave(const std::string& bytes, SpokenSamples& out);

}  // namespace plat
