// The drawn face on the User Window's surface and in the image window: the
// pupils, the mouth, the colours and the talking steps.
#include <string>

#include "braindb/braindb.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"

namespace {

constexpr int kX = 110, kY = 110, kFaceCell = 2005;

class Face : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    EditCell(933, [](CellRecord& r) {
      r.Translation3 = 400;
      r.Translation4 = 300;
      r.Translation11 = "Faces";
    });
  }
  // The face cell at (110, 110) with its eye code in field 11 and field 8.
  void FaceCell(const std::string& eyes, const std::string& head = "", const std::string& output = "") {
    EditCell(kFaceCell, [&](CellRecord& r) {
      r.WeightsMiscVar04 = "<uwface>";
      r.Translation1 = kX;
      r.Translation2 = kY;
      r.Translation8 = head;
      r.Translation11 = eyes;
      r.OutputCode = output;
    });
    OpenUserWindow(ai);
  }
  plat::Image Surface() const { return ui.Control(t.ai.senses.UserWin, kUserWinSurface)->image; }
};

TEST_F(Face, PupilsFollowTheEyeCodeTheLastPositionTestedWins) {
  struct Case {
    const char* eyes;
    const char* output;
    int dx, dy;
  };
  const Case cases[] = {
      {"000000000", "", 5, 5},
      {"100000001", "", 10, 10},  // 9 is tested first, 1 later
      {"001000000", "", 0, 10},
      {"000000010", "", 5, 0},
      {"1000", "000100000", 10, 5},  // not nine characters: the output code
  };
  for (const Case& c : cases) {
    FaceCell(c.eyes, "", c.output);
    const plat::Image img = Surface();
    EXPECT_EQ(img.At(kX - 15 + c.dx, kY - 15 + c.dy), kBlack) << c.eyes;
    EXPECT_EQ(img.At(kX + 37 + c.dx, kY - 15 + c.dy), kBlack) << c.eyes;
    // Away from the pupil the eye keeps its own fill.
    const int ox = c.dx == 10 ? 0 : 10;
    EXPECT_EQ(img.At(kX - 15 + ox, kY - 15 + (c.dy == 10 ? 0 : 10)), kRed) << c.eyes;
  }
}

TEST_F(Face, TheMouthIsClosedOnTheMiddleLineAndOpensFiveEachWay) {
  FaceCell("000000000");
  DrawAiFace(ai, "000000000", 0, 0);  // the face cell's place stands
  plat::Image img = Surface();
  for (int x = kX - 20; x <= kX + 30; ++x) {
    EXPECT_EQ(img.At(x, kY + 25), kBlue) << x;
    EXPECT_EQ(img.At(x, kY + 20), kGreen) << x;
  }
  DrawAiFace(ai, "111111111", 0, 0);
  img = Surface();
  for (int x = kX - 20; x <= kX + 30; ++x) {
    EXPECT_EQ(img.At(x, kY + 20), kBlue) << x;
    EXPECT_EQ(img.At(x, kY + 30), kBlue) << x;
    EXPECT_EQ(img.At(x, kY + 25), kGreen) << x;  // the head covers the closed mouth
  }
}

TEST_F(Face, TheHeadTakesFieldEightOrGreen) {
  FaceCell("000000000", "");
  EXPECT_EQ(Surface().At(kX, kY - 40), kGreen);
  EXPECT_EQ(Surface().At(kX, kY - 50), kBlue);  // the outline
  FaceCell("000000000", "0,255,0");  // no colon: black
  EXPECT_EQ(Surface().At(kX, kY - 40), kBlack);
}

TEST_F(Face, AReplyOfThreeWordsTalksThreeStepsThenTheNeutralFace) {
  FaceCell("000000000");
  t.mem.random.Seed(7);
  ai.engine.SendOutput = "one two three";
  StartTalkFace(ai);
  EXPECT_EQ(ai.senses.TalkSteps, 3);
  int steps = 0;
  while (ui.TimerArmed(win, aiwin::kTalkFaceTimer) && steps < 10) {
    ui.AdvanceTime(260);
    ++steps;
  }
  EXPECT_EQ(steps, 4);  // three mouths, then the neutral face
  EXPECT_EQ(ai.senses.TalkSteps, 0);
  const plat::Image img = Surface();
  for (int x = kX - 20; x <= kX + 30; ++x) EXPECT_EQ(img.At(x, kY + 25), kBlue) << x;
}

TEST_F(Face, WithoutAFaceCellTheFaceStaysAtTheGivenPlace) {
  OpenUserWindow(ai);
  ASSERT_EQ(ai.senses.FaceCell, 0);
  // The image window in black and white with the small display on and the
  // image-window setting off.
  sh.SmallDisplay = 1;
  sh.ImageWindowOn = 0;
  DrawAiFace(ai, "", 150, 100);
  const plat::Image image = ui.Control(ai.senses.ImageWin, kImageWinCanvas)->image;
  EXPECT_EQ(image.At(150, 60), kWhite);
  EXPECT_EQ(image.At(150, 50), kBlack);
  // Otherwise the User Window at that place, and the face cell stays 0.
  sh.SmallDisplay = 0;
  DrawAiFace(ai, "", 200, 120);
  DrawAiFace(ai, "", 200, 120);
  EXPECT_EQ(ai.senses.FaceCell, 0);
  EXPECT_EQ(Surface().At(200, 80), kGreen);
}

}  // namespace
