// facewin on the in-memory platform: its clock moves the face's timers, its
// drawing is read back from the face window's picture.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "platform/memory/memory.h"
#include "tools/facewin/facewin.h"
#include "tools/tool_testing.h"
#include "testing/wait_for.h"

namespace facewin {
namespace {

// Runs the face against a platform held in memory, so that time, random draws, channel, drawing
// and speech are all under the test's control. A typical test writes a settings file, starts the
// face, sends a text into the channel and moves the clock by hand. It then reads the outcome from
// single pixels of the picture, the drawn and spoken texts, the window's shape and the flags of
// the shared FaceWin. Settings must be written before the start, and nothing timed happens until
// the clock is advanced.
constexpr plat::Rgb kBlack = plat::MakeRgb(0, 0, 0);
constexpr plat::Rgb kGreen = plat::MakeRgb(0, 255, 0);

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  common::ReadLines(path, lines);
  return lines;
}

// Eight binary digits of n modulo 256, then a fixed "1": 5 gives 00000101 and so "000001011",
// while 256 wraps to 0 and gives "000000001".
TEST(ToNineBits, KeepsTheLowEightBitsAndEndsInOne) {
  const std::pair<int, const char*> cases[] = {
      {0, "000000001"}, {256, "000000001"}, {1023, "111111111"}, {255, "111111111"}, {5, "000001011"}, {128, "100000001"}};
  for (const auto& [n, bits] : cases) EXPECT_EQ(ToNineBits(n), bits) << n;
}

TEST(SpeechScript, TwoLinesWithTheTextAsOneLiteral) {
  // Quotes are doubled inside the literal, and CR and LF each turn into one space, which is why
  // two spaces stand before "now".
  EXPECT_EQ(ScriptFor("say \"hi\"\r\nnow"),
            "set s = createobject(\"sapi.spvoice\")\r\ns.speak \"say \"\"hi\"\"  now\"\r\n");
  EXPECT_EQ(ScriptLiteral("s.speak \"say \"\"hi\"\"  now\""), "say \"hi\"  now");
  // A text too long for one line is cut before a character that would not
  // fit whole: a doubled quote is never split.
  for (const std::string& text : {std::string(300, '"'), std::string(244, 'a') + "\"b", std::string(400, 'x')}) {
    // The frame of the second line, s.speak with its space and two quotes, takes 10 of the 255
    // characters and leaves 245. After 244 letters one place is free, but a doubled quote needs
    // two, so it has to go as a whole.
    const std::string script = ScriptFor(text);
    const size_t second = script.find("\r\n") + 2;
    // Starts behind the first line's CR LF and leaves off the last two characters, the closing CR
    // LF, so the length checked is the line's own.
    const std::string line2 = script.substr(second, script.size() - second - 2);
    EXPECT_LE(line2.size(), 255u);
    EXPECT_EQ(script.substr(script.size() - 2), "\r\n");
    const std::string back = ScriptLiteral(line2);
    EXPECT_EQ(text.substr(0, back.size()), back);
    EXPECT_EQ(ScriptFor(back), script) << "the cut text is the whole literal";
  }
}

class FacewinTest : public ::testing::Test {
 protected:
  FacewinTest() : fw(mem.platform(), folder.path) {}

  // The program's start: no settings file unless a test writes one first.
  void Start() {
    StartFacewin(fw);
    CreateFaceWindow(fw);
  }
  // Fills the file from its first line on and leaves the other lines empty, so it always has
  // kSettingsLines lines. The changes must not be more than that, as they are stored by index.
  void WriteSettings(const std::vector<std::string>& changes) {
    std::vector<std::string> lines(kSettingsLines);
    for (size_t i = 0; i < changes.size(); ++i) lines[i] = changes[i];
    ASSERT_TRUE(common::WriteLines(folder.path + kSettingsFile, lines));
  }
  // A text sent over the channel as mindcore sends it.
  void Send(const std::string& text) { ASSERT_TRUE(mem.channel.SendText(kCaption, text)); }

  plat::Image Picture() { return mem.ui.GetImage(fw.FaceWindow, kFace); }
  bool Black(int x, int y) { return Picture().At(x, y) == kBlack; }
  // The height is asked first because the picture reaches down to the band's rows only while there
  // is a band.
  bool BandShown() { return Picture().height > 102 && Picture().At(2, 104) == kGreen; }
  // The mouth as drawn: open (every position "1"), closing ("000001100") or plain.
  std::string Mouth() {
    // Each mouth is known by pixels that are black in it; the probes are tried in this order and
    // the first hit wins.
    if (Black(40, 68)) return "open";
    if (Black(53, 78)) return "closing";
    if (Black(53, 73) && Black(30, 73)) return "plain";
    return "?";
  }
  // The left pupil's centre offset from (29, 35), found by its black middle.
  std::pair<int, int> Pupil() {
    // a is the offset down and b the offset to the right, so {5, 10} means black at x 37, 39 and
    // 41 on row 40. Three pixels are asked so that one dark pixel alone does not count as the
    // pupil.
    for (int a : {0, 5, 10})
      for (int b : {0, 5, 10})
        if (Black(29 + b, 35 + a) && Black(29 + b - 2, 35 + a) && Black(29 + b + 2, 35 + a)) return {a, b};
    return {-1, -1};
  }
  std::vector<std::string> Said() {
    std::vector<std::string> texts;
    for (const auto& s : mem.speech.Said()) texts.push_back(s.text);
    return texts;
  }
  // Waits for at least n texts but accepts exactly n, so a text too many fails as well. When the
  // wait runs out, the count compared afterwards gives the failure.
  bool SaidCount(size_t n) {
    testkit::WaitFor([&] { return Said().size() >= n; });
    return Said().size() == n;
  }
  // Every random draw of the mouth gives 255: all positions "1".
  void AllOnesMouths() {
    // 255.5 lies in the middle of the step from 255 to 256, away from both edges. Ten draws are
    // queued, more than a test uses, so what is left tells how many were taken.
    for (int i = 0; i < 10; ++i) mem.random.forced.push_back(255.5 / 1024);
  }

  // The order of these members matters: fw is built from mem's platform and the folder's path, so
  // both must exist before it and outlive it.
  tooltest::TempFolder folder;
  plat::MemoryPlatform mem;
  FaceWin fw;
};

TEST_F(FacewinTest, AMessageShowsItsBandAndTalksStepByStep) {
  WriteSettings({" 0", " 0"});
  Start();
  AllOnesMouths();
  Send("hello world pw: o-o ");
  // The text is taken 1000 ms after its start marker; 999 and then 1 pin down the exact moment.
  mem.ui.AdvanceTime(999);
  EXPECT_FALSE(BandShown());
  mem.ui.AdvanceTime(1);  // the text is taken
  EXPECT_EQ(fw.MouthSteps, 3);
  EXPECT_TRUE(BandShown());
  ASSERT_FALSE(mem.ui.Control(fw.FaceWindow, kFace)->drawnTexts.empty());
  EXPECT_EQ(mem.ui.Control(fw.FaceWindow, kFace)->drawnTexts.back().text, " hello world ");
  // The window's outline has two parts while the band shows, the face's ellipse and the band from
  // row 102 down; without the band only one is left.
  const auto& shape = mem.ui.Window(fw.FaceWindow)->shape;
  ASSERT_EQ(shape.size(), 2u);
  EXPECT_TRUE(shape[0].ellipse);
  EXPECT_EQ(shape[1].y, 102);
  EXPECT_EQ(Mouth(), "plain");
  // Added up, the mouth opens 850 ms after the taking and is drawn anew every 230 ms, at 1080 and
  // 1310. At 1540 it closes, and 3000 ms later, at 4540, the plain face returns.
  const std::pair<int, std::string> steps[] = {{849, "plain"}, {1, "open"},     {229, "open"},
                                               {1, "open"},    {230, "open"},   {229, "open"},
                                               {1, "closing"}, {2999, "closing"}, {1, "plain"}};
  int at = 0;
  const auto& texts = mem.ui.Control(fw.FaceWindow, kFace)->drawnTexts;
  // texts is a reference to the list that grows while the clock runs, so its size has to be noted
  // before the steps.
  const size_t textsBefore = texts.size();
  for (const auto& [ms, mouth] : steps) {
    mem.ui.AdvanceTime(ms);
    at += ms;
    EXPECT_EQ(Mouth(), mouth) << at << " ms after the text was taken";
  }
  // Each of the four redraws of the talking face (three open mouths, the
  // closing one) covers the band's text and writes it again.
  ASSERT_EQ(texts.size(), textsBefore + 4);
  for (size_t k = textsBefore; k < texts.size(); ++k) EXPECT_EQ(texts[k].text, " hello world ") << k;
  // Ten draws were queued and seven remain: each open mouth took one, the closing mouth none.
  EXPECT_EQ(mem.random.forced.size(), 7u) << "three random faces";
  EXPECT_FALSE(BandShown()) << "the plain face without its band";
  EXPECT_EQ(mem.ui.Window(fw.FaceWindow)->shape.size(), 1u);
}

TEST_F(FacewinTest, ASecondStartMarkerPutsTheTakingOff) {
  WriteSettings({" 0", " 0"});
  Start();
  Send("first ");
  mem.ui.AdvanceTime(500);
  Send("hello there pw: ");
  // The wait starts over with the second marker at 500 ms, so the taking moves from 1000 to 1500
  // ms, and the first text is never shown.
  mem.ui.AdvanceTime(999);
  EXPECT_EQ(fw.MouthSteps, 0) << "not taken yet";
  mem.ui.AdvanceTime(1);
  EXPECT_EQ(fw.MouthSteps, 2);
  EXPECT_EQ(mem.ui.Control(fw.FaceWindow, kFace)->drawnTexts.back().text, " hello there ");
}

TEST_F(FacewinTest, PatternsAfterInSetTheEyesOrTheMouth) {
  WriteSettings({" 0", " 0"});
  Start();
  struct Case {
    const char* text;
    std::pair<int, int> pupil;
    const char* mouth;
  } cases[] = {
      {"in:100000000 pw:", {10, 10}, "plain"},
      {"mouth in:000001100 pw:", {5, 5}, "closing"},
      {"in:000100001 pw:", {5, 10}, "plain"},  // position 4 beats 9
      {"in:000000000 pw:", {5, 5}, "plain"},
  };
  // The cases share one window, so each also shows that the last pattern is gone: the second
  // brings the pupil back to the middle, the third the plain mouth.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Send(c.text);
    mem.ui.AdvanceTime(1000);
    EXPECT_EQ(Pupil(), c.pupil);
    EXPECT_EQ(Mouth(), c.mouth);
    EXPECT_FALSE(BandShown());
    EXPECT_FALSE(mem.ui.TimerArmed(fw.FaceWindow, 2)) << "no animation";
  }
  // An empty pattern is drawn as "100101100": the last "1" in the order is position 4.
  DrawFace(fw, "", "");
  EXPECT_EQ(Pupil(), std::make_pair(5, 10));
}

TEST_F(FacewinTest, ATextWithoutPwShowsNoBandYetTheMouthMoves) {
  WriteSettings({" 0", " 0"});
  Start();
  AllOnesMouths();
  Send("hello there you ");
  mem.ui.AdvanceTime(1000);
  EXPECT_FALSE(BandShown());
  // The mouth's steps do not depend on "pw:"; only the band does.
  EXPECT_EQ(fw.MouthSteps, 2);
  mem.ui.AdvanceTime(850);
  EXPECT_EQ(Mouth(), "open");
}

TEST_F(FacewinTest, WithoutASettingsFileTheFaceStandsAtTheCornerAndSaysOnlyItsStart) {
  Start();
  ASSERT_FALSE(mem.ui.messageBoxes.empty());
  EXPECT_EQ(mem.ui.messageBoxes[0].text, "no ini file to read");
  EXPECT_EQ(mem.ui.messageBoxes[0].title, "stop...");
  EXPECT_EQ(mem.ui.Placement(fw.FaceWindow).x, 0);
  EXPECT_EQ(mem.ui.Placement(fw.FaceWindow).y, 0);
  Send("hello world pw: ");
  mem.ui.AdvanceTime(1000);
  // The sent text has been taken by now, yet only the start text is spoken and the script still
  // holds it, because speaking is off without settings.
  ASSERT_TRUE(SaidCount(1));
  EXPECT_EQ(Said(), std::vector<std::string>{"starting up charicture"});
  EXPECT_EQ(tooltest::Read(folder.path + kScriptFile),
            "set s = createobject(\"sapi.spvoice\")\r\ns.speak \"starting up charicture\"\r\n");
}

TEST_F(FacewinTest, OkSavesTheSettingsAndTheWindowPlace) {
  Start();
  // Moved after the start, so the saved 120 and 40 can only come from the window's present place.
  mem.ui.Place(fw.FaceWindow, {120, 40, 0, 0});
  ShowCharSettings(fw);
  const plat::WindowId d = fw.SettingsDialog;
  ASSERT_TRUE(mem.ui.IsVisible(d));
  for (int edit : {kFontName, kFontSize, kTrim}) EXPECT_EQ(mem.ui.Text(d, edit), "") << edit;
  ASSERT_TRUE(mem.ui.Click(d, kOk));
  const std::vector<std::string> lines = Lines(folder.path + kSettingsFile);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], " 120");
  EXPECT_EQ(lines[1], " 40");
  EXPECT_EQ(lines[6], "Background colour");
  EXPECT_EQ(lines[15], "");
  // n counts the file's lines from 1, the vector from 0. These six lines are " 0" as no box was
  // ticked.
  for (int n = 18; n <= 23; ++n) EXPECT_EQ(lines[n - 1], " 0") << "line " << n;
  // OK ends the running round through LoopFlag and asks for another one through RestartFlag.
  EXPECT_EQ(fw.RestartFlag, 1);
  EXPECT_EQ(fw.LoopFlag, 0);
  EXPECT_FALSE(mem.ui.IsVisible(d));
}

TEST_F(FacewinTest, SpeakTickedAndCancelSpeaksTheNextTextWithoutANewWindow) {
  WriteSettings({" 0", " 0"});
  Start();
  const plat::WindowId face = fw.FaceWindow;
  ShowCharSettings(fw);
  ASSERT_TRUE(mem.ui.Click(fw.SettingsDialog, kSpeakBox));
  // The tick counts from the click on the box: Cancel does not take it back, it only leaves out
  // the restart.
  ASSERT_TRUE(mem.ui.Click(fw.SettingsDialog, kCancel));
  EXPECT_EQ(fw.RestartFlag, 0);
  EXPECT_EQ(fw.FaceWindow, face);
  Send("hello world pw: o-o ");
  mem.ui.AdvanceTime(1000);
  ASSERT_TRUE(SaidCount(2));
  EXPECT_EQ(Said()[1], " hello world ");
  EXPECT_EQ(Lines(folder.path + kScriptFile)[1], "s.speak \" hello world \"");
}

TEST_F(FacewinTest, KeepOnTopUntickedAndOkMakesAnOrdinaryWindowWithoutTheEditBox) {
  std::vector<std::string> settings(kSettingsLines, " 0");
  settings[22] = " 1";
  WriteSettings(settings);
  Start();
  EXPECT_TRUE(mem.ui.ControlExists(fw.FaceWindow, kEditBox));
  EXPECT_NE(mem.ui.Window(fw.FaceWindow)->desc.style & plat::kStyleTopMost, 0u);
  ShowCharSettings(fw);
  ASSERT_TRUE(mem.ui.Click(fw.SettingsDialog, kKeepOnTopBox));
  ASSERT_TRUE(mem.ui.Click(fw.SettingsDialog, kOk));
  ASSERT_EQ(fw.RestartFlag, 1);
  // The main flow's next round.
  CloseFaceWindow(fw);
  // StartFacewin is not called again, yet the start text is spoken a second time with the new
  // window.
  CreateFaceWindow(fw);
  EXPECT_FALSE(mem.ui.ControlExists(fw.FaceWindow, kEditBox));
  EXPECT_EQ(mem.ui.Window(fw.FaceWindow)->desc.style & plat::kStyleTopMost, 0u);
  ASSERT_TRUE(SaidCount(2));
  EXPECT_EQ(Said(), (std::vector<std::string>{"starting up charicture", "starting up charicture"}));
}

TEST_F(FacewinTest, TheWindowIsDraggedClosedAndItsEditBoxToggled) {
  WriteSettings({" 0", " 0"});
  Start();
  mem.ui.Mouse(fw.FaceWindow, plat::EventKind::MouseDown, 20, 20, 1);
  EXPECT_EQ(mem.ui.drags, std::vector<plat::WindowId>{fw.FaceWindow});
  mem.ui.Mouse(fw.FaceWindow, plat::EventKind::DoubleClick, 20, 20, 1);
  EXPECT_EQ(mem.ui.ControlPlace(fw.FaceWindow, kEditBox).x, 10);
  mem.ui.Mouse(fw.FaceWindow, plat::EventKind::DoubleClick, 20, 20, 1);
  // The edit box is not destroyed when hidden but parked at x 10000, far outside the window.
  EXPECT_EQ(mem.ui.ControlPlace(fw.FaceWindow, kEditBox).x, 10000);
  // No main loop runs here, so the flag is set by hand to see the key clear it. RestartFlag stays
  // 0, which sets closing apart from OK in the settings.
  fw.LoopFlag = 1;
  plat::Event esc;
  esc.kind = plat::EventKind::KeyDown;
  esc.id = 27;
  mem.ui.Deliver(fw.FaceWindow, esc);
  EXPECT_EQ(fw.LoopFlag, 0);
  EXPECT_EQ(fw.RestartFlag, 0);
}

TEST_F(FacewinTest, CharactersPastTheFieldAreDropped) {
  WriteSettings({" 0", " 0"});
  Start();
  Send(std::string(300, 'x'));
  // The clock has not moved: characters are gathered as they arrive, and the field is full at 254.
  EXPECT_EQ(fw.ReceivedText, std::string(254, 'x'));
}

}  // namespace
}  // namespace facewin
