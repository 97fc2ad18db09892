// The drawn face: a round head, two eyes whose pupils look one of nine ways
// and a mouth of two bent lines, drawn on the User Window's surface or on the
// image window's canvas.
#include <string>
#include <string_view>

#include "braindb/braindb.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"

namespace {

constexpr std::int32_t kRed = 255, kGreen = 255 * 256, kBlue = 255 * 65536;
constexpr plat::Rgb kBlack = plat::MakeRgb(0, 0, 0), kWhite = plat::MakeRgb(255, 255, 255);

// Only "1" counts at a position (1..9) of a code.
bool On(std::string_view code, int position) {
  return code.size() >= static_cast<size_t>(position) && code[static_cast<size_t>(position) - 1] == '1';
}

std::int32_t FieldColour(const CellText& field, std::int32_t fallback) {
  return field.Empty() ? fallback : ParseColour(field.Str());
}

struct Pupils {
  int dx = 5, dy = 5;
};

struct Look {
  int position, dx, dy;
};
// The eye code's positions in the order they are tested; the last that holds
// "1" wins.
constexpr Look kLooks[] = {{9, 0, 0},  {8, 5, 0},  {7, 10, 0}, {3, 0, 10}, {2, 5, 10},
                           {1, 10, 10}, {6, 0, 5}, {5, 5, 5},  {4, 10, 5}};

Pupils PupilOffset(std::string_view eyes) {
  Pupils p;
  for (const Look& look : kLooks) {
    if (On(eyes, look.position)) p = {look.dx, look.dy};
  }
  return p;
}

}  // namespace

std::int32_t DrawAiFace(Mind& ai, const std::string& mouth, std::int32_t x, std::int32_t y) {
  Senses& se = ai.senses;
  CellRecord& r = ai.bd.NNExpandedFields;
  if (se.FaceCell != 0) {
    ReadCellOrEmpty(ai, se.FaceCell);
    x = r.Translation1;
    y = r.Translation2;
  }
  // Without a face cell the face goes to the User Window at the given place,
  // unless the small display shows the image window's place for it.
  const bool imageWindow = se.FaceCell == 0 && ai.shell.ImageWindowOn == 0 && ai.shell.SmallDisplay == 1;
  const plat::WindowId w = imageWindow ? se.ImageWin : se.UserWin;
  const int canvasId = imageWindow ? kImageWinCanvas : kUserWinSurface;
  const plat::Rgb a = imageWindow ? kWhite : ColourRgb(FieldColour(r.Translation7, kRed));
  const plat::Rgb b = imageWindow ? kWhite : ColourRgb(FieldColour(r.Translation8, kGreen));
  const plat::Rgb c = imageWindow ? kBlack : ColourRgb(FieldColour(r.Translation10, kBlue));
  const std::string eyes = r.Translation11.Length() == 9 ? r.Translation11.Str() : r.OutputCode.Str();
  const std::string lips = mouth.empty() ? r.OutputCode.Str() : mouth;
  if (!ControlReady(ai, w, canvasId)) return 0;

  plat::Image canvas = ai.os.ui.GetImage(w, canvasId);
  if (canvas.width == 0) {
    const plat::WindowPlace place = ai.os.ui.ControlPlace(w, canvasId);
    canvas.Resize(place.width, place.height);
  }
  canvas.Circle(x, y, 50, c, b);
  const Pupils p = PupilOffset(eyes);
  canvas.Circle(x - 10, y - 10, 15, c, a);
  canvas.Circle(x + 40, y - 10, 15, c, a);
  canvas.Circle(x - 15 + p.dx, y - 15 + p.dy, 5, kBlack, kBlack);
  canvas.Circle(x + 37 + p.dx, y - 15 + p.dy, 5, kBlack, kBlack);
  auto five = [](bool on) { return on ? 5 : 0; };
  const int u1 = five(On(lips, 1)), u2 = five(On(lips, 2)), u4 = five(On(lips, 4));
  const int l1 = five(On(lips, 5)), l4 = five(On(lips, 8));
  const int lm = five(On(lips, 6) || On(lips, 7));
  canvas.Line(x - 20, y + 25 - u1, x + 5, y + 25 - u2, c);
  canvas.Line(x + 5, y + 25 - u2, x + 30, y + 25 - u4, c);
  canvas.Line(x - 20, y + 25 + l1, x + 5, y + 25 + lm, c);
  canvas.Line(x + 5, y + 25 + lm, x + 30, y + 25 + l4, c);
  ai.os.ui.SetImage(w, canvasId, canvas);
  return 0;
}

void StartTalkFace(Mind& ai) {
  std::int32_t blanks = 0;
  for (char ch : ai.engine.SendOutput) blanks += ch == ' ';
  ai.senses.TalkSteps = 1 + blanks;
  ai.os.ui.SetTimer(ai.shell.AiWin, aiwin::kTalkFaceTimer, kTalkStepMs);
}
