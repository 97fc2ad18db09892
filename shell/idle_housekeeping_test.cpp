// The idle housekeeping: the quick steps of every pass and the periodic block.
#include <string>
#include <vector>

#include "mind/mind.h"
#include "platform/board.h"
#include "platform/media.h"
#include "shell/shell.h"
#include "shell/test_periphery.h"

namespace {

// Steps StuffOnTimer one pass at a time and checks what each pass leaves in the shell, engine and
// senses, on the media and board doubles, and in the trace. A periodic block waits until
// IdleCounter has outgrown the number in TimerLoopText; a test that needs it at once sets
// IdleCounter to 11, one above the loop of 10. State carries over between the passes of a test, so
// the order of its lines matters.
class IdleHousekeeping : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    sh.TimerLoopText = "10";
    ai.engine.TimerLoopMinusOne = 9;
  }
  // Runs n passes; returns the passes (from 1) on which the periodic block ran.
  std::vector<int> Passes(int n) {
    std::vector<int> blocks;
    for (int pass = 1; pass <= n; ++pass) {
      // The block raises counter 147, so a value changed by the call marks this pass as one that
      // ran it.
      const int32_t before = sh.ProcessCounters[147];
      StuffOnTimer(ai);
      if (sh.ProcessCounters[147] != before) blocks.push_back(pass);
    }
    return blocks;
  }
};

TEST_F(IdleHousekeeping, ThePeriodicBlockRunsEveryTimerLoopPlusTwoIdlePasses) {
  // Passes 1 to 11 raise the count from 0 to 11; pass 12 finds it above 10, runs the block and
  // leaves 0.
  EXPECT_EQ(Passes(36), (std::vector<int>{12, 24, 36}));
  EXPECT_EQ(sh.IdleCounter, 0);
  // Only the text changes and the spacing follows at once: the blank and the trailing word are
  // ignored, and 3 + 2 gives passes 5 and 10.
  sh.TimerLoopText = " 3 passes";
  EXPECT_EQ(Passes(10), (std::vector<int>{5, 10}));
}

TEST_F(IdleHousekeeping, APassWithInputSkipsTheFeedAndTheBlockButNotTheLaterSteps) {
  ai.engine.AiInput = "hello";
  // At 11 the block is due, so it is the input that holds it off, not the count.
  sh.IdleCounter = 11;
  ai.engine.FileToInputLine = 3;
  ai.engine.FileToInputName = t.Path("text/feed.txt");
  ai.kw.NNEOnTimer = 1;
  ai.engine.ToPrint = "an idle remark";
  StuffOnTimer(ai);
  EXPECT_EQ(sh.IdleCounter, 11);
  EXPECT_EQ(sh.ProcessCounters[147], 0);
  EXPECT_EQ(ai.engine.FileToInputLine, 3);
  // The later steps: the idle reply is recorded and dropped, cell 1505 acts.
  EXPECT_EQ(ai.engine.ToPrintTrace[2], "an idle remark");
  EXPECT_EQ(ai.engine.ToPrint, "");
  EXPECT_EQ(ai.engine.SayPrintFrom, "Message DS...DISABLE IN RiV012i");
  EXPECT_EQ(Activated("StuffOnTimer...NNEOnTimer"), std::vector<int32_t>{1505});
  EXPECT_EQ(ai.engine.SendWindowDone, 0);
}

TEST_F(IdleHousekeeping, TheSongClockEndsTheSongAtOrPastItsLength) {
  struct Case {
    const char* position;
    int32_t remaining;
    bool ends;
    const char* status;
  };
  // The remaining time is length minus position, and zero or less ends the song. The status shows
  // remaining and position in whole seconds cut toward zero: -900 ms gives 0:00, -1500 gives
  // -0:01. A position that is no number counts as 0, so the full 200000 remain.
  const Case cases[] = {
      {"200000", 0, true, "0:00 : 3:20"},
      {"200900", -900, true, "0:00 : 3:20"},
      {"201500", -1500, true, "-0:01 : 3:21"},
      {"150000", 50000, false, "0:50 : 2:30"},
      {"not a number", 200000, false, "3:20 : 0:00"},
  };
  for (const Case& c : cases) {
    ai.senses.SongOn = 1;
    ai.senses.SongLengthMs = 200000;
    sh.PlaylistKick = 0;
    sh.IdleCounter = 5;
    t.mem.media.SetAnswer("status mymp3 position", c.position);
    StuffOnTimer(ai);
    EXPECT_EQ(sh.SongRemaining, c.remaining) << c.position;
    EXPECT_EQ(sh.PlaylistKick, c.ends ? 1 : 0) << c.position;
    EXPECT_EQ(ai.senses.SongOn, c.ends ? 0 : 1) << c.position;
    // The end of a song puts the counter back to 0 before the pass is counted, hence 1; otherwise
    // 5 becomes 6.
    EXPECT_EQ(sh.IdleCounter, c.ends ? 1 : 6) << c.position;
    EXPECT_TRUE(Traced("Notifications:" + std::string(c.status))) << c.position;
  }
  EXPECT_EQ(sh.ProcessCounters[24], 3);
  EXPECT_EQ(sh.ProcessCounters[25], 0);

  // The next periodic block ends the song: the playlist goes on with the next track.
  ASSERT_TRUE(common::WriteLines(t.Path("data/list.txt"), {"C:\\one.mp3", "C:\\two.mp3"}));
  ai.senses.PlayListFile = t.Path("data/list.txt");
  ai.senses.PlayListTrack = 1;
  t.mem.debug.lines.clear();
  sh.PlaylistKick = 1;
  ai.senses.SongOn = 0;
  sh.IdleCounter = 11;
  StuffOnTimer(ai);
  EXPECT_EQ(ai.senses.SongOn, 1);
  EXPECT_EQ(ai.senses.PlayListTrack, 2);
  EXPECT_TRUE(Traced("Play list Kickstart activated..."));
}

TEST_F(IdleHousekeeping, TheBoardRampsItsAnalogueOutputsAndCountsItsPulses) {
  sh.USBBoardOn = 1;
  std::vector<int32_t> levels;
  for (int pass = 0; pass < 14; ++pass) {
    StuffOnTimer(ai);
    levels.push_back(t.mem.board.AnalogOutput(1));
    EXPECT_EQ(t.mem.board.AnalogOutput(2), levels.back());
  }
  // Both outputs climb by 20 a pass. After 240 the thirteenth pass gives 0 instead of 260, and the
  // fourteenth is at 20 again.
  EXPECT_EQ(levels, (std::vector<int32_t>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 0, 20}));

  // Cells drive the outputs: the ramp leaves them alone.
  ai.senses.AnalogueOutSwitch = 1;
  // The ramp passes above have already logged calls for output 1, which the check below would
  // find.
  t.mem.board.ClearCalls();
  StuffOnTimer(ai);
  for (const std::string& call : t.mem.board.Calls()) EXPECT_FALSE(call.starts_with("OutputAnalogChannel(1,")) << call;

  ai.senses.DigitalInActivate = 1;
  t.mem.board.Pulse(1, 3);
  t.mem.board.Pulse(2, 1);
  StuffOnTimer(ai);
  EXPECT_EQ(sh.ProcessCounters[154], 3);
  EXPECT_EQ(sh.ProcessCounters[155], 1);
  // The board's count is back at 0 once taken over, so the next pass cannot add the same three
  // pulses again.
  EXPECT_EQ(t.mem.board.ReadCounter(1), 0);
  EXPECT_EQ(Activated("StuffOnTimer"), std::vector<int32_t>{1154});
  EXPECT_EQ(Activated("StuffOnTimer...DInActivate"), std::vector<int32_t>{1155});
}

TEST_F(IdleHousekeeping, ADownloadShowsTheCountdownToTheFileCheck) {
  ai.kw.DownloadState = 2;
  sh.IdleCounter = 3;
  StuffOnTimer(ai);
  // The loop of 10 less the 3 on the counter before the pass gives 7.
  EXPECT_TRUE(Traced("Notifications:Downloading file...countdown to file check: 7"));
  ai.engine.TimerLoopMinusOne = 0;
  StuffOnTimer(ai);
  EXPECT_TRUE(Traced("Notifications:Downloading file..."));
}

TEST_F(IdleHousekeeping, AMissedTimerTenFiresOnThePassAfterItsCountdown) {
  // DelayedActivation empties this text when the window's timer 10 arrives, so a cell still named
  // here has not been activated by it. A countdown of 2 stays quiet for three passes and fires on
  // the fourth.
  sh.TimerTenCell = "2050";
  sh.TimerTenCountdown = 2;
  for (int pass = 1; pass <= 3; ++pass) StuffOnTimer(ai);
  EXPECT_TRUE(Activated("StuffOnTimer...NNEOnTimer").empty());
  StuffOnTimer(ai);
  EXPECT_EQ(Activated("StuffOnTimer...NNEOnTimer"), std::vector<int32_t>{2050});
  EXPECT_EQ(sh.TimerTenCell, "");
  EXPECT_EQ(sh.TimerTenCountdown, 0);
  EXPECT_TRUE(Traced("Scrole...TMR: NO: 10 F7TimerCheck activating cell: 2050"));
}

TEST_F(IdleHousekeeping, ThePeriodicBlockShowsTheWaitingNoticeUnlessASongPlays) {
  ai.log.PendingNotice = "Restart the Ai for settings to take effect...";
  sh.IdleCounter = 11;
  ai.senses.SongOn = 1;
  // At position 1000 there are 299000 ms left; with none left the song clock would clear SongOn in
  // this pass.
  ai.senses.SongLengthMs = 300000;
  t.mem.media.SetAnswer("status mymp3 position", "1000");
  StuffOnTimer(ai);
  EXPECT_EQ(ai.log.PendingNotice, "Restart the Ai for settings to take effect...");
  ai.senses.SongOn = 0;
  sh.IdleCounter = 11;
  StuffOnTimer(ai);
  EXPECT_EQ(ai.log.PendingNotice, "");
  EXPECT_TRUE(Traced("Notifications:Restart the Ai for settings to take effect..."));
}

TEST_F(IdleHousekeeping, ThePeriodicBlockSendsTheFallbackReplyWhenThePeerIsSilent) {
  EditCell(828, [](CellRecord& c) { c.Translation8 = "I did not hear back"; });
  ai.engine.WaitForLMReply = 1;
  sh.IdleCounter = 11;
  StuffOnTimer(ai);
  EXPECT_EQ(ai.engine.WaitForLMReply, 0);
  EXPECT_EQ(ai.engine.SendOutput, "I did not hear back");
  // Said while idle, the reply itself is only recorded.
  EXPECT_EQ(ai.engine.ToPrintTrace[2], "I did not hear back");
  EXPECT_EQ(ai.engine.ToPrint, "");
}

TEST_F(IdleHousekeeping, TheMoodStepRunsPastHalfTheTimerLoopAndDropsARepeatedRemark) {
  Engine& en = ai.engine;
  en.STMSize = 5;
  // Two entries repeat the last remark, so the retry after the first drop meets a repeat as well.
  en.STMFollowUps[2] = "Are we still talking?";
  en.STMFollowUps[3] = "Are we still talking?";
  sh.LastIdleRemark = "Are we still talking?";
  for (int pass = 1; pass <= 6; ++pass) StuffOnTimer(ai);
  // Half the loop of 10 is 5: six passes only count, and the seventh finds 6 and acts.
  EXPECT_EQ(en.MoodCount, 6);
  EXPECT_EQ(en.STMFollowUps[2], "Are we still talking?");
  StuffOnTimer(ai);
  // Both follow-ups repeat the last remark: the second call's is dropped too.
  EXPECT_EQ(en.MoodCount, 0);
  EXPECT_EQ(en.STMFollowUps[3], "");
  EXPECT_EQ(sh.LastIdleRemark, "");
  EXPECT_EQ(en.ToPrintTrace[2], "");

  en.STMFollowUps[4] = "Tell me more";
  // The count restarted at 0, so the seventh pass acts again, now with a text that differs from
  // the last remark.
  for (int pass = 1; pass <= 7; ++pass) StuffOnTimer(ai);
  EXPECT_EQ(sh.LastIdleRemark, "Tell me more");
  EXPECT_EQ(en.ToPrintTrace[2], "Tell me more");
  EXPECT_EQ(en.ToPrint, "");
}

}  // namespace
