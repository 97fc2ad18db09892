// Wave files through ALSA: the file reader, the play without a sound device
// (dropped at once), and plays on ALSA's "null" device, which takes samples
// without a sound card, from several threads at once.
#include "platform/posix/alsa_sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "testing/temp_folder.h"
#include "testing/tone_files.h"

namespace plat {
namespace {

std::string Le(std::uint32_t v, int bytes) {
  std::string s;
  for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 255);
  return s;
}

// A "fmt " chunk of that tag, channels, rate and bits (40 bytes with the
// extensible header's sub-format when given).
std::string Fmt(int tag, int channels, int rate, int bits, int subTag = 0) {
  const int block = channels * bits / 8;
  std::string body = Le(static_cast<std::uint32_t>(tag), 2) + Le(static_cast<std::uint32_t>(channels), 2) +
                     Le(static_cast<std::uint32_t>(rate), 4) + Le(static_cast<std::uint32_t>(rate * block), 4) +
                     Le(static_cast<std::uint32_t>(block), 2) + Le(static_cast<std::uint32_t>(bits), 2);
  if (subTag != 0)
    body += Le(22, 2) + Le(static_cast<std::uint32_t>(bits), 2) + Le(0, 4) + Le(static_cast<std::uint32_t>(subTag), 2) +
            std::string(14, 'g');
  return "fmt " + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

std::string Chunk(const std::string& id, const std::string& body, std::uint32_t size) {
  return id + Le(size, 4) + body;
}

std::string Chunk(const std::string& id, const std::string& body) {
  return Chunk(id, body, static_cast<std::uint32_t>(body.size())) + (body.size() % 2 ? std::string(1, '\0') : "");
}

std::string Riff(const std::string& chunks) { return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks; }

class WaveFiles : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = folder.Path(name);
    EXPECT_TRUE(common::WriteFileBytes(path, bytes));
    return path;
  }
  TempFolder folder;
};

TEST_F(WaveFiles, TheReaderTakesPcmAndFloatWavesWithTheirFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    int bits, channels, rate;
    bool floating;
    std::size_t dataBytes;
  };
  const Case cases[] = {
      {"8-bit stereo, an odd chunk before the format", Riff(Chunk("LIST", "abc") + Fmt(1, 2, 8000, 8) + Chunk("data", "abcdef")),
       8, 2, 8000, false, 6},
      {"24-bit mono", Riff(Fmt(1, 1, 48000, 24) + Chunk("data", std::string(9, 'x'))), 24, 1, 48000, false, 9},
      {"float", Riff(Fmt(3, 1, 22050, 32) + Chunk("data", std::string(8, 'x'))), 32, 1, 22050, true, 8},
      {"extensible 16-bit", Riff(Fmt(0xFFFE, 2, 44100, 16, 1) + Chunk("data", std::string(8, 'x'))), 16, 2, 44100, false, 8},
      // A data chunk that runs past the end: the whole frames there are.
      {"cut short", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", std::string(10, 'x'), 4000)), 16, 2, 8000, false, 8},
  };
  for (const Case& c : cases) {
    WaveSound w;
    ASSERT_TRUE(ReadWaveFile(Write("a.wav", c.bytes), w)) << c.name;
    EXPECT_EQ(w.bits, c.bits) << c.name;
    EXPECT_EQ(w.channels, c.channels) << c.name;
    EXPECT_EQ(w.rate, c.rate) << c.name;
    EXPECT_EQ(w.floating, c.floating) << c.name;
    EXPECT_EQ(w.data.size(), c.dataBytes) << c.name;
  }
  WaveSound tone;
  ASSERT_TRUE(testkit::WriteToneWav(folder.Path("tone.wav"), 100));
  ASSERT_TRUE(ReadWaveFile(folder.Path("tone.wav"), tone));
  EXPECT_EQ(tone.data.size(), 2u * 4410u);
}

TEST_F(WaveFiles, TheReaderRefusesWhatItCannotPlay) {
  const std::string samples = Chunk("data", std::string(8, 'x'));
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no RIFF", "RIFX" + Riff(Fmt(1, 1, 8000, 16) + samples).substr(4)},
      {"no format", Riff(samples)},
      {"samples before the format", Riff(samples + Fmt(1, 1, 8000, 16))},
      {"ADPCM", Riff(Fmt(2, 1, 8000, 4) + samples)},
      {"12-bit", Riff(Fmt(1, 1, 8000, 12) + samples)},
      {"64-bit float", Riff(Fmt(3, 1, 8000, 64) + samples)},
      {"no channels", Riff(Fmt(1, 0, 8000, 16) + samples)},
      {"rate 0", Riff(Fmt(1, 1, 0, 16) + samples)},
      {"no samples", Riff(Fmt(1, 1, 8000, 16) + Chunk("data", ""))},
      {"less than a frame", Riff(Fmt(1, 2, 8000, 16) + Chunk("data", "abc"))},
      {"format cut short", Riff(Fmt(1, 1, 8000, 16)).substr(0, 30)},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    WaveSound w;
    EXPECT_FALSE(ReadWaveFile(Write("bad.wav", c.bytes), w)) << c.name;
  }
  WaveSound w;
  EXPECT_FALSE(ReadWaveFile(folder.Path("none.wav"), w));
  EXPECT_FALSE(ReadWaveFile(folder.path, w)) << "a folder";
}

// Without a sound card the default device can't open: every play is
// dropped at once, waited for or not. The tone lasts a minute, so a play that
// waited for it stands out from one slowed down by a busy machine.
TEST_F(WaveFiles, WithoutASoundDeviceAPlayReturnsFalseAtOnce) {
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound device";
  ASSERT_TRUE(testkit::WriteToneWav(folder.Path("long.wav"), 60000));
  AlsaSound sound;
  for (bool wait : {true, false, true}) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sound.PlayWave(folder.Path("long.wav"), wait));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << wait;
  }
  sound.StopWave();
}

// The "null" device takes the samples at once, so each play ends soon; the
// plays, stops and the shutdown run from several threads at once.
TEST_F(WaveFiles, PlaysOnADeviceFromSeveralThreads) {
  ASSERT_TRUE(testkit::WriteToneWav(folder.Path("tone.wav"), 200));
  const std::string tone = folder.Path("tone.wav");
  const std::string bad = Write("bad.wav", "not a wave");
  {
    AlsaSound sound("null");
    EXPECT_TRUE(sound.PlayWave(tone, true));
    EXPECT_FALSE(sound.PlayWave(bad, true));
    EXPECT_FALSE(sound.PlayWave(bad, false));
    // A play that another thread's play or stop cuts short answers false:
    // which ones are cut depends on the timing, but not all of them are.
    std::atomic<int> played{0};
    std::vector<std::thread> players;
    for (int k = 0; k < 4; ++k)
      players.emplace_back([&, k] {
        for (int round = 0; round < 10; ++round) {
          if (sound.PlayWave(tone, (k + round) % 2 == 0)) ++played;
          if (round % 3 == 0) sound.StopWave();
        }
      });
    for (auto& p : players) p.join();
    EXPECT_GT(played.load(), 0);
    // Left playing: the end of the sound object stops and joins it.
    EXPECT_TRUE(sound.PlayWave(tone, false));
  }
  AlsaSound nowhere("no-such-device");
  EXPECT_FALSE(nowhere.PlayWave(tone, false));
}

}  // namespace
}  // namespace plat
