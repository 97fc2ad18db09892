// The main window in its two shapes: the full display (a resizable window with
// output, input and scroll boxes, three buttons and a status bar) and the
// small display (a 280 x 140 panel). Building it, placing its controls and
// giving it the fonts and colours of system cell 816.
#include <algorithm>

#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kFontsColoursCell = 816;
constexpr int kFullHeight = 600;
constexpr int kSmallWidth = 280;
constexpr int kSmallHeight = 140;
constexpr int kStatusBarHeight = 20;

int32_t Grey(int32_t level) {
  level = std::clamp<int32_t>(level, 0, 255);
  return level + 256 * level + 65536 * level;
}

int32_t Green(int32_t level) { return 256 * std::clamp<int32_t>(level, 0, 255); }

constexpr int32_t kGreen = 256 * 255;
constexpr int32_t kBlack = 0;

bool SmallDisplay(Mind& ai) { return ai.shell.SmallDisplay == 1; }

void Blit(plat::Image& canvas, const plat::Image& picture, int x0, int y0) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) canvas.Set(x0 + x, y0 + y, picture.At(x, y));
}

// The window's own surface: its background colour, and in the small display
// the background picture and the lamp row over it.
void PaintCanvas(Mind& ai) {
  Shell& sh = ai.shell;
  if (!ControlReady(ai, sh.AiWin, aiwin::kCanvas)) return;
  plat::WindowPlace place = ai.os.ui.ControlPlace(sh.AiWin, aiwin::kCanvas);
  plat::Image canvas;
  canvas.Resize(place.width, place.height, ColourRgb(sh.AiWinBackColour));
  if (SmallDisplay(ai)) Blit(canvas, sh.SkinPicture, 0, 0);
  ai.os.ui.SetImage(sh.AiWin, aiwin::kCanvas, canvas);
  LampsGrey(ai);
}

void SetBoxColours(Mind& ai, std::initializer_list<int> ids, int32_t text, int32_t background) {
  for (int id : ids) {
    if (ControlReady(ai, ai.shell.AiWin, id))
      ai.os.ui.SetColours(ai.shell.AiWin, id, ColourRgb(text), ColourRgb(background));
  }
}

void SetBoxFonts(Mind& ai, plat::WindowId w, std::initializer_list<int> ids, const plat::FontDesc& font) {
  for (int id : ids) {
    if (ControlReady(ai, w, id)) ai.os.ui.SetFont(w, id, font);
  }
}

// A font of the cell's face, size and weight; an empty face or size 0 leaves
// the toolkit's own.
plat::FontDesc CellFont(const std::string& face, int32_t size, int32_t weight) {
  plat::FontDesc font;
  if (!face.empty()) font.name = face;
  if (size > 0) font.size = size;
  font.bold = weight >= 600;
  return font;
}

std::vector<plat::ControlDesc> FullControls(int width) {
  using plat::ControlKind;
  return {
      {ControlKind::Picture, aiwin::kCanvas, "", 0, 0, width, kFullHeight},
      {ControlKind::EditMulti, aiwin::kOutputBox, "", 25, 72, width - 33, 42},
      {ControlKind::EditMulti, aiwin::kInputBox, "", 25, 114, width - 33, 41},
      {ControlKind::Button, aiwin::kButtonB, "B", 1, 95, 24, 22},
      {ControlKind::Button, aiwin::kButtonS, "S", 1, 117, 24, 22},
      {ControlKind::Button, aiwin::kButtonOK, "OK", 1, 139, 24, 22},
      {ControlKind::StatusBar, aiwin::kStatusBar, "Status...", 0, kFullHeight - kStatusBarHeight, width,
       kStatusBarHeight},
      {ControlKind::RichEdit, aiwin::kScrollBox, "output box", 27, 10, width - 40, 60, plat::kStyleScrollBars},
  };
}

std::vector<plat::ControlDesc> SmallControls(Mind& ai) {
  using plat::ControlKind;
  return {
      {ControlKind::Picture, aiwin::kCanvas, "", 0, 0, kSmallWidth, kSmallHeight},
      {ControlKind::EditMulti, aiwin::kOutputBox, "", 102, 32, 174, 81, plat::kStyleScrollBars},
      {ControlKind::EditMulti, aiwin::kInputBox, "", 7, 115, 245, 21},
      {ControlKind::Button, aiwin::kButtonB, "B", 7, 101, 29, 13},
      {ControlKind::Button, aiwin::kButtonS, "S", 39, 101, 29, 13},
      {ControlKind::Button, aiwin::kButtonOK, "OK", 71, 101, 29, 13},
      {ControlKind::Button, aiwin::kButtonX, "X", 260, 2, 17, 9},
      {ControlKind::Button, aiwin::kButtonMinimise, "-", 241, 2, 17, 9},
      {ControlKind::PictureButton, aiwin::kPictureButton, common::StartPath(ai.StartFolder, "image\\img07.bmp"),
       253, 115, 24, 22},
  };
}

// Reads the main window's client area into WinX, WinY (0), WinWidth, WinHeight.
void MeasureClient(Mind& ai) {
  Shell& sh = ai.shell;
  plat::WindowPlace client = ai.os.ui.ClientArea(sh.AiWin);
  sh.WinX = 0;
  sh.WinY = 0;
  sh.WinWidth = client.width;
  sh.WinHeight = client.height;
}

}  // namespace

void DrawOnAiWin(Mind& ai, const plat::Image& picture, int x, int y) {
  Shell& sh = ai.shell;
  if (!ControlReady(ai, sh.AiWin, aiwin::kCanvas)) return;
  plat::Image canvas = ai.os.ui.GetImage(sh.AiWin, aiwin::kCanvas);
  Blit(canvas, picture, x, y);
  ai.os.ui.SetImage(sh.AiWin, aiwin::kCanvas, canvas);
}

void OpenAiWin(Mind& ai) {
  Shell& sh = ai.shell;
  plat::WindowDesc desc;
  desc.caption = sh.AiName + " - " + sh.VersionLabel;
  sh.WinWidth = std::max<int32_t>(std::min(sh.WinWidth, sh.AiWinMaxWidth), 300);
  sh.WinX = std::max<int32_t>(sh.WinX, 0);
  sh.WinY = std::max<int32_t>(sh.WinY, 0);
  if (sh.FullLog == 1) {
    ai.log.LogText[4] = "program START... b4 start Ai timer... 4a ...";
    LogToFile(ai);
  }
  desc.x = sh.WinX;
  desc.y = sh.WinY;
  // A line scrolled before the window is placed reads its client area into
  // WinX..WinHeight: the place asked for is kept apart.
  const plat::WindowPlace place{sh.WinX, sh.WinY, sh.WinWidth, kFullHeight};
  if (!SmallDisplay(ai)) {
    desc.width = sh.WinWidth;
    desc.height = kFullHeight;
    desc.controls = FullControls(sh.WinWidth);
  } else {
    desc.width = kSmallWidth;
    desc.height = kSmallHeight;
    desc.style = plat::kStyleBorderless | plat::kStyleNoResize;
    desc.controls = SmallControls(ai);
  }
  // Without a tray the tray menu opens with a right click on the window:
  // anywhere on it, its boxes and buttons too.
  if (!ai.os.ui.HasTray()) desc.style |= plat::kStyleRightClickEverywhere;
  sh.AiWin = ai.os.ui.CreateWindow(
      desc, [&ai](plat::WindowId w, const plat::Event& e) { return AiWinHandler(ai, w, e); });
  WorkerLinesGoTo(ai, sh.AiWin);
  // Other programs reach this window by its title; say so when they can't.
  const std::string problem = ai.os.channel.ListenProblem(desc.caption);
  if (!problem.empty())
    Scrole(ai, common::Cut("WIN:        window messages can't reach this Ai: " + problem, common::kScrollLineMax));
  // The place and size read at shutdown are the outer rectangle's: the full
  // display gets them back as such.
  if (!SmallDisplay(ai)) ai.os.ui.Place(sh.AiWin, place);
  PaintCanvas(ai);
  if (sh.AiWinHidden != 1) ai.os.ui.Focus(sh.AiWin, aiwin::kInputBox);
}

void LayoutAiWin(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.AiWin == 0 || !ai.os.ui.WindowExists(sh.AiWin) || SmallDisplay(ai)) return;
  plat::Ui& ui = ai.os.ui;
  MeasureClient(ai);
  const int w = sh.WinWidth;
  const int clientHeight = sh.WinHeight;
  const int h = clientHeight - kStatusBarHeight;
  const bool tall = h > 230;
  auto place = [&](int id, int x, int y, int width, int height) {
    if (ui.ControlExists(sh.AiWin, id)) ui.PlaceControl(sh.AiWin, id, x, y, width, height);
  };
  place(aiwin::kCanvas, 0, 0, w, clientHeight);
  if (tall) {
    place(aiwin::kOutputBox, 26, h - 125, w - 26, 84);
    place(aiwin::kScrollBox, 26, 20, w - 26, h - 145);
  } else {
    place(aiwin::kOutputBox, 26, h - 83, w - 26, 42);
    place(aiwin::kScrollBox, 26, 20, w - 26, h - 103);
  }
  place(aiwin::kInputBox, 26, h - 41, w - 26, 42);
  place(aiwin::kButtonOK, 1, h - 22, 24, 22);
  place(aiwin::kButtonS, 1, h - 44, 24, 22);
  place(aiwin::kButtonB, 1, h - 66, 24, 22);
  MeasureClient(ai);
  for (auto [id, text] : {std::pair{aiwin::kButtonB, "B"}, {aiwin::kButtonS, "S"}, {aiwin::kButtonOK, "OK"}})
    if (ui.ControlExists(sh.AiWin, id)) ui.SetText(sh.AiWin, id, text);
  ai.log.PendingNotice = "";
  if (ui.ControlExists(sh.AiWin, aiwin::kInputBox)) ui.SetText(sh.AiWin, aiwin::kInputBox, "");
  PaintCanvas(ai);
  RedrawStrip(ai);
}

void SetFontsColours(Mind& ai) {
  Shell& sh = ai.shell;
  const CellRecord cell = ReadCellCopy(ai, kFontsColoursCell);
  if (!SmallDisplay(ai)) {
    sh.FontName = cell.Translation12.Str();
    const plat::FontDesc font = CellFont(sh.FontName, cell.Translation1, cell.Translation2);
    SetBoxFonts(ai, sh.AiWin, {aiwin::kOutputBox, aiwin::kInputBox, aiwin::kScrollBox}, font);
    const int32_t grey = Grey(cell.Translation3);
    sh.AiWinBackColour = grey;
    sh.TextColour = Green(cell.Translation4 - 55);
    SetBoxColours(ai, {aiwin::kOutputBox, aiwin::kInputBox, aiwin::kScrollBox}, Green(cell.Translation4),
                  grey);
  } else {
    const plat::FontDesc font = CellFont("Courier New", 8, 300);
    SetBoxFonts(ai, sh.AiWin, {aiwin::kOutputBox, aiwin::kInputBox, aiwin::kScrollBox}, font);
    const int32_t box = cell.Translation8.Empty() ? kGreen : ParseColour(cell.Translation8);
    const int32_t background = cell.Translation10.Empty() ? kBlack : ParseColour(cell.Translation10);
    sh.AiWinBackColour = background;
    sh.TextColour = box;
    SetBoxColours(ai, {aiwin::kOutputBox, aiwin::kInputBox, aiwin::kScrollBox}, box, background);
  }
  PaintCanvas(ai);
}

void AiWinColours(Mind& ai) {
  Shell& sh = ai.shell;
  // Green on black unless the cell says otherwise; the boxes too, so that an
  // empty field 8 does not leave black text on the black background.
  int32_t text = kGreen, box = kGreen, background = kBlack;
  const CellRecord cell = ReadCellCopy(ai, kFontsColoursCell);
  if (!cell.Translation7.Empty()) text = ParseColour(cell.Translation7);
  if (!cell.Translation8.Empty()) box = ParseColour(cell.Translation8);
  if (!cell.Translation10.Empty()) background = ParseColour(cell.Translation10);
  sh.TextColour = text;
  sh.AiWinBackColour = background;
  SetBoxColours(ai, {aiwin::kOutputBox, aiwin::kInputBox}, box, background);
  SetBoxColours(ai, {aiwin::kScrollBox}, text, background);
  PaintCanvas(ai);
}

void NNWinFontsColours(Mind& ai) {
  Shell& sh = ai.shell;
  const CellRecord cell = ReadCellCopy(ai, kFontsColoursCell);
  sh.FontName = cell.Translation12.Str();
  const plat::WindowId w = ai.cells.NNWin;
  SetBoxFonts(ai, w, {1, 2, 16}, CellFont(sh.FontName, 6, 10));
  for (int id : {1, 2, 16}) {
    if (ControlReady(ai, w, id)) ai.os.ui.SetColours(w, id, plat::MakeRgb(0, 200, 0), plat::MakeRgb(0, 0, 0));
  }
}

