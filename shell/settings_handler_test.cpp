// The Settings window's handler: opening and filling, the saves, the RQ
// sliders and the audio player.
#include <filesystem>
#include <string>

#include "mind/mind.h"
#include "shell/shell.h"
#include "testing/main_window.h"
#include "shell/test_settings.h"

namespace {

using plat::ScrollCode;
using SettingsHandlerTest = SettingsTest;

TEST_F(SettingsHandlerTest, OpeningFillsTheControlsFromTheFileAndCentresTheWindow) {
  PutRecords({{6, {1, ""}},
              {22, {1, ""}},
              {95, {1, ""}},
              {212, {0, ""}},
              {214, {1, ""}},
              {34, {0, "2500"}},
              {37, {0, "Vesk"}},
              {42, {0, "4000"}},
              {41, {0, "10.0.0.1"}},
              {46, {0, "7"}},
              {101, {3, ""}},
              {102, {12, ""}},
              {103, {-1, ""}},
              {104, {0, ""}}});
  ai.senses.PlayListTrack = 5;
  ai.shell.SendToIp = "10.0.0.9";  // changed by messaging since the last save
  ai.senses.SongLengthMs = 180000;
  Open();

  EXPECT_EQ(ai.shell.SettingsOpen, 1);
  EXPECT_EQ(ai.shell.ProcessCounters[3], 1);
  EXPECT_TRUE(t.mem.ui.IsVisible(w));
  EXPECT_EQ(Value(6), 1);
  EXPECT_EQ(Value(22), 1);
  EXPECT_EQ(Value(95), 1);
  EXPECT_EQ(Value(212), 0);
  EXPECT_EQ(Value(214), 1);
  EXPECT_EQ(Value(26), 0);
  EXPECT_EQ(Text(34), "2500");
  EXPECT_EQ(Text(42), "4000");
  EXPECT_EQ(Text(41), "10.0.0.9");
  EXPECT_EQ(Text(46), " 5") << "the track in use, not the record's text";
  // Sliders stand upside down; records above 9 (and -1) show 9.
  EXPECT_EQ(Slider(1), 3);
  EXPECT_EQ(Value(101), 6);
  EXPECT_EQ(Slider(2), 9);
  EXPECT_EQ(Value(102), 0);
  EXPECT_EQ(Slider(3), 9);
  EXPECT_EQ(Value(104), 9);
  EXPECT_EQ(t.mem.ui.Control(w, 104)->max, 9);
  EXPECT_EQ(Text(83).substr(0, 16), " 3   9   9   0  ");
  EXPECT_EQ(Text(83).size(), 28u * 2 + 27 * 2);
  EXPECT_EQ(t.mem.ui.Control(w, setwin::kPositionBar)->max, 180000);

  plat::WindowPlace p = t.mem.ui.Placement(w);
  EXPECT_EQ(p.x, 640 - 397);
  EXPECT_EQ(p.y, 512 - 230);
}

TEST_F(SettingsHandlerTest, AWindowBiggerThanTheDesktopStaysAtItsTopLeft) {
  t.mem.ui.workArea = {10, 20, 600, 400};
  Open();
  plat::WindowPlace p = t.mem.ui.Placement(w);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
}

TEST_F(SettingsHandlerTest, WithoutASettingsFileTheWindowShowsItsInitialTexts) {
  std::filesystem::remove_all(t.Path("data"));
  Open();
  EXPECT_EQ(ai.shell.SettingsOpen, 1);
  EXPECT_EQ(Text(34), "timer length");
  EXPECT_EQ(Text(42), "port");
  EXPECT_EQ(Text(33), "");
  EXPECT_EQ(Value(26), 0);
  EXPECT_EQ(Value(90), 0);
  EXPECT_EQ(Text(83), "");
}

TEST_F(SettingsHandlerTest, SliderRecordsAbove9AreSavedAs9) {
  PutRecords({{102, {12, ""}}, {103, {-1, ""}}});
  Open();
  ASSERT_TRUE(Click(setwin::kOK));
  EXPECT_EQ(Record(102).value, 9);
  EXPECT_EQ(Record(103).value, 9);
}

TEST_F(SettingsHandlerTest, ArrowsMoveASliderByOneWithinItsEndsAndRewriteTheValuesLine) {
  PutRecords({{101, {9, ""}}, {102, {0, ""}}, {103, {3, ""}}});
  Open();
  struct Case {
    int id;
    ScrollCode code;
    int position;
    int value;  // the slider's value afterwards
  };
  const Case cases[] = {
      {101, ScrollCode::LineUp, 0, 9},      // already at the top
      {102, ScrollCode::LineDown, 0, 0},    // already at the bottom
      {103, ScrollCode::LineUp, 0, 4},      //
      {103, ScrollCode::LineDown, 0, 3},    //
      {103, ScrollCode::ThumbTrack, 2, 7},  // dragged near the top
      {103, ScrollCode::ThumbRelease, 8, 7},
      {103, ScrollCode::PageDown, 0, 7},  // a click in the trough
      {103, ScrollCode::Bottom, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slider " << c.id << ", code " << static_cast<int>(c.code));
    t.mem.ui.SetText(w, setwin::kRQValues, "stale");
    ASSERT_TRUE(Scroll(c.id, c.code, c.position));
    EXPECT_EQ(Slider(c.id - 100), c.value);
    EXPECT_EQ(Value(c.id), 9 - c.value);
    EXPECT_EQ(Text(setwin::kRQValues), RQValuesLine(ai));
  }
  // Moved by hand, a slider changes only memory until a save.
  EXPECT_EQ(Record(103).value, 3);
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_EQ(Record(103).value, 7);
}

TEST_F(SettingsHandlerTest, UpdateSavesAndStaysOpen) {
  Open();
  ASSERT_TRUE(t.mem.ui.TypeText(w, 37, "Ruby"));
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_EQ(Record(37).text, "Ruby");
  EXPECT_EQ(ai.shell.AiName, "Ruby");
  EXPECT_EQ(ai.shell.SettingsOpen, 1);
  EXPECT_EQ(ai.shell.AiWinHidden, 1);
  EXPECT_TRUE(t.mem.ui.WindowExists(w));
}

// webgate and midibridge find the Ai by its title: a new name is saved only
// once the user has been told what it cuts off and how to mend it.
TEST_F(SettingsHandlerTest, ARenameIsAskedFirstWithWhatTheCompanionsNeed) {
  // Each way a name is saved: OK, Update and the close box.
  for (const char* way : {"OK", "Update", "close box"}) {
    for (plat::Answer answer : {plat::Answer::No, plat::Answer::Yes}) {
      const bool yes = answer == plat::Answer::Yes;
      SCOPED_TRACE(std::string(way) + (yes ? ", yes" : ", no"));
      PutRecords({{37, {0, "Vesk"}}});
      ai.shell.AiName = "Vesk";
      Open();
      // The same name again asks nothing.
      ASSERT_TRUE(Click(setwin::kUpdate));
      EXPECT_TRUE(t.mem.ui.messageBoxes.empty());
      ASSERT_TRUE(t.mem.ui.TypeText(w, 37, "Ruby"));
      t.mem.ui.messageBoxAnswers = {answer};
      if (std::string(way) == "close box") {
        t.mem.ui.RequestClose(w);
      } else {
        ASSERT_TRUE(Click(std::string(way) == "OK" ? setwin::kOK : setwin::kUpdate));
      }
      ASSERT_EQ(t.mem.ui.messageBoxes.size(), 1u);
      const plat::MessageBoxCall& box = t.mem.ui.messageBoxes[0];
      EXPECT_EQ(box.buttons, plat::Buttons::YesNo);
      for (const char* said : {"\"Ruby - ReV021or\"", "\"Vesk - ReV021or\"", "webgate",
                               "window: Ruby - ReV021or", "webgateINI.ini", "midibridge", "title box"})
        EXPECT_NE(box.text.find(said), std::string::npos) << said;
      EXPECT_EQ(Record(37).text, yes ? "Ruby" : "Vesk");
      EXPECT_EQ(ai.shell.AiName, yes ? "Ruby" : "Vesk");
      t.mem.ui.messageBoxes.clear();
      if (t.mem.ui.WindowExists(w)) t.mem.ui.RequestClose(w);
    }
  }
}

TEST_F(SettingsHandlerTest, TheCloseBoxSavesLikeOKAndGivesTheInputBoxTheFocus) {
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "OK");
    OpenTestAiWin(t, 600);
    Open();
    ASSERT_TRUE(t.mem.ui.TypeText(w, 35, closeBox ? "12" : "13"));
    t.mem.ui.Click(w, 24);  // "Stats"
    if (closeBox) {
      t.mem.ui.RequestClose(w);
    } else {
      ASSERT_TRUE(Click(setwin::kOK));
    }
    EXPECT_EQ(Record(35).text, closeBox ? "12" : "13");
    EXPECT_EQ(Record(24).value, closeBox ? 0 : 1);
    EXPECT_EQ(ai.shell.SettingsOpen, 0);
    EXPECT_EQ(ai.shell.SettingsWin, 0);
    EXPECT_FALSE(t.mem.ui.WindowExists(w));
    // "Send to tray" is off: the main window is restored and takes the focus.
    EXPECT_EQ(ai.shell.AiWinHidden, 0);
    EXPECT_EQ(t.mem.ui.FocusedControl(ai.shell.AiWin), aiwin::kInputBox);
  }
}

TEST_F(SettingsHandlerTest, OpeningTwiceMakesOneWindowAndEachOpeningReadsTheFileAfresh) {
  Open();
  const plat::WindowId first = w;
  OpenSettings(ai);
  EXPECT_EQ(ai.shell.SettingsWin, first);
  EXPECT_EQ(t.mem.ui.Windows().size(), 1u);
  Scroll(101, ScrollCode::LineUp);
  const int moved = Slider(1);
  t.mem.ui.RequestClose(w);
  PutRecords({{101, {2, ""}}});
  Open();
  EXPECT_NE(moved, 2);
  EXPECT_EQ(Slider(1), 2);
  EXPECT_EQ(ai.shell.ProcessCounters[3], 2);
}

TEST_F(SettingsHandlerTest, HelpQueuesTheInputOpenHelp) {
  Open();
  ASSERT_TRUE(Click(setwin::kHelp));
  EXPECT_EQ(ai.shell.PutInInput, "open help");
}

TEST_F(SettingsHandlerTest, ThePlayerButtonsMoveTheTrackAndTheTrackBoxShowsIt) {
  Open();
  struct Case {
    int button;
    const char* box;  // typed into the track box first, when not null
    int32_t trackBefore;
    int32_t trackAfter;
    const char* shown;
  };
  const Case cases[] = {
      {setwin::kPrevious, nullptr, 1, 1, " 1"},  // track 0 plays as track 1
      {setwin::kPrevious, nullptr, 5, 4, " 4"},
      {setwin::kNext, nullptr, 3, 4, " 4"},
      {setwin::kPlay, nullptr, 0, 1, " 1"},
      {setwin::kStop, nullptr, 6, 6, " 6"},
      {setwin::kGoto, " 7", 2, 7, " 7"},
      {setwin::kGoto, "abc", 2, 1, "abc"},  // no number: track 0, played as 1
  };
  // A playlist long enough for every track asked for.
  ASSERT_TRUE(common::WriteLines(t.Path("data/list.txt"), std::vector<std::string>(9, "C:\\song.mp3")));
  ai.senses.PlayListFile = t.Path("data/list.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ai.senses.PlayListTrack = c.trackBefore;
    if (c.box) t.mem.ui.TypeText(w, setwin::kTrackBox, c.box);
    ASSERT_TRUE(Click(c.button));
    EXPECT_EQ(ai.senses.PlayListTrack, c.trackAfter);
    EXPECT_EQ(Text(setwin::kTrackBox), c.shown);
  }
  // The box's text, blank and all, is what a save stores.
  ASSERT_TRUE(Click(setwin::kPrevious));
  ASSERT_TRUE(Click(setwin::kUpdate));
  EXPECT_EQ(Record(46).text, " 1");
}

TEST_F(SettingsHandlerTest, ThePositionBarMovesTheSongAndRestartsTheSongEndTimer) {
  OpenTestAiWin(t, 600);
  ai.senses.SongLengthMs = 180000;  // the bar's range
  Open();
  t.mem.media.SetAnswer("status mymp3 length", "180000");
  struct Case {
    ScrollCode code;
    const char* position;  // the device's answer
    int track;             // the thumb's position for a drag
    const char* play;      // the play command sent, or null
  };
  const Case cases[] = {
      {ScrollCode::LineDown, "5000", 0, "play mymp3 from  15000"},
      {ScrollCode::LineUp, "25000", 0, "play mymp3 from  15000"},
      {ScrollCode::LineUp, "9000", 0, "play mymp3 from  0"},  // within the first ten seconds
      {ScrollCode::ThumbRelease, "0", 60000, "play mymp3 from  60000"},
      {ScrollCode::ThumbTrack, "0", 70000, nullptr},
      {ScrollCode::PageDown, "0", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    t.mem.media.SetAnswer("status mymp3 position", c.position);
    t.mem.media.ClearCommands();
    t.mem.ui.KillTimer(ai.shell.AiWin, 2);
    ai.shell.SongPaused = 1;
    ai.senses.SongLengthMs = 0;
    ASSERT_TRUE(Scroll(setwin::kPositionBar, c.code, c.track));
    const std::vector<std::string> sent = t.mem.media.Commands();
    if (!c.play) {
      EXPECT_TRUE(sent.empty());
      EXPECT_FALSE(t.mem.ui.TimerArmed(ai.shell.AiWin, 2));
      continue;
    }
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.end()[-2], c.play);
    EXPECT_EQ(sent.back(), "status mymp3 length");
    EXPECT_EQ(ai.shell.SongPaused, 0);
    EXPECT_EQ(ai.senses.SongLengthMs, 180000);
    EXPECT_TRUE(t.mem.ui.TimerArmed(ai.shell.AiWin, 2));
  }
  // Letting the thumb go leaves it there and the song playing.
  ai.senses.SongOn = 0;
  Scroll(setwin::kPositionBar, ScrollCode::ThumbRelease, 42000);
  EXPECT_EQ(Value(setwin::kPositionBar), 42000);
  EXPECT_EQ(ai.senses.SongOn, 1);
}

}  // namespace
