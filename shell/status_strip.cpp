// The status strip along the top of the main window, and the tooltips popup
// that names the unlabelled lamps and zones of the small display.
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/shell.h"

namespace {

const plat::Rgb kBlack = plat::MakeRgb(0, 0, 0);
const plat::Rgb kRed = plat::MakeRgb(255, 0, 0);
const plat::Rgb kLampOff = plat::MakeRgb(41, 57, 41);
const plat::Rgb kLampLit = plat::MakeRgb(0, 255, 0);
const plat::Rgb kStripLine = plat::MakeRgb(24, 33, 24);
const plat::Rgb kTooltipBack = plat::MakeRgb(255, 255, 225);

// The lamps the strip drives.
constexpr int kLampInternet = 90;
constexpr int kLampMessage = 110;
constexpr int kLampDownload = 140;
constexpr int kLampTimer = 230;

// The popup's one line of text.
constexpr int kTooltipLine = 1;

const char* const kTimerText = "Timer  ";

void LineOnAiWin(Mind& ai, int x0, int y0, int x1, int y1, plat::Rgb colour) {
  Shell& sh = ai.shell;
  if (!ControlReady(ai, sh.AiWin, aiwin::kCanvas)) return;
  plat::Image canvas = ai.os.ui.GetImage(sh.AiWin, aiwin::kCanvas);
  canvas.Line(x0, y0, x1, y1, colour);
  ai.os.ui.SetImage(sh.AiWin, aiwin::kCanvas, canvas);
}

void SmallStrip(Mind& ai) {
  Shell& sh = ai.shell;
  if (ai.log.StatusOutputLine.empty()) return;
  PrintOnAiWin(ai, 6, 15, std::string(40, ' '), sh.TextColour);
  PrintOnAiWin(ai, 9, 14, ai.log.StatusOutputLine, sh.TextColour);
  DrawOnAiWin(ai, sh.SkinTenPicture, 270, 10);
  LineOnAiWin(ai, 6, 14, 272, 14, kStripLine);
}

void FullStrip(Mind& ai) {
  Shell& sh = ai.shell;
  const int32_t colour = ai.engine.MoodLampColour != 0 ? ai.engine.MoodLampColour : sh.TextColour;
  ReadClientArea(ai, sh.AiWin);
  sh.PassX = 5;
  if (sh.RQSlider[9] == 1) {
    if (sh.RQSlider[5] == 1) PrintOnAiWin(ai, 0, 0, std::string(5, ' '), colour);
    sh.PassX = 27;
  }
  PrintOnAiWin(ai, sh.PassX, 0, sh.TimerBlinkText + " ", colour);
  BusyColour(ai);
}

// Swaps the strip text and blinks the small display's lamps with it.
void Blink(Mind& ai) {
  Shell& sh = ai.shell;
  const bool small = sh.SmallDisplay == 1;
  const bool connected = ai.os.ui.InternetConnected();
  if (sh.TimerBlinkText == kTimerText) {
    sh.TimerBlinkText = ai.engine.MoodLampText;
    if (!small) return;
    DrawLamp(ai, kLampTimer, kLampOff);
    DrawLamp(ai, kLampMessage, kLampOff);
    DrawLamp(ai, kLampDownload, kLampOff);
    if (connected && sh.InternetLinkOn == 0) {
      DrawLamp(ai, kLampInternet, kLampLit, kRed);
    } else {
      DrawLamp(ai, kLampInternet, kLampOff);
    }
    return;
  }
  sh.TimerBlinkText = kTimerText;
  if (!small) return;
  DrawLamp(ai, kLampTimer, kLampLit);
  if (ai.kw.DownloadState != 0) DrawLamp(ai, kLampDownload, kLampLit);
  if (connected) DrawLamp(ai, kLampInternet, kLampLit, sh.InternetLinkOn == 1 ? kBlack : kRed);
}

// The tooltips of the lamp zones, from x 90 on, one every 10 pixels.
constexpr const char* kLampTexts[] = {
    "Internet connection state",
    "Settings updated small display used ",
    "Checking for a text message  ",
    "Create web page   ",
    "Put in input activated",
    "Deep scan & download file  ",
    "Auto Ai output ",
    "Confused output  ",
    "RAS output   ",
    "Neural network output ",
    "Keyword and pattern output  ",
    "Expected in input ",
    "TF output  ",
    "WSB output   ",
    "Main Ai timer ",
};

bool Between(int v, int low, int high) { return v >= low && v <= high; }

// The text of the strip row's zone at x; "" between the zones.
std::string StripZoneText(Mind& ai, int x) {
  const Shell& sh = ai.shell;
  if (Between(x, 8, 17)) return sh.AiName + " - " + sh.VersionLabel + "  ";
  if (Between(x, 21, 79)) return "Mood clue created using RQW    ";
  // The lamp zones: 90 to 99, then 101 to 109, 111 to 119 ... 231 to 239.
  if (x < 90 || x > 239) return "";
  const int zone = (x - 90) / 10;
  if (zone > 0 && x % 10 == 0) return "";
  return kLampTexts[zone];
}

bool TooltipsUp(Mind& ai) {
  const plat::WindowId w = ai.shell.TooltipsWin;
  return w != 0 && ai.os.ui.WindowExists(w);
}

void ShowTooltip(Mind& ai, int x, int y) {
  Shell& sh = ai.shell;
  if (sh.TooltipText.empty()) {
    if (TooltipsUp(ai)) ai.os.ui.Show(sh.TooltipsWin, plat::ShowMode::Hide);
    FocusInputBox(ai);
    return;
  }
  if (!TooltipsUp(ai)) return;
  ai.os.ui.Show(sh.TooltipsWin, plat::ShowMode::Normal);
  ReadAiWinRect(ai);
  const int width = 6 * static_cast<int>(sh.TooltipText.size());
  ai.os.ui.Place(sh.TooltipsWin, {x + sh.RectLeft + 3, y + sh.RectTop - 23, width, 19});
  ai.os.ui.PlaceControl(sh.TooltipsWin, kTooltipLine, 2, 0, width, 19);
  ai.os.ui.SetText(sh.TooltipsWin, kTooltipLine, sh.TooltipText + "  ");
}

}  // namespace

void PrintOnAiWin(Mind& ai, int x, int y, const std::string& text, int32_t colour) {
  Shell& sh = ai.shell;
  if (!ControlReady(ai, sh.AiWin, aiwin::kCanvas)) return;
  plat::FontDesc font;
  if (!sh.FontName.empty()) font.name = sh.FontName;
  // Text on the main window covers what was drawn under it before.
  ai.os.ui.DrawText(sh.AiWin, aiwin::kCanvas, x, y, text, ColourRgb(colour), font, ColourRgb(sh.AiWinBackColour));
}

void RedrawStrip(Mind& ai) {
  Shell& sh = ai.shell;
  // Nothing to show again before the first strip: its place (PassX) is set
  // by it, and a text put at 0 would stand out from under it.
  if (sh.SmallDisplay == 1 || ai.log.Pass == 0 || sh.PassX == 0) return;
  // The strip shows the text from before the last swap.
  const std::string shown = sh.TimerBlinkText == kTimerText ? ai.engine.MoodLampText : std::string(kTimerText);
  const int32_t colour = ai.engine.MoodLampColour != 0 ? ai.engine.MoodLampColour : sh.TextColour;
  PrintOnAiWin(ai, sh.PassX, 0, shown + " ", colour);
  PrintPassCounter(ai);
}

void StatusStrip(Mind& ai) {
  if (ai.shell.SmallDisplay == 1) {
    SmallStrip(ai);
  } else {
    FullStrip(ai);
  }
  Blink(ai);
}

void TooltipsWindow(Mind& ai) {
  Shell& sh = ai.shell;
  plat::WindowDesc desc;
  desc.caption = "Tooltips";
  desc.x = sh.WinX;
  desc.y = sh.WinY;
  desc.width = 100;
  desc.height = 100;
  desc.style = plat::kStyleBorderless | plat::kStyleToolWindow;
  desc.visible = false;
  desc.controls = {{plat::ControlKind::Label, kTooltipLine, "", 2, 0, 98, 19}};
  sh.TooltipsWin = ai.os.ui.CreateWindow(
      desc, [&ai](plat::WindowId w, const plat::Event& e) { return TooltipsHandler(ai, w, e); });
  ai.os.ui.SetColours(sh.TooltipsWin, kTooltipLine, kBlack, kTooltipBack);
  ai.os.ui.Show(sh.TooltipsWin, plat::ShowMode::Hide);
}

std::intptr_t TooltipsHandler(Mind& ai, plat::WindowId w, const plat::Event& e) {
  if (e.kind == plat::EventKind::Close) {
    ai.os.ui.DestroyWindow(w);
    if (ai.shell.TooltipsWin == w) ai.shell.TooltipsWin = 0;
  }
  // The popup has no caption bar: a left press anywhere drags it.
  if (e.kind == plat::EventKind::MouseDown && e.button == 1) ai.os.ui.DragWindow(w);
  return 0;
}

void TooltipStep(Mind& ai, int x, int y, bool fromClick) {
  Shell& sh = ai.shell;
  if (!fromClick) {
    if (!Between(x, 3, 277) || !Between(y, 2, 139)) return;
    sh.TooltipShown = 1;
    sh.TooltipText.clear();
    if (x >= 251 && y >= 121) sh.TooltipText = "Extra Button entry 28 TF ";
    if (Between(x, 3, 97) && Between(y, 33, 100)) {
      if (y >= 43) {
        // The stats zone: the counters' report, and the popup stays as it was.
        if (sh.StatsOn == 1) CountersReport(ai);
        return;
      }
      if (sh.RQSlider[9] == 1 && Between(y, 33, 36)) sh.TooltipText = "Digital analogue A1 ";
      if (sh.RQSlider[9] == 1 && Between(y, 38, 41)) sh.TooltipText = "Digital analogue A2 ";
    }
  }
  if (Between(y, 2, 9) && sh.TooltipText.empty()) sh.TooltipText = StripZoneText(ai, x);
  ShowTooltip(ai, x, y);
}
