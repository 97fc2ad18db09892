// The face window: its creation, its handler, the band ("bubble") and the
// face drawn on its surface, and the mouth that moves while it talks.
#include "tools/facewin/facewin.h"

#include <algorithm>
#include <utility>

#include "common/common.h"

namespace facewin {

namespace {

// Shows the talking face and runs it from events. RunFacewin creates the window, runs the message
// loop and closes the window again, and repeats this while a restart is asked for. Characters from
// the channel gather in ReceivedText; one second after the start marker timer 1 takes the message,
// then timer 2 moves the mouth step by step and timer 3 removes the band. The face is painted on
// Canvas and copied to the window by Show, and the band's text goes on top of that copy.
// ReceivedText stays until the next start marker, so later redraws still depend on it.
constexpr plat::Rgb kGreen = plat::MakeRgb(0, 255, 0);
constexpr plat::Rgb kYellow = plat::MakeRgb(255, 255, 0);
constexpr plat::Rgb kBlack = plat::MakeRgb(0, 0, 0);
constexpr plat::Rgb kWhite = plat::MakeRgb(255, 255, 255);
// Where the window stands while it is being shaped.
constexpr int kAside = 10000;
// The band below the face starts here.
constexpr int kBandTop = 102;
constexpr const char* kMeasureText = " Orvane Systems Ltd ";
constexpr const char* kStartUpText = "starting up charicture";

plat::Ui& Ui(FaceWin& fw) { return fw.os.ui; }

// The 9 characters after the first "in:" (fewer at the end of the text).
std::string PatternAfterIn(const std::string& text) {
  const size_t at = text.find("in:");
  return at == std::string::npos ? std::string() : text.substr(at + 3, 9);
}

// The face of an "in:" text: the pattern sets the mouth with "mouth", else the eyes.
void DrawPatternFace(FaceWin& fw) {
  fw.FacePattern = PatternAfterIn(fw.ReceivedText);
  if (fw.ReceivedText.find("mouth") != std::string::npos) {
    // Nine zeros are passed for the other half because DrawFace turns an empty pattern into
    // kPlainPattern.
    DrawFace(fw, "000000000", fw.FacePattern);
    return;
  }
  DrawFace(fw, fw.FacePattern, "000000000");
}

void Show(FaceWin& fw) {
  if (fw.FaceWindow != 0) Ui(fw).SetImage(fw.FaceWindow, kFace, fw.Canvas);
}

void StartTimer(FaceWin& fw, int id, int ms) {
  if (fw.FaceWindow != 0) Ui(fw).SetTimer(fw.FaceWindow, id, ms);
}

void ToggleEditBox(FaceWin& fw) {
  if (fw.FaceWindow == 0 || !Ui(fw).ControlExists(fw.FaceWindow, kEditBox)) return;
  fw.EditBoxShown = fw.EditBoxShown == 1 ? 0 : 1;
  if (fw.EditBoxShown == 1) {
    Ui(fw).PlaceControl(fw.FaceWindow, kEditBox, 10, 50, 80, 40);
    Ui(fw).Focus(fw.FaceWindow, kEditBox);
    return;
  }
  Ui(fw).PlaceControl(fw.FaceWindow, kEditBox, kAside, kAside, 80, 40);
}

// A character of the channel: the start marker begins a new text.
void Receive(FaceWin& fw, std::intptr_t lParam) {
  // The second counts from the marker, not from the last character, so characters that come after
  // the timer has fired are not part of this message.
  if (lParam == plat::kBurstStart) {
    fw.ReceivedText.clear();
    StartTimer(fw, 1, 1000);
    return;
  }
  if (fw.ReceivedText.size() < kReceivedMax) fw.ReceivedText += static_cast<char>(lParam & 255);
}

}  // namespace

FaceWin::FaceWin(plat::Platform& platform, std::string programFolder)
    : os(platform), ProgramFolder(std::move(programFolder)) {}

FaceWin::~FaceWin() {
  if (SpeechWorker.joinable()) {
    // The stop request wakes a waiting worker. Speak gets no stop token, so a text already being
    // said is waited for.
    SpeechWorker.request_stop();
    SpeechWorker.join();
  }
}

plat::FontDesc FaceFont(const FaceWin& fw) {
  plat::FontDesc font;
  font.name = fw.Settings.FontName;
  font.size = fw.Settings.FontSize;
  font.bold = fw.Settings.FontWeight >= 600;
  font.italic = (fw.Settings.FontStyle & 1) != 0;
  return font;
}

std::string ToNineBits(std::int32_t n) {
  int v = n & 255;
  std::string bits;
  // The last divisor is 0, which v always reaches, so the ninth character is always 1: 5 gives
  // 000001011. Bits above the low eight are dropped.
  for (int divisor : {128, 64, 32, 16, 8, 4, 2, 1, 0}) {
    if (v >= divisor) {
      v -= divisor;
      bits += '1';
    } else {
      bits += '0';
    }
  }
  return bits;
}

void DrawHeadCircle(FaceWin& fw) {
  fw.Canvas.Circle(49, 49, 49, kGreen, kYellow);
  Show(fw);
}

void DrawFace(FaceWin& fw, std::string eyes, std::string mouth) {
  if (eyes.empty()) eyes = kPlainPattern;
  if (mouth.empty()) mouth = kPlainPattern;
  auto on = [](const std::string& p, int k) { return p.size() >= static_cast<size_t>(k) && p[k - 1] == '1'; };
  plat::Image& c = fw.Canvas;
  c.Circle(50, 50, 50, kBlack);
  c.DrawScaled(fw.FacePicture, 0, 0, 100, 100);

  // The pupils look the way of the last "1" in this order.
  static constexpr int kOrder[9] = {9, 8, 7, 3, 2, 1, 6, 5, 4};
  // Places 1 to 3 look down, 7 to 9 up; 1, 4 and 7 look right, 3, 6 and 9 left. Entry 0 is unused.
  static constexpr int kDown[10] = {0, 10, 10, 10, 5, 5, 5, 0, 0, 0};
  static constexpr int kRight[10] = {0, 10, 5, 0, 10, 5, 0, 10, 5, 0};
  int a = 5, b = 5;
  // There is no break, so a later hit replaces an earlier one. 100100000 hits 1 and then 4, so a
  // is 5 and b is 10, and the left pupil lands at 39, 40. Without a hit both stay 5, the middle.
  for (int k : kOrder)
    if (on(eyes, k)) a = kDown[k], b = kRight[k];
  c.Circle(34, 40, 15, kBlack, kWhite);
  c.Circle(80, 40, 15, kBlack, kWhite);
  c.Circle(29 + b, 35 + a, 4, kBlack, kBlack);
  c.Circle(76 + b, 35 + a, 4, kBlack, kBlack);

  // Places 1, 2 and 4 lift the upper lip by 5, places 5 to 8 lower the under lip, 6 and 7 sharing
  // its middle. 000001100 leaves the upper lip at 73 and pulls that middle down to 78.
  auto d = [&](int k) { return on(mouth, k) ? 5 : 0; };
  const int m = std::max(d(6), d(7));
  c.Line(28, 73 - d(1), 53, 73 - d(2), kBlack);
  c.Line(53, 73 - d(2), 78, 73 - d(4), kBlack);
  c.Line(28, 73 + d(5), 53, 73 + m, kBlack);
  c.Line(53, 73 + m, 78, 73 + d(8), kBlack);

  if (fw.BubbleText.empty()) {
    Show(fw);
    // The picture covers the band's text: it is written again.
    if (fw.FaceWindow != 0 && !fw.BandText.empty())
      Ui(fw).DrawText(fw.FaceWindow, kFace, 0, kBandTop, fw.BandText, kBlack, FaceFont(fw));
    return;
  }
  const plat::FontDesc font = FaceFont(fw);
  const plat::WindowPlace size = Ui(fw).TextSize(font, fw.BubbleText);
  c.Rectangle(0, kBandTop, size.width, size.height + 2, kBlack, kGreen);
  // The image goes first, since the text is drawn over it and a later image would cover it.
  Show(fw);
  // StartTalking clears BubbleText, so the band's text is kept here for the redraws of the mouth
  // steps.
  fw.BandText = fw.BubbleText;
  if (fw.FaceWindow != 0) Ui(fw).DrawText(fw.FaceWindow, kFace, 0, kBandTop, fw.BubbleText, kBlack, font);
  StartTimer(fw, 2, 260);
}

void DrawBubble(FaceWin& fw) {
  if (fw.FaceWindow == 0) return;
  plat::Ui& ui = Ui(fw);
  fw.BandText.clear();
  const plat::FontDesc font = FaceFont(fw);
  const plat::WindowPlace text = ui.TextSize(font, fw.BubbleText);
  const int width = fw.BubbleText.empty() ? 315 : std::max(100, text.width);
  // The face and, below it, the band one text line high.
  const int height = kBandTop + ui.TextSize(font, kMeasureText).height + 2;
  // Place() takes the outer rectangle: a frame the window manager adds
  // anyway (most ignore a frameless window's wish) is added to the size.
  const plat::WindowPlace was = ui.Placement(fw.FaceWindow);
  const plat::WindowPlace client = ui.ClientArea(fw.FaceWindow);
  const int frameWidth = std::max(0, was.width - client.width);
  const int frameHeight = std::max(0, was.height - client.height);
  ui.Place(fw.FaceWindow, {kAside, kAside, width + frameWidth, height + frameHeight});
  ui.PlaceControl(fw.FaceWindow, kFace, 0, 0, width, height);
  fw.Canvas.Resize(width, height, kBlack);
  std::vector<plat::ShapePart> shape = {{true, 0, 0, 101, 101}};
  if (!fw.BubbleText.empty()) shape.push_back({false, 0, kBandTop, text.width, text.height + 2});
  ui.SetWindowShape(fw.FaceWindow, shape);
  // This is the place from before the shaping; reading it after the move aside would give 10000.
  ui.Place(fw.FaceWindow, {was.x, was.y, 0, 0});
  DrawHeadCircle(fw);
  if (fw.ReceivedText.find("in:") != std::string::npos) {
    DrawPatternFace(fw);
    return;
  }
  DrawFace(fw, "000000000", "000000000");
}

void TakeMessage(FaceWin& fw) {
  Ui(fw).KillTimer(fw.FaceWindow, 1);
  const size_t pw = fw.ReceivedText.find("pw:");
  // The text "hello pw:x" gives hello with a blank on both sides. Without "pw:", or with it at the
  // start, there is no band.
  fw.BubbleText = pw == std::string::npos || pw == 0 ? "" : " " + fw.ReceivedText.substr(0, pw);
  if (fw.ReceivedText.find("in:") != std::string::npos) {
    DrawHeadCircle(fw);
  } else {
    DrawBubble(fw);
  }
  StartTalking(fw);
}

void StartTalking(FaceWin& fw) {
  const auto blanks = std::count(fw.ReceivedText.begin(), fw.ReceivedText.end(), ' ');
  // Blanks plus one, less the words to trim: "one two three pw:x" has 3 blanks, so 4 less 2 leaves
  // 2 steps. Zero or less goes straight to the closing face.
  fw.MouthSteps = 1 + static_cast<std::int32_t>(blanks) - fw.Settings.TrimWords;
  if (fw.Settings.Speak == 1) SpeakText(fw, fw.BubbleText);
  // Emptied before the mouth moves: DrawFace would otherwise paint the band anew and start timer 2
  // itself.
  fw.BubbleText.clear();
  if (fw.ReceivedText.find("in:") != std::string::npos) {
    DrawPatternFace(fw);
    return;
  }
  StartTimer(fw, 2, 850);
}

void MouthStep(FaceWin& fw) {
  if (fw.MouthSteps > 0) {
    const std::string pattern = ToNineBits(fw.os.random.Between(0, 1023));
    DrawHeadCircle(fw);
    DrawFace(fw, pattern, pattern);
    --fw.MouthSteps;
    StartTimer(fw, 2, 230);
    return;
  }
  DrawHeadCircle(fw);
  DrawFace(fw, "000000000", "000001100");
  StartTimer(fw, 3, 3000);
}

void EndLoop(FaceWin& fw) {
  fw.LoopFlag = 0;
  Ui(fw).Quit();
}

std::intptr_t FaceWindowHandler(FaceWin& fw, const plat::Event& e) {
  using plat::EventKind;
  plat::Ui& ui = Ui(fw);
  switch (e.kind) {
    case EventKind::MouseDown:
      if (e.button == 1) ui.DragWindow(fw.FaceWindow);
      break;
    case EventKind::MouseUp:
      // Waits in a nested event loop, so this handler can be entered again for timers and the
      // channel meanwhile.
      if (e.button == 2) RunCharSettings(fw);
      break;
    case EventKind::DoubleClick:
      if (e.button != 2) ToggleEditBox(fw);
      break;
    case EventKind::KeyDown:
      if (e.id == 32) DrawBubble(fw);
      if (e.id == 27) EndLoop(fw);
      break;
    case EventKind::Close:
      EndLoop(fw);
      break;
    case EventKind::Private:
      if (e.msg == plat::kCharMessage) Receive(fw, e.lParam);
      break;
    case EventKind::Timer:
      if (e.id == 1) TakeMessage(fw);
      if (e.id == 2) {
        // Stopped first because MouthStep can start timer 2 again; stopping it afterwards would
        // cancel the next step.
        ui.KillTimer(fw.FaceWindow, 2);
        MouthStep(fw);
      }
      if (e.id == 3) {
        ui.KillTimer(fw.FaceWindow, 3);
        DrawBubble(fw);
        DrawFace(fw, "000000000", "000000000");
      }
      break;
    default:
      break;
  }
  return 0;
}

void StartFacewin(FaceWin& fw) {
  MakeCharSettingsDialog(fw);
  fw.FacePicture = plat::Image{};
  if (!Ui(fw).LoadImageFile(fw.ProgramFolder + kPictureFile, fw.FacePicture)) fw.FacePicture = plat::Image{};
  fw.Settings = FaceSettings{};
  fw.CharSettingsLines = {};
  const std::pair<int, const char*> captions[] = {
      {7, "Background colour"}, {8, "Font"}, {9, "Font"}, {11, "Font size"}, {13, "OK"}, {14, "Cancel"},
      {15, "Trim input by"}, {18, "Speak"}, {19, "Receive messages"}, {20, "Log"}, {21, "Hide"},
      {22, "Show on message"}, {23, "Keep on top"}};
  // These captions serve the dialog when there is no settings file: a failed read leaves the lines
  // alone.
  for (const auto& [line, text] : captions) fw.CharSettingsLines[line] = text;
  fw.EditBoxShown = 0;
}

void CreateFaceWindow(FaceWin& fw) {
  plat::Ui& ui = Ui(fw);
  // Left at 1, a later Esc would start the window anew instead of ending.
  fw.RestartFlag = 0;
  const plat::WindowPlace size = ui.TextSize(FaceFont(fw), kMeasureText);
  plat::WindowDesc d;
  d.caption = kCaption;
  d.x = kAside;
  d.y = kAside;
  d.width = std::max(1, size.width);
  d.height = std::max(1, 2 * size.height);
  d.style = plat::kStyleBorderless | (fw.Settings.KeepOnTop == 1 ? plat::kStyleTopMost : 0u);
  d.font = FaceFont(fw);
  d.controls.push_back({plat::ControlKind::Picture, kFace, "", 0, 0, d.width, d.height});
  if (fw.Settings.KeepOnTop == 1)
    d.controls.push_back({plat::ControlKind::EditMulti, kEditBox, "", 9800, 9800, 10, 10});
  fw.EditBoxShown = 0;
  fw.FaceWindow = ui.CreateWindow(d, [&fw](plat::WindowId, const plat::Event& e) { return FaceWindowHandler(fw, e); });
  // This also empties BubbleText, so the first DrawBubble shapes the window without a band.
  SpeakText(fw, kStartUpText);
  DrawBubble(fw);
  LoadCharSettings(fw);
  // Comes after the shaping, which returns the window to where it was created. A missing position
  // line counts as 0.
  ui.Place(fw.FaceWindow, {LineNumber(fw.CharSettingsLines[1]), LineNumber(fw.CharSettingsLines[2]), 0, 0});
  fw.Settings.Speak = LineNumber(fw.CharSettingsLines[18]);
}

void CloseFaceWindow(FaceWin& fw) {
  if (fw.FaceWindow != 0 && Ui(fw).WindowExists(fw.FaceWindow)) Ui(fw).DestroyWindow(fw.FaceWindow);
  // Zero makes Show and StartTimer do nothing until a new window exists.
  fw.FaceWindow = 0;
}

void RunFacewin(FaceWin& fw) {
  StartFacewin(fw);
  do {
    CreateFaceWindow(fw);
    fw.LoopFlag = 1;
    while (fw.LoopFlag == 1) Ui(fw).Run();
    CloseFaceWindow(fw);
  } while (fw.RestartFlag == 1);
}

}  // namespace facewin
