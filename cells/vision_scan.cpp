// The vision scan: a 9 x 9 patch of the image window's picture becomes nine
// rows of nine digits ("1" dark), which run through the networks of the cells
// of a matrix file. The single patch lies at the mouse; the grid is 3 x 3
// patches at a fixed place, and the codes its patches give are looked up as a
// word ("si:" and the codes) whose field 8 answers.
#include <filesystem>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "engine/engine.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

using namespace cells;

namespace {

constexpr std::int32_t kVisionCell = 921;
// The colour value (blue x 65536 + green x 256 + red) of the grey 100/100/100:
// a pixel at or below it is dark.
constexpr std::int64_t kGrey = 6579300;
constexpr int kGridLeft = 185;
constexpr int kGridTop = 85;
constexpr size_t kScanTextLimit = 240;
constexpr const char* kBlankRow = "000000000";

struct Patch {
  int left = 0, top = 0;
};

std::int64_t ColourValue(plat::Rgb c) {
  const std::int64_t red = (c >> 16) & 255, green = (c >> 8) & 255, blue = c & 255;
  return blue * 65536 + green * 256 + red;
}

// The image window's drawing surface, with the window's own picture.
struct Canvas {
  Mind& ai;
  plat::Image image;
  bool up = false;

  explicit Canvas(Mind& mind) : ai(mind) {
    const plat::WindowId w = ai.senses.ImageWin;
    up = w != 0 && ai.os.ui.WindowExists(w) && ai.os.ui.ControlExists(w, kImageWinCanvas);
    if (up) image = ai.os.ui.GetImage(w, kImageWinCanvas);
  }
  // Outside the window a pixel reads light.
  bool Dark(int x, int y) const {
    if (!up || x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
    return ColourValue(image.At(x, y)) <= kGrey;
  }
  void Outline(int x, int y, int size) {
    const plat::Rgb black = plat::MakeRgb(0, 0, 0);
    image.Line(x, y, x + size - 1, y, black);
    image.Line(x, y + size - 1, x + size - 1, y + size - 1, black);
    image.Line(x, y, x, y + size - 1, black);
    image.Line(x + size - 1, y, x + size - 1, y + size - 1, black);
  }
  void Show() {
    if (up) ai.os.ui.SetImage(ai.senses.ImageWin, kImageWinCanvas, image);
  }
};

// The picture drawn over the whole surface (nearest pixel), which erases
// earlier marks.
void DrawPicture(const plat::Image& picture, plat::Image& surface, int x, int y, int width, int height) {
  if (picture.width <= 0 || picture.height <= 0) return;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      surface.Set(x + i, y + j, picture.At(i * picture.width / width, j * picture.height / height));
}

void RedrawPicture(Mind& ai, Canvas& canvas) {
  const plat::Image& picture = ai.senses.ImageWinPicture;
  const Shell& sh = ai.shell;
  if (sh.SmallDisplay == 1) {
    if (sh.AiWin == 0 || !ai.os.ui.ControlExists(sh.AiWin, aiwin::kCanvas)) return;
    plat::Image main = ai.os.ui.GetImage(sh.AiWin, aiwin::kCanvas);
    DrawPicture(picture, main, 5, 32, 95, 67);
    ai.os.ui.SetImage(sh.AiWin, aiwin::kCanvas, main);
    return;
  }
  if (canvas.up) DrawPicture(picture, canvas.image, 0, 0, canvas.image.width, canvas.image.height);
}

void StopMainTimer(Mind& ai) {
  if (ai.shell.AiWin != 0) ai.os.ui.KillTimer(ai.shell.AiWin, aiwin::kMainTimer);
}
void StartMainTimer(Mind& ai) {
  if (ai.shell.AiWin != 0) ai.os.ui.SetTimer(ai.shell.AiWin, aiwin::kMainTimer, ai.shell.MainTimerMs);
}

std::string RecordPath(const Mind& ai) { return common::StartPath(ai.StartFolder, "weights\\temp_nnt.nnt"); }

// Reads the patch into VisionScanRow, painting what it read; the count of
// rows without a dark pixel.
int ReadPatch(Mind& ai, Canvas& canvas, const Patch& p, const std::string& blankRow) {
  int blank = 0;
  for (int row = 1; row <= 9; ++row) {
    const int y = p.top + row;
    std::string digits;
    for (int x = p.left + 1; x <= p.left + 9; ++x) {
      const bool dark = canvas.Dark(x, y);
      canvas.image.Set(x, y, dark ? plat::MakeRgb(0, 0, 0) : plat::MakeRgb(255, 255, 255));
      digits += dark ? '1' : '0';
    }
    if (digits == kBlankRow) {
      digits = blankRow;
      ++blank;
    }
    ai.cells.VisionScanRow[static_cast<size_t>(row)] = digits;
  }
  canvas.Show();
  return blank;
}

void RecordRows(Mind& ai) {
  std::vector<std::string> lines;
  for (int row = 1; row <= 9; ++row) {
    lines.push_back(ai.cells.VisionScanRow[static_cast<size_t>(row)]);
    if (Tracing(ai)) Trace(ai, "NNEVisionScan...NNEVSMisc01: " + lines.back());
  }
  lines.emplace_back("****");
  const bool written = common::WriteLines(RecordPath(ai), lines, "a");
  LetMessagesRun(ai);
  if (!written) ShowMessage(ai, "Unable to create temp file", "message");
}

// The rows through every cell of the matrix file, until a stop tag.
void RunMatrix(Mind& ai, const std::string& name) {
  Cells& c = ai.cells;
  Trace(ai, "NNWorkMatrix");
  const std::string path = common::StartPath(ai.StartFolder, name);
  std::vector<std::string> lines;
  if (name.empty() || !CanReadFile(path) || !common::ReadLines(path, lines)) {
    ++ai.shell.ProcessCounters[153];
    if (Tracing(ai)) Trace(ai, "NNWorkMatrix...MatrixFileRead...FAIL_02 " + name);
    return;
  }
  for (const std::string& line : lines) {
    const std::int32_t cell = WholeNumber(line);
    if (cell > 0) {
      c.VisionScanRows = 9;
      if (c.NNEStop == 0) NNActivateCell(ai, cell, "NNEVisionScan");
    }
    Trace(ai, "] message...NNWorkMatrix");
  }
}

// The grid's answer: the field 8 of the cell whose word is the scan text, a
// new cell for an unknown code when the network learns.
void LookUpScanText(Mind& ai, const std::string& scanText) {
  Engine& en = ai.engine;
  BrainDb& bd = ai.bd;
  en.ReplyQuality = ai.shell.RQSlider[17] / 2;
  en.ToPrint = scanText;
  bd.PutInTFFields.Text[2] = scanText;
  bd.LookInTFForMode = 0;
  if (LookInTFFor(ai, scanText, "NNEVisionScan") == 1) {
    en.ToPrint = bd.TFFoundFields.Translation8;
    en.ReplyQuality = ai.shell.RQSlider[17];
  } else if (ai.shell.LearnSwitch[9] != 0) {
    NNEScanCodeToTF(ai);
  }
}

}  // namespace

void NNEVisionScan(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  Cells& c = ai.cells;
  Engine& en = ai.engine;
  const bool single = c.VisionScanRows == 2;
  StopMainTimer(ai);
  Canvas canvas(ai);
  if (ai.shell.SmallDisplay == 1) {
    canvas.image.FillRect(230, 2, 8, 8, plat::MakeRgb(255, 0, 0));
    canvas.image.FillRect(231, 3, 6, 6, plat::MakeRgb(0, 255, 0));
    canvas.Show();
  }
  std::error_code ec;
  std::filesystem::remove(RecordPath(ai), ec);
  LetMessagesRun(ai);
  std::string scanText;

  std::vector<Patch> patches;
  if (single) {
    const Patch p{ai.senses.ImageWinMouseX - 4, ai.senses.ImageWinMouseY - 4};
    RedrawPicture(ai, canvas);
    canvas.Outline(p.left, p.top, 11);
    patches.push_back(p);
  } else {
    canvas.Outline(kGridLeft, kGridTop, 29);
    for (int k = 1; k <= 9; ++k) patches.push_back({kGridLeft + 9 * ((k - 1) % 3), kGridTop + 9 * ((k - 1) / 3)});
  }
  canvas.Show();
  c.VisionScanRows = 1;

  for (const Patch& p : patches) {
    if (!single && Tracing(ai)) Trace(ai, "mx: & my:  " + Num(p.left) + Num(p.top));
    std::string blankRow;
    {
      ReadCell(ai, kVisionCell);
      blankRow = Buffer(ai).Translation11.Str();
    }
    const int blank = ReadPatch(ai, canvas, p, blankRow);
    RecordRows(ai);
    ReadCell(ai, kVisionCell);
    const CellRecord& v = Buffer(ai);
    if (single && blank == 9 && (v.Translation4 == 68 || v.Translation4 == 69)) {
      c.VisionScanRows = 1;
      if (v.Translation4 == 68) {
        QueueInput(ai, v.Translation8.Str());
      } else {
        en.ToPrint = v.Translation8.Str();
        SayPrint(ai, std::string(en.ToPrint), "NNEVisionScan_2");
      }
      StartMainTimer(ai);
      return;
    }
    RunMatrix(ai, single ? v.Translation9.Str() : v.Translation10.Str());
    c.VisionScanRows = 1;
    if (!single) {
      const std::string value = common::BareNum(ConvertBase2ToB10(c.NNOut.c_str()));
      if (scanText.size() + value.size() < kScanTextLimit) scanText += value;
      en.ToPrint.clear();
    }
  }
  scanText = "si:" + scanText;
  en.ToPrint.clear();
  if (Tracing(ai)) Trace(ai, "] NNEVisionScan...NNEVSString02: " + scanText);
  if (single) {
    SayPrint(ai, std::string(en.ToPrint), "NNEVisionScan");
  } else {
    LookUpScanText(ai, scanText);
    ReadCell(ai, kVisionCell);
    if (Buffer(ai).Translation4 == 68) QueueInput(ai, en.ToPrint);
  }
  if (Tracing(ai)) Trace(ai, "] NNEVisionScan...ToPrint: " + en.ToPrint);
  c.NNEStop = 0;
  StartMainTimer(ai);
}

void NNEScanCodeToTF(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  PutInTFFieldsRecord& staged = ai.bd.PutInTFFields;
  staged = PutInTFFieldsRecord{};
  staged.Entry[4] = 131;
  staged.Text[2] = ai.engine.ToPrint;
  staged.Text[8] = "NNE Scan Image code";
  PutInTF(ai);
}

void ImageColourAtMouse(Mind& ai) {
  const Canvas canvas(ai);
  const int x = ai.senses.ImageWinMouseX, y = ai.senses.ImageWinMouseY;
  const bool inside = canvas.up && x >= 0 && y >= 0 && x < canvas.image.width && y < canvas.image.height;
  const std::int64_t value = inside ? ColourValue(canvas.image.At(x, y)) : 0;
  StatusText(ai, "Red" + common::NumText(static_cast<long long>(value % 256)) + " Green" +
                     common::NumText(static_cast<long long>((value / 256) % 256)) + " Blue" +
                     common::NumText(static_cast<long long>(value / 65536)));
}
