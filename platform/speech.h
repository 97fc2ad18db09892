// Speech: speaks a text aloud in a chosen voice.
//
// NoSpeechDevice is the speech of a desktop without a speech engine (and the
// stand-in of the programs until a real engine is built): it speaks nothing
// and answers false. RecordingSpeech keeps every call for tests.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace plat {

class Speech {
 public:
  virtual ~Speech() = default;
  // The names of the voices there are; voice numbers count from 0.
  virtual std::vector<std::string> Voices() = 0;
  // Speaks the text in that voice (a missing voice: the default one) and
  // returns when it has been spoken; false when nothing could speak it.
  // It may take a while: a worker thread may call it.
  virtual bool Speak(const std::string& text, int voice) = 0;
};

class NoSpeechDevice : public Speech {
 public:
  std::vector<std::string> Voices() override { return {}; }
  bool Speak(const std::string&, int) override { return false; }
};

// Calls from any thread.
class RecordingSpeech : public Speech {
 public:
  std::vector<std::string> Voices() override;
  bool Speak(const std::string& text, int voice) override;

  struct Spoken {
    std::string text;
    int voice = 0;
  };
  std::vector<Spoken> Said() const;
  void SetVoices(std::vector<std::string> voices);
  void SetResult(bool result);
  // Hands every text on to a real engine too (nullptr: none), whose answer
  // is then Speak's: a test hears what the program says.
  void SpeakThrough(Speech* engine);

 private:
  mutable std::mutex lock_;
  std::vector<Spoken> said_;
  std::vector<std::string> voices_{"Default"};
  bool result_ = true;
  Speech* engine_ = nullptr;
};

}  // namespace plat
