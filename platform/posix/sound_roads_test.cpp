// Every sound the program makes (speech, waves, beeps, songs) goes out
// through ALSA's default device. Here that device is ALSA's file plugin,
// set up in a HOME of the test's own, so the samples that would sound land
// in a file, on a machine without a sound card too.
#include <alsa/asoundlib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/common.h"
#include "platform/media.h"
#include "platform/memory/memory.h"
#include "platform/posix/alsa_sound.h"
#include "platform/posix/espeak_speech.h"
#include "testing/temp_folder.h"
#include "testing/tone_files.h"
#include "testing/wait_for.h"

namespace plat {
namespace {

class SoundRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* home = std::getenv("HOME")) oldHome = home;
    out = folder.Path("out.raw");
    ASSERT_TRUE(common::WriteFileBytes(folder.Path(".asoundrc"), "pcm.!default { type file; slave.pcm \"null\"; file \"" +
                                                                     out + "\"; format \"raw\" }\n"));
    setenv("HOME", folder.Dir().c_str(), 1);
    // ALSA reads its configuration (the HOME's .asoundrc among it) again.
    snd_config_update_free_global();
  }
  void TearDown() override {
    if (oldHome) {
      setenv("HOME", oldHome->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    snd_config_update_free_global();
  }

  // The bytes the default device took, and how many of them are not 0.
  std::string Taken() const {
    std::string bytes;
    common::ReadFileBytes(out, bytes);
    return bytes;
  }
  static size_t Loud(const std::string& bytes) {
    size_t n = 0;
    for (char b : bytes) n += b != 0;
    return n;
  }

  TempFolder folder{"sound"};
  std::string out;
  std::optional<std::string> oldHome;
};

TEST_F(SoundRoad, ABeepsSamplesReachTheDefaultDevice) {
  AlsaSound sound;
  ASSERT_TRUE(sound.Beep(440, 200));
  const std::string taken = Taken();
  EXPECT_EQ(taken.size(), ToneSamples(440, 200, 22050).size() * 2);
  EXPECT_GT(Loud(taken), taken.size() / 2);
}

TEST_F(SoundRoad, AWavesSamplesReachTheDefaultDevice) {
  ASSERT_TRUE(testkit::WriteToneWav(folder.Path("tone.wav"), 300));
  WaveSound wave;
  ASSERT_TRUE(ReadWaveFile(folder.Path("tone.wav"), wave));
  AlsaSound sound;
  ASSERT_TRUE(sound.PlayWave(folder.Path("tone.wav"), true));
  const std::string taken = Taken();
  EXPECT_EQ(taken, wave.data);
}

TEST_F(SoundRoad, SpeechReachesTheDefaultDevice) {
  AlsaSound sound;
  EspeakSpeech speech(sound);
  ASSERT_TRUE(speech.Speak("hello there", 0));
  // About two thirds of a second of 16-bit samples at 22050 Hz.
  EXPECT_GE(Taken().size(), 22050u * 6 / 10 * 2);
  EXPECT_GT(Loud(Taken()), 1000u);
}

// The song plays on a thread of its own while the clock keeps its place.
TEST_F(SoundRoad, ASongsSamplesReachTheDefaultDevice) {
  ASSERT_TRUE(testkit::WriteToneWav(folder.Path("song.wav"), 2000));
  ASSERT_TRUE(testkit::WavToMp3(folder.Path("song.wav"), folder.Path("song.mp3"))) << "lame could not make the MP3";
  ManualClock clock;
  std::unique_ptr<Media> player = MakeSystemMedia(clock, true);
  ASSERT_EQ(player->Command("open \"" + folder.Path("song.mp3") + "\" type MpegVideo alias mymp3"), "");
  player->Command("play mymp3");
  EXPECT_TRUE(testkit::WaitFor([&] { return Loud(Taken()) >= 1000; },
                               [&] { return std::to_string(Taken().size()) + " bytes taken"; }));
  player->Command("close mymp3");
}

}  // namespace
}  // namespace plat
