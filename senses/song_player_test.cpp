// The song player and the playlist on the recording media player: the
// command strings, the track and length lines, timer 2, the end of the list,
// ".m3u" lists, and what the end of a song does.
#include <algorithm>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"

namespace {

// Runs the player and playlist routines against a media player that records each command string
// and gives a prepared answer, so a test checks the exact text sent and its order. Tests set the
// fields of ai.senses directly, call one routine, then compare the recorded commands, the traced
// lines, the counters and timer 2 on the main window. Time moves only through ui.AdvanceTime in
// these tests, which lets the end of a song be reached to the millisecond.
class SongPlayer : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    // PlayMP3 takes both the logged length and the end timer from this answer: 225,000 ms is 3:45,
    // and the timer is armed for 227,000 ms.
    media().SetAnswer("status mymp3 length", "225000");
  }
  plat::RecordingMedia& media() { return t.mem.media; }
  std::vector<std::string> Sent() const { return t.mem.media.Commands(); }
  // True only when a whole command matches; a command that merely contains the text doesn't count.
  bool Sent(const std::string& command) const {
    const std::vector<std::string> all = Sent();
    return std::find(all.begin(), all.end(), command) != all.end();
  }
  // Writes the lines as a file in the test's data folder and returns its full path, ready for
  // PlayListFile. A failed write is reported here, not later as a puzzling playlist result.
  std::string List(const std::string& name, const std::vector<std::string>& lines) {
    EXPECT_TRUE(common::WriteLines(t.Path("data/" + name), lines));
    return t.Path("data/" + name);
  }
  bool SongTimerArmed() { return ui.TimerArmed(win, aiwin::kSongTimer); }
  // The file name must be given without inner quotes, since MCIFileName drops them before it adds
  // its own pair.
  static std::string OpenOf(const std::string& file) { return "open \"" + file + "\" type MpegVideo alias mymp3"; }
};

TEST_F(SongPlayer, PlayOpensTheSongLogsItsLengthAndArmsTheEndTimer) {
  ai.senses.SongOn = 1;
  // The inner quotes would end the quoted name early in the open command, so the expected command
  // has them removed.
  ai.senses.SongFile = "C:\\music\\one \"two\".mp3";
  ai.senses.PlayListTrack = 1;
  const int32_t counted = sh.ProcessCounters[152];
  PlayMP3(ai, "test");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"close mymp3", OpenOf("C:\\music\\one two.mp3"),
                                              "set mymp3 time format SMPTE 24", "info mymp3 file wait",
                                              "status mymp3 length", "play mymp3"}));
  EXPECT_EQ(sh.ProcessCounters[152], counted + 1);
  EXPECT_EQ(ai.senses.SongLengthMs, 225000);
  // NumText puts a space before a positive number, hence the gap after "track:".
  EXPECT_TRUE(Traced("PLY:        track: 1 length: 3:45"));
  // Timer 2 at the length and two seconds more.
  ui.AdvanceTime(226999);
  EXPECT_TRUE(SongTimerArmed());
  EXPECT_FALSE(Traced("stop timer 2..."));
  // 226,999 + 1 makes 227,000 ms, the first moment at which SongFinished may run.
  ui.AdvanceTime(1);
  EXPECT_TRUE(Traced("stop timer 2..."));

  // "playsong" starts without the timer.
  ai.senses.SongOn = 1;
  // SongFinished has already killed the first timer, and PlayMP3 kills none itself, so an armed
  // timer below could only come from this second start.
  ai.senses.NoSongTimer = 1;
  PlayMP3(ai, "playsong");
  EXPECT_FALSE(SongTimerArmed());
}

// The two early returns differ: SongOn 0 sends the close first, while an empty file name returns
// before any command. Both come before the play counter is raised, and PlaylistKick is reset ahead
// of them.
TEST_F(SongPlayer, WithTheSongOffOnlyTheCloseIsSentAndWithoutAFileNothing) {
  ai.senses.SongFile = "a.mp3";
  ai.senses.SongOn = 0;
  sh.PlaylistKick = 1;
  PlayMP3(ai, "StopSong");
  EXPECT_EQ(Sent(), std::vector<std::string>{"close mymp3"});
  EXPECT_EQ(sh.PlaylistKick, 0);

  media().ClearCommands();
  const int32_t counted = sh.ProcessCounters[152];
  ai.senses.SongOn = 1;
  ai.senses.SongFile = "";
  PlayMP3(ai, "playsong");
  EXPECT_EQ(Sent(), std::vector<std::string>{});
  EXPECT_EQ(sh.ProcessCounters[152], counted);
}

TEST_F(SongPlayer, MillisecondsBecomeMinutesAndRoundedSeconds) {
  // The halves go to the even second: 59.5 becomes 60 and carries into 1:00, while 58.5 becomes
  // 58. The sign is set aside before the split, so -5000 gives -0:05, and text that is no number
  // counts as 0.
  const std::pair<const char*, const char*> cases[] = {
      {"225000", "3:45"}, {"5000", "0:05"}, {"", "0:00"},      {"abc", "0:00"},
      {"59500", "1:00"},  {"58500", "0:58"}, {"600000", "10:00"}, {"-5000", "-0:05"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(MsToMinSec(ai, ms), text) << ms;
}

TEST_F(SongPlayer, PastTheLastTrackTheListEnds) {
  EditCell(907, [](CellRecord& r) { r.Translation8 = "the playlist is over"; });
  struct Case {
    const char* name;
    bool readable;
    int32_t track;
  };
  // Track 3 lies past a two-line list, track 0 before it, and the last case has no file at all;
  // all three must end the list in the same way.
  for (const Case c : {Case{"track 3 of two", true, 3}, Case{"track 0", true, 0}, Case{"no file", false, 1}}) {
    ai.senses.PlayListFile = c.readable ? List("two.txt", {"C:\\a.mp3", "C:\\b.mp3"}) : t.Path("data/none.txt");
    ai.senses.PlayListTrack = c.track;
    ai.senses.SongFile = "C:\\old.mp3";
    sh.PutInInput.clear();
    // Emptied in each round, so that a line traced by an earlier case can't satisfy the checks of
    // this one.
    t.mem.debug.lines.clear();
    ai.log.PreviousScroleLine.clear();
    media().ClearCommands();
    ReadPlaylist(ai);
    EXPECT_EQ(ai.senses.PlayListTrack, 0) << c.name;
    EXPECT_EQ(sh.PutInInput, "the playlist is over") << c.name;
    EXPECT_TRUE(Traced("PLY:        End of playlist ")) << c.name;
    EXPECT_EQ(Activated("ReadPlaylist"), std::vector<int32_t>{1742}) << c.name;
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << c.name;
    // Ending the list leaves the old song name in place and sends the player nothing.
    EXPECT_EQ(ai.senses.SongFile, "C:\\old.mp3") << c.name;
  }
  // The missing file is the last case, so its message is still in this slot after the loop.
  EXPECT_EQ(ai.log.LogText[3], "PLY:        problem reading playlist file: " + t.Path("data/none.txt"));
}

TEST_F(SongPlayer, APlaylistStartsAtTrackOneAndLogsTheTrack) {
  ai.senses.PlayListFile = List("one.txt", {"C:\\music\\only.mp3"});
  // ReadPlaylist treats track 0 as the end of the list, but playplaylist_2 starts from it at track
  // 1.
  ai.senses.PlayListTrack = 0;
  const int32_t counted = sh.ProcessCounters[151];
  playplaylist_2(ai);
  EXPECT_EQ(ai.senses.PlayListTrack, 1);
  EXPECT_EQ(ai.senses.SongOn, 1);
  EXPECT_EQ(ai.senses.PlayListOn, 1);
  EXPECT_EQ(ai.senses.TrackFound, 1);
  EXPECT_EQ(sh.ProcessCounters[151], counted + 1);
  EXPECT_TRUE(Sent(OpenOf("C:\\music\\only.mp3")));
  EXPECT_TRUE(Traced("PS:         1 AP: 0 TK: 1"));
  EXPECT_TRUE(Traced("PLY:        track number: 1 name: C:\\music\\only.mp3"));
  EXPECT_EQ(Activated("ReadPlaylist"), std::vector<int32_t>{1742});

  // A name of 165 characters plays without the track line.
  const std::string longName = "C:\\" + std::string(158, 'x') + ".mp3";
  // 3 characters of "C:\", 158 of "x" and 4 of ".mp3" make 165.
  ASSERT_EQ(longName.size(), 165u);
  ai.senses.PlayListFile = List("long.txt", {longName});
  // The first song's track line must go, or the check that no such line was traced would fail.
  t.mem.debug.lines.clear();
  nextsong(ai);
  EXPECT_TRUE(Sent(OpenOf(longName)));
  EXPECT_FALSE(testkit::AnyHolds(t.mem.debug.lines, "PLY:        track number:"));
}

TEST_F(SongPlayer, AnM3uListKeepsOnlyItsPathLines) {
  // A "#" anywhere drops the line, not just at its start: "C:\b#c.mp3" is left out along with the
  // two header lines.
  ai.senses.PlayListFile =
      List("mix.m3u", {"#EXTM3U", "#EXTINF:123,Artist - Song", "C:\\a.mp3", "C:\\b#c.mp3", "C:\\d.mp3"});
  ai.senses.PlayListTrack = 0;
  playplaylist_2(ai);
  EXPECT_EQ(FileLines(t.Path("data/TempPlayList.txt")), (std::vector<std::string>{"C:\\a.mp3", "C:\\d.mp3"}));
  EXPECT_EQ(ai.senses.PlayListFile, t.Path("data/TempPlayList.txt"));
  EXPECT_TRUE(Sent(OpenOf("C:\\a.mp3")));

  // A list that can't be read leaves the last temporary list as it was.
  ai.senses.PlayListFile = t.Path("data/gone.m3u");
  ProcessPlayList(ai);
  EXPECT_TRUE(Traced("PS:         unable to read file: " + t.Path("data/gone.m3u")));
  EXPECT_EQ(ai.senses.PlayListFile, t.Path("data/gone.m3u"));
  EXPECT_EQ(FileLines(t.Path("data/TempPlayList.txt")), (std::vector<std::string>{"C:\\a.mp3", "C:\\d.mp3"}));
}

TEST_F(SongPlayer, TheEndOfASongPlaysTheNextTrackOrStops) {
  ai.senses.PlayListFile = List("three.txt", {"C:\\1.mp3", "C:\\2.mp3", "C:\\3.mp3"});
  ai.senses.PlayListTrack = 1;
  // A value below 2 is raised to 2 while SongFinished works, then set to 0 as its last step.
  ai.senses.WSBState = 1;
  SongFinished(ai);
  EXPECT_EQ(ai.senses.PlayListTrack, 2);
  EXPECT_TRUE(Sent(OpenOf("C:\\2.mp3")));
  EXPECT_EQ(sh.TrackText, " 2");
  EXPECT_EQ(ai.senses.WSBState, 0);
  EXPECT_TRUE(SongTimerArmed());

  // "stopsongatnext" without a text: stops, the track stays for the next start.
  ai.senses.StopSongAtNext = 1;
  media().ClearCommands();
  SongFinished(ai);
  EXPECT_EQ(ai.senses.PlayListTrack, 2);
  EXPECT_EQ(Sent(), std::vector<std::string>{"close mymp3"});
  EXPECT_EQ(ai.senses.StopSongAtNext, 0);
  EXPECT_EQ(ai.senses.SongOn, 0);
  EXPECT_FALSE(SongTimerArmed());
  EXPECT_EQ(ai.log.LogText[4], "Song finished Message...Timer 2...");

  // With a text: the track moves on and the text becomes the next input.
  ai.senses.StopSongAtNext = 1;
  ai.senses.StopSongInput = "what next";
  sh.PutInInput.clear();
  SongFinished(ai);
  EXPECT_EQ(ai.senses.PlayListTrack, 3);
  EXPECT_EQ(sh.PutInInput, "what next");
  EXPECT_EQ(ai.senses.StopSongInput, "");
}

// TrackFound decides whether StopSong kills timer 2: with 0 the timer armed by PlayMP3 stays, with
// 1 it goes.
TEST_F(SongPlayer, StopKeepsTheTimerOfASongThatNoPlaylistStarted) {
  ai.senses.SongOn = 1;
  ai.senses.SongFile = "C:\\typed.mp3";
  ai.senses.TrackFound = 0;
  PlayMP3(ai, "InputFiltre");
  StopSong(ai);
  EXPECT_TRUE(SongTimerArmed());
  EXPECT_EQ(ai.senses.PlayListOn, 1);
  ai.senses.TrackFound = 1;
  StopSong(ai);
  EXPECT_FALSE(SongTimerArmed());
}

}  // namespace
