// The pixel buffer, the DX window with its pixel screen, the image window's
// events and the load-and-scan with its worker.
#include <cstdint>
#include <string>
#include <system_error>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/date_text.h"
#include "senses/senses.h"

namespace {

constexpr std::int32_t kDXPlaceCell = 947;
constexpr std::int32_t kImageRowCell = 936;
const char* const kILSCaller = "ILSControl";

bool DXOn(const Mind& ai) { return ai.shell.RQSlider[5] == 1; }

// A picture name of the load-and-scan: one without ":" (and not absolute) is
// taken in the start folder's "image" folder.
std::string ImagePath(const Mind& ai, const std::string& name) {
  if ((!name.empty() && name[0] == '/') || name.find(':') != std::string::npos) return name;
  return common::StartPath(ai.StartFolder, "image\\" + name);
}

std::string TimeOfDay(Mind& ai) { return plat::TimeText(ai.os.clock.Now()); }

// The worker's copy of the image window's picture, from the first row on.
void SetUpImageVariable(Mind& ai, const plat::Image& window, int firstRow) {
  for (int x = 1; x <= 320; ++x)
    for (int y = firstRow; y <= 240; ++y) {
      const bool inside = x < window.width && y < window.height;
      SetBufferPixel(ai, x, y, inside ? ColourOfRgb(window.At(x, y)) : kInvalidColour);
    }
}

// The image window to tell is the GUI thread's copy, made as it starts the
// worker.
void ImageLoadScanThread(Mind& ai, const plat::Image& window, int firstRow, std::int32_t cell,
                         plat::WindowId imageWin) {
  SetUpImageVariable(ai, window, firstRow);
  if (cell > 1) {
    ScroleFromWorker(ai, "TRD:        ImageLoadScan thread stop: " + TimeOfDay(ai) + ", activating cell: " +
                             common::NumText(cell));
    plat::Event e;
    e.kind = plat::EventKind::Private;
    e.msg = kImageScanDoneMessage;
    e.wParam = cell;
    ai.os.ui.Post(imageWin, e);
  } else {
    ScroleFromWorker(ai, "TRD:        ImageLoadScan thread stop: " + TimeOfDay(ai));
  }
}

// Draws a loaded picture into the DX screen, scaled to the mode's size.
void DrawIntoScreen(Mind& ai, const plat::Image& picture) {
  Senses& se = ai.senses;
  if (se.DXScreen.width == 0 || picture.width <= 0 || picture.height <= 0) return;
  se.DXScreen.DrawScaled(picture, 0, 0, DXWidth(ai), DXHeight(ai));
}

// Every DXStep-th pixel between the DX screen and the buffer, then present;
// only while the DX window setting is on.
void CopyStepwise(Mind& ai, bool toBuffer) {
  if (!DXOn(ai)) return;
  WaitForImageWorker(ai);
  const int step = ai.senses.DXStep > 0 ? ai.senses.DXStep : 1;
  for (int x = 1; x <= DXWidth(ai); x += step)
    for (int y = 1; y <= DXHeight(ai); y += step) {
      if (toBuffer)
        SetBufferPixel(ai, x, y, ScreenPixel(ai, x, y));
      else
        SetScreenPixel(ai, x, y, BufferPixel(ai, x, y));
    }
  PresentDXScreen(ai);
}

}  // namespace

std::int32_t ColourOfRgb(plat::Rgb c) {
  return static_cast<std::int32_t>(((c & 255) << 16) | (c & 0xFF00) | ((c >> 16) & 255));
}

plat::Rgb RgbOfColour(std::int32_t colour) { return ColourRgb(colour); }

std::int32_t BufferPixel(const Mind& ai, int x, int y) {
  if (x < 0 || y < 0 || x >= kPixelBufferWidth || y >= kPixelBufferHeight) return 0;
  return ai.senses.PixelBuffer[static_cast<size_t>(y) * kPixelBufferWidth + static_cast<size_t>(x)];
}

void SetBufferPixel(Mind& ai, int x, int y, std::int32_t colour) {
  if (x < 0 || y < 0 || x >= kPixelBufferWidth || y >= kPixelBufferHeight) return;
  ai.senses.PixelBuffer[static_cast<size_t>(y) * kPixelBufferWidth + static_cast<size_t>(x)] = colour;
}

std::int32_t ScreenPixel(const Mind& ai, int x, int y) {
  const plat::Image& s = ai.senses.DXScreen;
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return ColourOfRgb(s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)]);
}

void SetScreenPixel(Mind& ai, int x, int y, std::int32_t colour) {
  plat::Image& s = ai.senses.DXScreen;
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  s.pixels[static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)] = RgbOfColour(colour);
}

std::int32_t PresentDXScreen(Mind& ai) {
  Senses& se = ai.senses;
  if (se.DXScreen.width == 0 || se.DXWin == 0 || !ai.os.ui.ControlExists(se.DXWin, kImageWinCanvas)) return 0;
  ai.os.ui.SetImage(se.DXWin, kImageWinCanvas, se.DXScreen);
  const std::int64_t now = ai.os.clock.Ticks();
  if (se.DXFrameSecond < 0 || now - se.DXFrameSecond >= 1000) {
    se.DXFrameSecond = now;
    se.DXFramesLast = se.DXFrames;
    se.DXFrames = 0;
  }
  ++se.DXFrames;
  return se.DXFramesLast;
}

std::optional<plat::Image> WindowPicture(Mind& ai, plat::WindowId w) {
  if (w == 0 || !ai.os.ui.WindowExists(w)) return std::nullopt;
  const int id = w == ai.senses.UserWin ? kUserWinSurface : kImageWinCanvas;
  if (!ai.os.ui.ControlExists(w, id)) return std::nullopt;
  return ai.os.ui.GetImage(w, id);
}

std::int32_t PicturePixel(const std::optional<plat::Image>& picture, int x, int y) {
  if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height) return kInvalidColour;
  return ColourOfRgb(picture->At(x, y));
}

int DXWidth(const Mind& ai) { return ai.senses.DXLarge == 1 ? 640 : 320; }
int DXHeight(const Mind& ai) { return ai.senses.DXLarge == 1 ? 480 : 240; }

void OpenDXWindow(Mind& ai) {
  Senses& se = ai.senses;
  WaitForImageWorker(ai);
  for (int y = 1; y <= 480; ++y)
    for (int x = 1; x <= 640; ++x) SetBufferPixel(ai, x, y, 0);
  const std::string caption = ai.shell.AiName + " - " + "DX Window";
  ReadCellOrEmpty(ai, kDXPlaceCell);
  const CellRecord& r = ai.bd.NNExpandedFields;
  se.DXStep = r.Translation4 > 0 && r.Translation4 < 11 ? r.Translation4 : 1;
  se.DXLarge = r.Translation3 == 1 ? 1 : 0;
  plat::WindowDesc d;
  d.caption = caption;
  d.parent = se.UserWin;
  d.x = r.Translation1;
  d.y = r.Translation2;
  d.width = DXWidth(ai);
  d.height = DXHeight(ai);
  d.style = plat::kStyleBorderless;
  d.controls.push_back({plat::ControlKind::Picture, kImageWinCanvas, "", 0, 0, d.width, d.height});
  se.DXWin = ai.os.ui.CreateWindow(d, [&ai](plat::WindowId w, const plat::Event& e) { return DXWindowHandler(ai, w, e); });
  if (se.DXWin == 0) {
    ShowMessage(ai, "Can't create DirectX window", "Error");
    return;
  }
  // The back picture is one pixel larger each way, so that every 1-based
  // position of the picture lies inside it.
  se.DXScreen.Resize(d.width + 1, d.height + 1, 0);
  se.DXWindowUp = 1;
  PresentDXScreen(ai);
}

void ReleaseDXScreen(Mind& ai) { ai.senses.DXScreen = plat::Image{}; }

std::intptr_t DXWindowHandler(Mind& ai, plat::WindowId w, const plat::Event& e) {
  if (e.kind != plat::EventKind::Close) return 0;
  Senses& se = ai.senses;
  ReleaseDXScreen(ai);
  if (ai.os.ui.WindowExists(w)) ai.os.ui.DestroyWindow(w);
  if (se.DXWin == w) se.DXWin = 0;
  se.DXWindowUp = 0;
  ai.shell.RQSlider[5] = 0;
  return 0;
}

void DXWindowToBuffer(Mind& ai) { CopyStepwise(ai, true); }

void ImageShow(Mind& ai) { CopyStepwise(ai, false); }

std::intptr_t ImageWinHandler(Mind& ai, plat::WindowId w, const plat::Event& e) {
  Senses& se = ai.senses;
  switch (e.kind) {
    case plat::EventKind::MouseMove:
    case plat::EventKind::MouseDown: se.ImageWinMouseX = e.x; se.ImageWinMouseY = e.y; break;
    case plat::EventKind::MouseUp:
      se.ImageWinMouseX = e.x;
      se.ImageWinMouseY = e.y;
      if (e.button == 2) {
        ai.cells.VisionScanRows = 2;
        NNEVisionScan(ai);
      } else if (e.button == 1) {
        ImageColourAtMouse(ai);
      }
      break;
    case plat::EventKind::Close: ai.os.ui.Show(w, plat::ShowMode::Hide); break;
    case plat::EventKind::Private:
      // A shutdown takes no more activations.
      if (e.msg == kImageScanDoneMessage && ai.shell.ShuttingDown == 0) {
        WaitForImageWorker(ai);
        NNActivateCell(ai, static_cast<std::int32_t>(e.wParam), kILSCaller);
      }
      break;
    default: break;
  }
  return 0;
}

void WaitForImageWorker(Mind& ai) {
  Senses& se = ai.senses;
  if (!se.ImageWorker.joinable() || se.ImageWorker.get_id() == std::this_thread::get_id()) return;
  while (!se.ImageWorkerEnded) ai.os.ui.WaitEvents(20);
  // A posted activation run by the wait may have joined it already.
  if (se.ImageWorker.joinable()) se.ImageWorker.join();
}

bool LoadPictureOrSay(Mind& ai, const std::string& path, plat::Image& out) {
  out = plat::Image{};
  if (ai.os.ui.LoadImageFile(path, out) && out.width > 0 && out.height > 0) return true;
  out = plat::Image{};
  const std::string line = "IMG:        can't load picture: " + path;
  Scrole(ai, line);
  StatusText(ai, line);
  return false;
}

void ImageLoadScan(Mind& ai, std::int32_t control) {
  Senses& se = ai.senses;
  plat::Ui& ui = ai.os.ui;
  Trace(ai, "ImageLoadScan ILSControlL:" + common::NumText(control));
  // A second load-and-scan waits for the one still copying.
  WaitForImageWorker(ai);
  if (ai.shell.ShuttingDown != 0) return;
  const std::string& name = ai.kw.SendToCreateAReply02;
  if (control != 1) {
    if (!DXOn(ai)) Scrole(ai, "TRD:        ImageLoadScan thread start: " + TimeOfDay(ai));
    if (!name.empty()) {
      // A picture that can't be loaded is not scanned: the windows still
      // show the one before it.
      if (!LoadPictureOrSay(ai, ImagePath(ai, name), se.ImageWinPicture)) return;
      if (ai.shell.SmallDisplay == 0) {
        const plat::WindowPlace client = ui.WindowExists(se.ImageWin) ? ui.ClientArea(se.ImageWin) : plat::WindowPlace{};
        DrawPictureStretched(ai, se.ImageWin, kImageWinCanvas, se.ImageWinPicture, 0, 0, client.width, client.height);
      } else {
        DrawPictureStretched(ai, ai.shell.AiWin, aiwin::kCanvas, se.ImageWinPicture, 5, 32, 95, 67);
      }
    }
  }
  if (DXOn(ai)) {
    se.DXImage = plat::Image{};
    if (!name.empty() && !LoadPictureOrSay(ai, ImagePath(ai, name), se.DXImage)) return;
    DrawIntoScreen(ai, se.DXImage);
    DXWindowToBuffer(ai);
    const std::int32_t cell = static_cast<std::int32_t>(common::TextToInt(ai.kw.KeywordF7));
    if (cell > 1) NNActivateCell(ai, cell, kILSCaller);
    return;
  }
  // The worker copies from a picture of the image window taken now, on the
  // GUI thread; the status is shown here for the same reason.
  const plat::Image window =
      ui.WindowExists(se.ImageWin) && ui.ControlExists(se.ImageWin, kImageWinCanvas) ? ui.GetImage(se.ImageWin, kImageWinCanvas)
                                                                                       : plat::Image{};
  const std::int32_t cell = common::RoundToInt32(common::TextToNumber(ai.kw.KeywordF7));
  StatusText(ai, "Setting up image variable...");
  // Cell 936's first row, read here too: the record buffer stays the GUI
  // thread's, and a worker never waits for the database lock.
  int firstRow = 1;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, kImageRowCell);
    firstRow = ai.bd.NNExpandedFields.Translation3;
  }
  firstRow = firstRow < 1 ? 1 : firstRow > 200 ? 200 : firstRow;
  se.ImageWorkerEnded = false;
  try {
    se.ImageWorker = std::jthread([&ai, window, firstRow, cell, imageWin = se.ImageWin] {
      ImageLoadScanThread(ai, window, firstRow, cell, imageWin);
      ai.senses.ImageWorkerEnded = true;
    });
  } catch (const std::system_error&) {
    se.ImageWorkerEnded = true;
    ai.gen.WorkerThreadBusy = 0;
    ShowMessage(ai, "Error: could not create thread", "Error");
  }
}
