// The desktop's media player on real files: a WAV file written here and an
// MP3 made from it by lame; the position follows the platform clock.
#include <gtest/gtest.h>

#include <string>

#include "common/common.h"
#include "platform/media.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"
#include "testing/tone_files.h"

namespace {

// The player runs without sound on a clock moved by hand, so positions can be checked exactly and
// no sound device is needed.
class MediaPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    wav = folder.Path("tone.wav");
    // The space in the name makes the open command depend on its quotes.
    mp3 = folder.Path("tone one.mp3");
    ASSERT_TRUE(testkit::WriteToneWav(wav, 2000));
    ASSERT_TRUE(testkit::WavToMp3(wav, mp3)) << "lame could not make the MP3";
  }
  std::string Ask(const std::string& command) { return player->Command(command); }
  long long Number(const std::string& command) { return common::TextToInt(Ask(command)); }

  TempFolder folder{"media"};
  std::string wav, mp3;
  plat::ManualClock clock;
  // Declared after the clock it refers to, so it is destroyed before it.
  std::unique_ptr<plat::Media> player = plat::MakeSystemMedia(clock, false);
};

TEST_F(MediaPlayer, AnMp3AnswersItsLengthAndThePositionFollowsTheClock) {
  EXPECT_EQ(Ask("open \"" + mp3 + "\" type MpegVideo alias mymp3"), "");
  // The player has no such command: it answers with an empty text and changes nothing.
  Ask("set mymp3 time format SMPTE 24");
  EXPECT_EQ(Ask("info mymp3 file wait"), mp3);
  // MP3 encoding pads the sound to whole frames, so the length is only near that of the WAV.
  EXPECT_NEAR(Number("status mymp3 length"), 2000, 50);
  EXPECT_EQ(Ask("status mymp3 position"), "0");

  Ask("play mymp3");
  clock.Advance(500);
  EXPECT_EQ(Number("status mymp3 position"), 500);
  Ask("pause mymp3");
  clock.Advance(300);
  EXPECT_EQ(Number("status mymp3 position"), 500);
  // An explicit start overrides the paused 500: 1200 plus 250 on the clock gives 1450.
  Ask("play mymp3 from 1200");
  clock.Advance(250);
  EXPECT_EQ(Number("status mymp3 position"), 1450);
  // The position stops at the end.
  clock.Advance(5000);
  EXPECT_EQ(Number("status mymp3 position"), Number("status mymp3 length"));

  Ask("close mymp3");
  EXPECT_EQ(Ask("status mymp3 length"), "");
}

TEST_F(MediaPlayer, AWavIsReadDirectlyAndAMissingFileAnswersNothing) {
  Ask("open \"" + wav + "\" type MpegVideo alias mymp3");
  // Nothing is re-encoded here, so the length is exact.
  EXPECT_EQ(Ask("status mymp3 length"), "2000");

  // The failed open also drops the WAV opened before, so its length is no longer answered under
  // the same alias.
  Ask("open \"" + folder.Path("missing.mp3") + "\" type MpegVideo alias mymp3");
  EXPECT_EQ(Ask("status mymp3 length"), "");
  EXPECT_EQ(Ask("status mymp3 position"), "");
  Ask("play mymp3");
  EXPECT_EQ(Ask("status mymp3 position"), "");

  // Another alias knows nothing of the song.
  Ask("open \"" + wav + "\" type MpegVideo alias mymp3");
  EXPECT_EQ(Ask("status other length"), "");
  // A file that is no song.
  ASSERT_TRUE(common::WriteFileBytes(folder.Path("text.mp3"), "not a song at all"));
  Ask("open \"" + folder.Path("text.mp3") + "\" type MpegVideo alias mymp3");
  // The text has no RIFF header and no MP3 frames, so both readers refuse it.
  EXPECT_EQ(Ask("status mymp3 length"), "");
}

}  // namespace
