// The stats picture: the process counters as a bar graph drawn over the image
// window's picture, one green column per counter on a red base line, and the
// blank picture that clears it.
#include <algorithm>

#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/shell.h"

namespace {

const plat::Rgb kBar = plat::MakeRgb(0, 255, 0);
const plat::Rgb kBase = plat::MakeRgb(255, 0, 0);

// Frees the image window's picture and loads the blank one; a missing file
// leaves no picture.
void LoadBlankPicture(Mind& ai) {
  plat::Image& picture = ai.senses.ImageWinPicture;
  picture = plat::Image{};
  ai.os.ui.LoadImageFile(common::StartPath(ai.StartFolder, "image\\cls.jpg"), picture);
}

}  // namespace

void ShowStats(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.SmallDisplay != 1 && sh.ImageWindowShown != 1) return;
  if (sh.SmallDisplay == 1) return;
  if (!ai.os.ui.OnGuiThread()) {
    // Drawing reads the picture and the window first: a worker leaves it
    // to the main window.
    ai.os.ui.Post(sh.AiWin, plat::Event{.kind = plat::EventKind::Private, .msg = aiwin::kStatsMessage});
    return;
  }
  const plat::WindowId w = ai.senses.ImageWin;
  if (!ReadClientArea(ai, w) || !ControlReady(ai, w, kImageWinCanvas)) return;
  const int width = sh.WinWidth;
  const int height = sh.WinHeight;
  plat::Image canvas = ai.os.ui.GetImage(w, kImageWinCanvas);
  if (canvas.width == 0) canvas.Resize(width, height);
  // Counter x stands at column x; columns past the window's edge are clipped.
  for (int x = 1; x < static_cast<int>(sh.ProcessCounters.size()); ++x) {
    const int value = std::clamp<int32_t>(sh.ProcessCounters[x], 0, height);
    canvas.Line(x, height - 2, x, height - 2 - value, kBar);
  }
  canvas.Line(1, height - 1, width - 1, height - 1, kBase);
  ai.os.ui.SetImage(w, kImageWinCanvas, canvas);
}

void ClearStatsPicture(Mind& ai, int32_t mode) {
  Senses& se = ai.senses;
  if (mode <= 0 && ai.shell.SmallDisplay == 1) return;
  LoadBlankPicture(ai);
  // Measured on the image window in both modes: the DX screen takes its size.
  ReadClientArea(ai, se.ImageWin);
  if (mode > 0) {
    // The DX window shows its screen: the blank goes there, under what is
    // drawn next, or the next present would bring the old picture back.
    if (se.DXScreen.width > 0 && se.ImageWinPicture.width > 0)
      se.DXScreen.DrawScaled(se.ImageWinPicture, 0, 0, ai.shell.WinWidth, ai.shell.WinHeight);
    return;
  }
  DrawPictureStretched(ai, se.ImageWin, kImageWinCanvas, se.ImageWinPicture, 0, 0, ai.shell.WinWidth,
                       ai.shell.WinHeight);
}
