// espeak-ng speaking into a recording sound output, and ALSA's sound output
// on a machine without a sound device.
#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/memory/memory.h"
#include "platform/posix/alsa_sound.h"
#include "platform/posix/espeak_speech.h"
#include "testing/temp_folder.h"

namespace plat {
namespace {

// The bounds come to 13230 and 15435 samples, which leaves room for small differences in the
// synthesised length.
TEST(EspeakSpeech, SpeaksAShortTextAsAboutTwoThirdsOfASecondAt22050Hz) {
  RecordingSound sound;
  EspeakSpeech speech(sound);
  SpokenSamples spoken;
  ASSERT_TRUE(speech.Synthesise("hello there", 0, spoken));
  EXPECT_EQ(spoken.rate, 22050);
  EXPECT_GE(spoken.samples.size(), 22050u * 6 / 10);
  EXPECT_LE(spoken.samples.size(), 22050u * 7 / 10);
  int loud = 0;
  // Each comparison adds 0 or 1, so this counts the samples beyond 10000 on either side of zero.
  for (std::int16_t s : spoken.samples) loud += s > 10000 || s < -10000;
  EXPECT_GT(loud, 100) << "the samples are sound, not silence";

  ASSERT_TRUE(speech.Speak("hello there", 0));
  ASSERT_EQ(sound.Calls().size(), 1u);
  // Speak synthesises the text anew, so this match relies on the same text giving the same number
  // of samples each time.
  EXPECT_EQ(sound.Calls()[0], "PlayPcm(" + std::to_string(spoken.samples.size()) + " samples, 22050, 1)");
}

// The escapes are Windows-1252 bytes, turned into UTF-8 before espeak-ng reads them. A hex escape
// takes in every hex digit after it; here the space and the "v" end it.
TEST(EspeakSpeech, TextsOfTheWindowsCodePageAndEmptyTextsAreSpoken) {
  RecordingSound sound;
  EspeakSpeech speech(sound);
  SpokenSamples spoken;
  ASSERT_TRUE(speech.Synthesise("caf\xE9 na\xEFve", 0, spoken));
  EXPECT_GT(spoken.samples.size(), 0u);
  EXPECT_TRUE(speech.Speak("", 0));
  EXPECT_TRUE(sound.Calls().empty()) << "nothing to play for an empty text";
}

// Voice 100000 lies past the end of the listing, so the name stays "en", just as for voice 0.
TEST(EspeakSpeech, VoicesStartWithTheDefaultAndAMissingVoiceIsTheDefault) {
  RecordingSound sound;
  EspeakSpeech speech(sound);
  const auto voices = speech.Voices();
  ASSERT_GT(voices.size(), 1u);
  EXPECT_EQ(voices[0], "en");
  SpokenSamples byDefault, missing;
  ASSERT_TRUE(speech.Synthesise("one two", 0, byDefault));
  ASSERT_TRUE(speech.Synthesise("one two", 100000, missing));
  EXPECT_EQ(byDefault.samples, missing.samples);
}

TEST(EspeakSpeech, WithoutVoiceDataNothingIsSpokenAndTheAnswerIsFalse) {
  TempFolder empty;
  RecordingSound sound;
  EspeakSpeech speech(sound, empty.path);
  EXPECT_FALSE(speech.Speak("hello there", 0));
  EXPECT_TRUE(speech.Voices().empty());
  EXPECT_TRUE(sound.Calls().empty());
  // The engine comes up again where it finds its voices.
  EspeakSpeech working(sound);
  // Each call starts a program of its own, so the failure above leaves nothing behind that could
  // spoil this one.
  EXPECT_TRUE(working.Speak("hello", 0));
}

TEST(AlsaSound, WithoutADeviceTheSamplesTakeTheirTimeAndAreDropped) {
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound device";
  AlsaSound sound;
  for (int round = 0; round < 2; ++round) {
    const auto start = std::chrono::steady_clock::now();
    // 22050 / 4 is 5512 samples, just under 250 ms; the 245 ms below leaves a little slack.
    EXPECT_FALSE(sound.PlayPcm(std::vector<std::int16_t>(22050 / 4), 22050, 1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(245));
  }
  EXPECT_FALSE(sound.PlayPcm(std::vector<std::int16_t>(10), 0, 1));
}

TEST(AlsaSound, ToneSamplesLastTheirTimeAndSwing) {
  const auto tone = ToneSamples(441, 100, 22050);
  ASSERT_EQ(tone.size(), 2205u);
  EXPECT_EQ(tone[0], 0);
  EXPECT_EQ(tone[50], 0) << "a whole period of 441 Hz is 50 samples";
  // Sample 12 lies about a quarter into the period of 50, close to the peak.
  EXPECT_GT(tone[12], 11000);
  EXPECT_TRUE(ToneSamples(440, -5, 22050).empty());
}

}  // namespace
}  // namespace plat
