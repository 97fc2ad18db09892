// The keyword words of devices, media and images on the memory platform: the
// simulated board, the recording media player, the tone and wave recorder.
#include <functional>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "keywords/test_keywords.h"
#include "log/main_window_ids.h"
#include "senses/senses.h"
#include "testing/traces.h"

namespace {

using Fill = std::function<void(CellRecord&)>;

// The words file keeps the same number in a constant of its own that tests can't reach, so the two
// must change together.
constexpr std::int32_t kMapObject = 1624;

// Each test runs one word on a keyword cell it fills in, then looks for the effect in the mind's
// fields, the simulated board, the sound recorder or the trace lines.
class DeviceWords : public KeywordsTest {
 protected:
  plat::SimulatedBoard& board() { return t.mem.board; }
  std::vector<std::string> SoundCalls() { return t.mem.sound.Calls(); }
  // The map calls of the last word, as "position direction mode".
  std::vector<std::string> MapCalls() { return TracesOf("mapplace...LocationMap "); }
  // Cell 1624 with its move code, direction, position and amounts.
  void MapObject(const std::string& code, int direction, int position, const Fill& amounts = {}) {
    EditCell(kMapObject, [&](CellRecord& c) {
      // Starting from a blank record keeps the amounts of an earlier case out of this one.
      c = CellRecord{};
      c.InputCode = code;
      // NumText puts a space before a number that isn't negative, which is why the tests expect "
      // 55" and " 700". The word writes the fields back the same way.
      c.Translation7 = common::NumText(direction);
      c.Translation8 = common::NumText(position);
      // The default argument is an empty function, and calling that would throw.
      if (amounts) amounts(c);
    });
  }
  // "mapplace" without field 7, with its own pattern code and step 2.
  void MapPlace() {
    // MapCalls reads every trace line kept so far, so the old ones go before the word runs.
    ClearTraces();
    Run("mapplace", [](CellRecord& c) {
      // The pattern is none of the four move codes. A word that took the move from the keyword
      // cell instead of cell 1624 would end in the reset branch and fail the tests.
      c.InputCode = "010101010";
      c.Translation3 = 2;
    });
  }
};

TEST_F(DeviceWords, SwitchesAndValues) {
  struct Case {
    const char* word;
    Fill fill;
    std::function<void(Mind&)> before;
    std::function<bool(Mind&)> done;
  };
  // The rows share one mind and their order counts. "a1max" prints the 0 that "a1maxreset" has
  // just left, and the "imagestep" row with 11 expects the 4 set before the row with 0.
  const Case cases[] = {
      {"faceon", {}, [](Mind& m) { m.senses.FaceOn = 0; }, [](Mind& m) { return m.senses.FaceOn == 1; }},
      {"faceoff", {}, [](Mind& m) { m.senses.FaceOn = 1; }, [](Mind& m) { return m.senses.FaceOn == 0; }},
      {"r2d2on", {}, [](Mind& m) { m.cells.BeepAudioOn = 0; }, [](Mind& m) { return m.cells.BeepAudioOn == 1; }},
      {"r2d2off", {}, [](Mind& m) { m.cells.BeepAudioOn = 1; }, [](Mind& m) { return m.cells.BeepAudioOn == 0; }},
      {"dinactivateon", {}, [](Mind& m) { m.senses.DigitalInActivate = 0; },
       [](Mind& m) { return m.senses.DigitalInActivate == 1; }},
      {"dinactivateoff", {}, [](Mind& m) { m.senses.DigitalInActivate = 1; },
       [](Mind& m) { return m.senses.DigitalInActivate == 0; }},
      {"usbon", {}, [](Mind& m) { m.shell.USBBoardOn = 0; }, [](Mind& m) { return m.shell.USBBoardOn == 1; }},
      {"usboff", {}, [](Mind& m) { m.shell.USBBoardOn = 1; }, [](Mind& m) { return m.shell.USBBoardOn == 0; }},
      {"a2maxreset", {}, [](Mind& m) { m.senses.AnalogMax2 = 90; }, [](Mind& m) { return m.senses.AnalogMax2 == 0; }},
      {"a2max", {}, [](Mind& m) { m.senses.AnalogMax2 = 201; }, [](Mind& m) { return m.engine.ToPrint == "201"; }},
      {"a1maxreset", {}, [](Mind& m) { m.senses.AnalogMax1 = 77; }, [](Mind& m) { return m.senses.AnalogMax1 == 0; }},
      {"a1max", {}, {}, [](Mind& m) { return m.engine.ToPrint == "0"; }},
      // "imagestep" takes 1..10 only; "imageanalogreset" takes any pair.
      {"imagestep", [](CellRecord& c) { c.Translation4 = 0; }, [](Mind& m) { m.senses.DXStep = 4; },
       [](Mind& m) { return m.senses.DXStep == 4; }},
      {"imagestep", [](CellRecord& c) { c.Translation4 = 11; }, {}, [](Mind& m) { return m.senses.DXStep == 4; }},
      {"imagestep", [](CellRecord& c) { c.Translation4 = 3; }, {}, [](Mind& m) { return m.senses.DXStep == 3; }},
      {"imagestep", [](CellRecord& c) { c.Translation4 = 10; }, {}, [](Mind& m) { return m.senses.DXStep == 10; }},
      {"imageanalogreset",
       [](CellRecord& c) {
         c.Translation2 = 200;
         // Neither value is checked against a range or against the other, so a negative minimum
         // goes through.
         c.Translation3 = -4;
       },
       {}, [](Mind& m) { return m.senses.ImageAnalogMax == 200 && m.senses.ImageAnalogMin == -4; }},
  };
  // Both limits start at 127, so the last row passes only if the word changes the two of them.
  EXPECT_EQ(ai.senses.ImageAnalogMax, 127);
  EXPECT_EQ(ai.senses.ImageAnalogMin, 127);
  for (const Case& c : cases) {
    if (c.before) c.before(ai);
    Run(c.word, c.fill);
    EXPECT_TRUE(c.done(ai)) << c.word;
  }
}

// A returning word leaves its word for the caller; the others reach the
// common end, which clears it.
TEST_F(DeviceWords, ReturningWordsLeaveTheirWord) {
  Run("imagestep");
  // The words run here don't touch CreateAReply themselves and DevicesWord returns false for every
  // word, so the difference comes from the chain that calls it.
  EXPECT_EQ(ai.kw.CreateAReply, "imagestep");
  Run("playwavsound", [](CellRecord& c) { c.Translation9 = "a.wav"; });
  EXPECT_EQ(ai.kw.CreateAReply, "playwavsound");
  Run("faceon");
  EXPECT_EQ(ai.kw.CreateAReply, "");
}

TEST_F(DeviceWords, BeepAndWaveSounds) {
  Run("beep", [](CellRecord& c) {
    c.Translation9 = "440";
    // The length is rounded, not cut: 199.6 reaches the sound platform as 200 ms.
    c.Translation10 = "199.6";
  });
  Run("playwavsound", [](CellRecord& c) {
    // With field 1 at 1 the play is a waiting one, made with the locks let go. The next sound
    // leaves the field out and returns at once.
    c.Translation1 = 1;
    c.Translation9 = "ding.wav";
  });
  Run("playwavsound", [](CellRecord& c) { c.Translation9 = "bell.wav"; });
  // The word joins the folder with a backslash and the test with a slash, so this also checks that
  // StartPath brings both to the same form.
  const std::string sounds = common::StartPath(ai.StartFolder, "sounds/");
  // The whole list is compared, which fixes the order of the sounds and rules out extra ones.
  EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"Beep(440, 200)", "PlayWave(" + sounds + "ding.wav, wait)",
                                                   "PlayWave(" + sounds + "bell.wav)"}));
  EXPECT_TRUE(WasLogged("PS:         wav sound: ding.wav"));
  // This slot keeps only the latest text, so the line of the first sound has to be looked up in
  // the log instead.
  EXPECT_EQ(ai.log.LogText[4], "PS:         wav sound: bell.wav");
}

TEST_F(DeviceWords, TheBoardWordsWorkOnlyWhileTheBoardIsOn) {
  // The inputs hold values before the board is switched off, so a word that ignored the switch
  // would leave a code behind.
  board().SetAnalogInput(1, 255);
  board().SetAnalogInput(2, 5);
  ai.senses.WSBAverageOut = 130;
  ai.shell.USBBoardOn = 0;
  board().ClearCalls();
  for (const char* word : {"nna1in", "nna2in", "nn=wsbr", "clearalldigital"}) {
    Run(word);
    EXPECT_EQ(ai.cells.NNCodeInput, "") << word;
  }
  // The words must turn back before they reach the board, not just drop what they read.
  EXPECT_TRUE(board().Calls().empty());

  ai.shell.USBBoardOn = 1;
  struct Case {
    const char* word;
    const char* code;
  };
  // The code is eight binary digits and a closing 0: 255 gives 11111111, 5 gives 00000101 and 130,
  // which is 128 + 2, gives 10000010.
  for (const Case& c : {Case{"nna1in", "111111110"}, Case{"nna2in", "000001010"}, Case{"nn=wsbr", "100000100"}}) {
    Run(c.word);
    EXPECT_EQ(ai.cells.NNCodeInput, c.code) << c.word;
    EXPECT_TRUE(testkit::AnyHolds(t.mem.debug.lines, std::string(c.word) + "...NNCodeInInput: " + c.code)) << c.word;
  }
  // Either analog word reads both inputs in one call and stores both, whichever of them it turns
  // into a code.
  EXPECT_EQ(ai.senses.AnalogIn1, 255);
  EXPECT_EQ(ai.senses.AnalogIn2, 5);
  Run("clearalldigital");
  EXPECT_EQ(board().Calls().back(), "ClearAllDigital()");
}

TEST_F(DeviceWords, TheDigitalInputsRestForField10) {
  ai.senses.DigitalInHold = 0;
  Run("usbstopdinf10ms", [](CellRecord& c) { c.Translation10 = "250"; });
  EXPECT_EQ(ai.senses.DigitalInHold, 1);
  // Only the running timer is checked here, not its 250 ms.
  EXPECT_TRUE(TimerArmed(aiwin::kDigitalInTimer));
}

TEST_F(DeviceWords, WSBShowNeedsTheWindowTheSliderAndTheDXWindow) {
  ai.senses.WSBText = "ba lo mi";
  // Each pass switches off one of the three conditions, named by its index: 3 is the learn switch,
  // 30 and 5 are sliders.
  for (int off : {3, 30, 5}) {
    ai.shell.LearnSwitch[3] = off == 3 ? 0 : 1;
    // Slider 30 counts as on at any value but 0, while the learn switch and slider 5 must be
    // exactly 1.
    ai.shell.RQSlider[30] = off == 30 ? 0 : 4;
    ai.shell.RQSlider[5] = off == 5 ? 0 : 1;
    // The 1 is a marker: the word sets the state to 0 only once all its conditions hold.
    ai.senses.WSBState = 1;
    ToPrint().clear();
    Run("wsbshow");
    EXPECT_EQ(ToPrint(), "") << off;
    EXPECT_EQ(ai.senses.WSBState, 1) << off;
  }
  // The last pass left slider 5 as the only one off, so this alone lets the word through.
  ai.shell.RQSlider[5] = 1;
  Run("wsbshow");
  EXPECT_EQ(ToPrint(), "ba lo mi");
  EXPECT_EQ(ai.senses.WSBState, 0);
}

TEST_F(DeviceWords, SongNames) {
  ai.shell.RQSlider[17] = 6;
  struct Case {
    const char* file;
    const char* name;
  };
  // The name starts after the last separator of either kind and ends at its last dot, so
  // "tune.v2.mp3" keeps its first dot and a name without a dot stays whole.
  const Case cases[] = {{"C:\\music\\Far Away.mp3", "Far Away"},
                        {"/home/me/songs/tune.v2.mp3", "tune.v2"},
                        {"plain.mp3", "plain"},
                        {"noextension", "noextension"}};
  for (const Case& c : cases) {
    ai.senses.SongFile = c.file;
    ai.engine.ReplyQuality = 0;
    Run("showsongname");
    EXPECT_EQ(ToPrint(), c.name) << c.file;
    // The quality is a fixed 20 and does not follow slider 17, which stands at 6.
    EXPECT_EQ(ai.engine.ReplyQuality, 20) << c.file;
  }
  Run("showsongnamefull");
  EXPECT_EQ(ToPrint(), "noextension");
  // The full name takes twice slider 17, 2 * 6 = 12. The file is still "noextension", which reads
  // the same in both words, so the quality is what tells them apart here.
  EXPECT_EQ(ai.engine.ReplyQuality, 12);
  // Without a song neither word answers.
  ai.senses.SongFile.clear();
  ToPrint() = "before";
  ai.engine.ReplyQuality = 1;
  for (const char* word : {"showsongname", "showsongnamefull"}) {
    Run(word);
    EXPECT_EQ(ToPrint(), "before") << word;
    EXPECT_EQ(ai.engine.ReplyQuality, 1) << word;
  }
}

TEST_F(DeviceWords, PlaySongArmsNoEndTimerAndStopAtNextKeepsTheInput) {
  t.mem.media.SetAnswer("status mymp3 length", "5000");
  // A timer left from before would look like one armed by the word.
  ui().KillTimer(ai.shell.AiWin, aiwin::kSongTimer);
  Run("playsong", [](CellRecord& c) { c.Translation9 = "/music/one.mp3"; });
  EXPECT_EQ(ai.senses.SongFile, "/music/one.mp3");
  EXPECT_EQ(ai.senses.SongOn, 1);
  EXPECT_EQ(ai.senses.PlayListOn, 1);
  // PlaySong holds this flag at 1 only around PlayMP3. Left at 1, it would still be set when the
  // next song starts.
  EXPECT_EQ(ai.senses.NoSongTimer, 0);
  EXPECT_FALSE(TimerArmed(aiwin::kSongTimer));
  const std::vector<std::string> commands = t.mem.media.Commands();
  EXPECT_TRUE(testkit::HasLine(commands, "play mymp3"));

  ai.senses.StopSongInput = "earlier";
  Run("stopsongatnext");
  EXPECT_EQ(ai.senses.StopSongAtNext, 1);
  // An empty field 8 must not wipe an input stored earlier.
  EXPECT_EQ(ai.senses.StopSongInput, "earlier");
  Run("stopsongatnext", [](CellRecord& c) { c.Translation8 = "song ended"; });
  EXPECT_EQ(ai.senses.StopSongInput, "song ended");
  EXPECT_TRUE(WasLogged("PS:         stopping at the end of this track"));
}

TEST_F(DeviceWords, MidiStartKeepsTheCycleBusyAndUsesTheDefaultOffset) {
  ai.engine.EngineBusy = 1;
  Run("midistartinput", [](CellRecord& c) { c.Translation7 = "1"; });
  EXPECT_EQ(ai.senses.MidiNoteOffset, 1630);
  EXPECT_EQ(ai.engine.EngineBusy, 1);
  bool logged = false;
  // The start code in the middle of the line is left open, so only its beginning and its end are
  // compared.
  for (const std::string& line : Logged())
    logged = logged || (line.rfind("KEY: MIDI:  Start code:", 0) == 0 && line.ends_with(", start cell: 1630"));
  EXPECT_TRUE(logged);
  Run("midistartinput", [](CellRecord& c) { c.Translation7 = "1700"; });
  // The expected cell depends on the size of the test's brain: 1700 counts only if it lies below
  // the last entry, otherwise the default 1630 stays.
  EXPECT_EQ(ai.senses.MidiNoteOffset, 1700 < ai.bd.BDLastEntry ? 1700 : 1630);
  ai.engine.EngineBusy = 0;
}

// ---- The location map ---------------------------------------------------------

TEST_F(DeviceWords, MapPlaceTurnsTheObject) {
  struct Case {
    const char* code;
    int direction;
    Fill amounts;
    const char* newDirection;
  };
  // Turning back, 10 - 15 = -5 becomes 55 and 40 - 15 stays 25. Turning on, 50 + 20 = 70 becomes
  // 10, but 50 + 10 stays 60, since only values above 60 wrap.
  const Case cases[] = {
      {"110100000", 10, [](CellRecord& c) { c.Translation1 = 15; }, " 55"},
      {"110100000", 40, [](CellRecord& c) { c.Translation1 = 15; }, " 25"},
      {"101100000", 50, [](CellRecord& c) { c.Translation2 = 20; }, " 10"},
      {"101100000", 50, [](CellRecord& c) { c.Translation2 = 10; }, " 60"},
  };
  for (const Case& c : cases) {
    MapObject(c.code, c.direction, 700, c.amounts);
    MapPlace();
    const CellRecord object = Cell(kMapObject);
    EXPECT_EQ(object.Translation7.Str(), c.newDirection) << c.code << " from " << c.direction;
    EXPECT_EQ(object.Translation8.Str(), " 700");
    // The object keeps its move code: the word writes the cell first and only then puts the
    // pattern into the shared buffer for the map call.
    EXPECT_EQ(object.InputCode.Str(), c.code);
    EXPECT_EQ(MapCalls(),
              (std::vector<std::string>{"position: 700, direction:" + std::string(c.newDirection) + ", mode: 2"}));
  }
}

TEST_F(DeviceWords, MapPlaceGoesToAFoundPositionAndLooksBack) {
  ai.senses.MapAheadList[3] = 4100;
  // Field 3 of the object's cell is the entry to go to; field 3 of the keyword cell is the map's
  // step.
  MapObject("111100000", 20, 700, [](CellRecord& c) { c.Translation3 = 3; });
  MapPlace();
  EXPECT_EQ(Cell(kMapObject).Translation8.Str(), " 4100");
  EXPECT_EQ(MapCalls(), (std::vector<std::string>{"position: 4100, direction: 20, mode: 2"}));

  struct Case {
    int direction;
    const char* scan;
  };
  // The scan faces the other way: 45 - 30 = 15 and 10 + 30 = 40. A direction of exactly 30 is
  // lowered to 0, not raised to 60.
  for (const Case& c : {Case{45, " 15"}, Case{10, " 40"}, Case{30, " 0"}}) {
    MapObject("100100000", c.direction, 700, [](CellRecord& r) { r.Translation4 = 7; });
    MapPlace();
    // One scan without placing; the object then stands at entry 7 of what
    // the scan found, facing as before.
    EXPECT_EQ(MapCalls(), (std::vector<std::string>{"position: 700, direction:" + std::string(c.scan) + ", mode: 4"}));
    // The word takes the entry after its scan, so the expected position is read from the list
    // afterwards too.
    const std::int32_t found = ai.senses.MapAheadList[7];
    EXPECT_EQ(Cell(kMapObject).Translation8.Str(), common::NumText(found));
    // The reversed direction serves the scan alone and is never stored.
    EXPECT_EQ(Cell(kMapObject).Translation7.Str(), common::NumText(c.direction));
  }

  // An entry outside 1..99 leaves the position as it was.
  for (int entry : {0, 100, -1}) {
    MapObject("111100000", 20, 700, [&](CellRecord& c) { c.Translation3 = entry; });
    MapPlace();
    EXPECT_EQ(Cell(kMapObject).Translation8.Str(), " 700") << entry;
  }
}

TEST_F(DeviceWords, MapPlaceResetsAnUnknownMoveAndPlacesDirectly) {
  // This code is none of the four moves, so the word clears it, logs the reset and returns before
  // any map call.
  MapObject("111000000", 20, 700);
  MapPlace();
  EXPECT_EQ(Cell(kMapObject).InputCode.Str(), "000000000");
  EXPECT_EQ(Cell(kMapObject).Translation8.Str(), " 700");
  EXPECT_TRUE(WasLogged("KEY: MAP:   input code reset"));
  EXPECT_TRUE(MapCalls().empty());

  // Field 7 places the object directly, facing field 7, inside the 320 x 240 map only.
  struct Case {
    int x, y;
    const char* call;
  };
  // The position is y * 320 + x, so 1,1 gives 321 and 320,240 gives 76800 + 320 = 77120. The other
  // rows lie just outside an edge and make no call.
  const Case cases[] = {{1, 1, "position: 321, direction: 30, mode: 2"},
                        {320, 240, "position: 77120, direction: 30, mode: 2"},
                        {0, 1, nullptr},
                        {321, 1, nullptr},
                        {1, 241, nullptr}};
  for (const Case& c : cases) {
    ClearTraces();
    Run("mapplace", [&](CellRecord& r) {
      r.Translation7 = "30";
      r.Translation1 = c.x;
      r.Translation2 = c.y;
    });
    EXPECT_EQ(MapCalls(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{}) << c.x << "," << c.y;
  }
}

// ---- Pictures -------------------------------------------------------------------

class ImageLoadWord : public DeviceWords {
 protected:
  static constexpr plat::Rgb kBlue = plat::MakeRgb(0, 0, 255);

  void SetUp() override {
    DeviceWords::SetUp();
    // This loader stands in for real files: it notes each path asked for, fails on a name with
    // "missing" in it and otherwise gives a blue picture of 4 x 4.
    ui().imageLoader = [this](const std::string& path, plat::Image& out) {
      loaded.push_back(path);
      if (path.find("missing") != std::string::npos) return false;
      out.Resize(4, 4, kBlue);
      return true;
    };
    plat::WindowDesc d;
    d.caption = "image";
    d.width = 200;
    d.height = 100;
    d.controls.push_back({plat::ControlKind::Picture, kImageWinCanvas, "", 0, 0, 200, 100});
    ai.senses.ImageWin = ui().CreateWindow(d, [](plat::WindowId, const plat::Event&) -> std::intptr_t { return 0; });
    ai.shell.ImageWindowOn = 1;
    ai.shell.RQSlider[5] = 1;
    OpenDXWindow(ai);
    ASSERT_NE(ai.senses.DXWin, 0);
  }
  // Blanks both pictures.
  void Blank() {
    // The window is blanked to white and the DX screen to 0, so blue at a test point can only come
    // from the word's drawing.
    plat::Image white;
    white.Resize(200, 100, plat::MakeRgb(255, 255, 255));
    ui().SetImage(ai.senses.ImageWin, kImageWinCanvas, white);
    ai.senses.DXScreen.Resize(ai.senses.DXScreen.width, ai.senses.DXScreen.height, 0);
  }
  // The point lies far outside 4 x 4 pixels, so it turns blue only if the picture is stretched
  // over the area.
  bool WindowBlue() { return ui().GetImage(ai.senses.ImageWin, kImageWinCanvas).At(150, 80) == kBlue; }
  bool ScreenBlue() { return ai.senses.DXScreen.At(300, 200) == kBlue; }
  void Load(int where, const std::string& name = "pic.bmp") {
    Blank();
    Run("imageload", [&](CellRecord& c) {
      c.Translation1 = where;
      c.Translation9 = name;
    });
  }

  std::vector<std::string> loaded;
};

TEST_F(ImageLoadWord, Field1ChoosesTheImageWindowTheDXScreenOrBoth) {
  struct Case {
    int where;
    bool window, screen;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{2, true, false}}) {
    Load(c.where);
    EXPECT_EQ(WindowBlue(), c.window) << c.where;
    EXPECT_EQ(ScreenBlue(), c.screen) << c.where;
    // The picture is loaded and kept whichever target field 1 chooses.
    EXPECT_EQ(ai.kw.CurrentImageHandle.width, 4);
  }
  EXPECT_EQ(loaded.back(), common::StartPath(ai.StartFolder, "image/pic.bmp"));
  // With the image window off and the DX window off nothing is drawn.
  ai.shell.ImageWindowOn = 0;
  ai.shell.RQSlider[5] = 0;
  Load(0);
  EXPECT_FALSE(WindowBlue());
  EXPECT_FALSE(ScreenBlue());
}

TEST_F(ImageLoadWord, NamesAndFailures) {
  // Field 3 at 1 takes the name in the start folder itself; a name with ":" stands as it is.
  Run("imageload", [](CellRecord& c) {
    c.Translation3 = 1;
    c.Translation9 = "photos\\cat.jpg";
  });
  EXPECT_EQ(loaded.back(), common::StartPath(ai.StartFolder, "photos/cat.jpg"));
  Run("imageload", [](CellRecord& c) { c.Translation9 = "c:pic.png"; });
  EXPECT_EQ(loaded.back(), "c:pic.png");
  // A picture that can't be loaded leaves no picture and draws nothing.
  Load(0, "missing.bmp");
  // The failed load must also drop the picture that an earlier word left in the handle.
  EXPECT_EQ(ai.kw.CurrentImageHandle.width, 0);
  EXPECT_FALSE(WindowBlue());
  EXPECT_FALSE(ScreenBlue());
  // An empty name loads nothing.
  const size_t loads = loaded.size();
  // Without a name the word returns before it builds a path, so the loader isn't asked at all.
  Run("imageload");
  EXPECT_EQ(loaded.size(), loads);
}

}  // namespace
