// The image window: a child of the User Window that shows a picture. It is
// placed from cell 948 and shown only in the full display with the "Image
// window" setting on; the small display draws its background picture instead.
#include "log/log.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/shell.h"

namespace {

constexpr int32_t kImagePlaceCell = 948;
constexpr int kImageWidth = 310;
constexpr int kImageHeight = 230;

bool WindowUp(Mind& ai, plat::WindowId w) { return w != 0 && ai.os.ui.WindowExists(w); }

}  // namespace

bool ReadClientArea(Mind& ai, plat::WindowId w) {
  if (!WindowUp(ai, w)) return false;
  Shell& sh = ai.shell;
  const plat::WindowPlace client = ai.os.ui.ClientArea(w);
  sh.WinX = 0;
  sh.WinY = 0;
  sh.WinWidth = client.width;
  sh.WinHeight = client.height;
  return true;
}

void RedrawImageWindow(Mind& ai) {
  Senses& se = ai.senses;
  if (!ReadClientArea(ai, se.ImageWin)) return;
  DrawPictureStretched(ai, se.ImageWin, kImageWinCanvas, se.ImageWinPicture, 0, 0, ai.shell.WinWidth,
                       ai.shell.WinHeight);
}

void PlaceImageWindow(Mind& ai) {
  Shell& sh = ai.shell;
  Senses& se = ai.senses;
  const bool up = WindowUp(ai, se.ImageWin);
  if (sh.SmallDisplay != 1 && sh.ImageWindowOn == 1) {
    const CellRecord place = ReadCellCopy(ai, kImagePlaceCell);
    if (up) {
      ai.os.ui.Place(se.ImageWin, {place.Translation1, place.Translation2, kImageWidth, kImageHeight});
      ai.os.ui.Show(se.ImageWin, plat::ShowMode::Restore);
    }
    RedrawImageWindow(ai);
  } else if (up) {
    ai.os.ui.Show(se.ImageWin, plat::ShowMode::Hide);
  }
  if (sh.SmallDisplay != 1) return;
  DrawOnAiWin(ai, sh.SkinPicture, 0, 0);
  LampsGrey(ai);
}
