// The grey-level classification on small synthetic pictures: edge points,
// their bands and marks, the code text and its look-up in the code list.
#include <string>

#include "common/common.h"
#include "senses/test_image_scan.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr std::int32_t kGreenCode = 0x00FF00, kYellowCode = 0x00FFFF;

class GreyType : public ImageScanTest {
 protected:
  // The keyword cell: f1 19, band threshold f2, tolerance f3, reference row f4.
  void GreyKeyword(int threshold, int tolerance, int row, int f1 = 19) {
    Keyword([&](CellRecord& r) {
      r.Translation1 = f1;
      r.Translation2 = threshold;
      r.Translation3 = tolerance;
      r.Translation4 = row;
      r.Translation5 = "greytype";
    });
  }
  void Mask(const std::string& mask) {
    EditCell(1610, [&](CellRecord& r) { r.InputCode = mask; });
  }
  // A picture with 812 differing vertical and 1520 differing horizontal
  // neighbours at tolerance 30: a white column just right of the walked
  // columns, a white row just below the walked rows, and one pixel lower.
  void EdgeFixture() {
    Paint(315, 1, 315, 190, kWhite);  // each seen by 8 pixels to its left
    Paint(1, 235, 101, 235, kWhite);  // each seen by 8 pixels above it
    Paint(200, 239, 200, 239, kWhite);  // seen by 4
  }
  void RunGreyType() {
    Again();
    CPGreyType(ai);
  }
};

TEST_F(GreyType, AUniformPictureHasNoEdgesButItsCodeStillCountsHits) {
  OpenDX();
  Paint(1, 1, 330, 250, 0x404040);
  ai.senses.ISFCodeList[1] = " 3";
  ai.senses.ISFCodeList[2] = "isf19m10o";
  ai.senses.ISFCodeList[3] = "isf19m10o";
  GreyKeyword(0, 10, 100);
  CPGreyType(ai);
  EXPECT_EQ(ai.bd.NNExpandedFields.InputCode.Str(), "");  // emptied after the write
  EXPECT_EQ(InputCode(kKeywordCell), "000000000");
  EXPECT_TRUE(Scrolled("K:   ISF:   match position: 3, code: isf19m10o"));
  EXPECT_EQ(ai.senses.ISFHitCount[2], 1);
  EXPECT_EQ(ai.senses.ISFHitCount[3], 1);
  EXPECT_EQ(ai.senses.ISFCodeList[1], " 3");  // nothing added
  EXPECT_TRUE(Activated("CPGreyType").empty());
  EXPECT_EQ(ai.cells.ActivationBusy, 0);
  EXPECT_EQ(ai.engine.MiscVar, "111111111");  // no mask cell: all groups
  EXPECT_EQ(ui.StatusText(win, aiwin::kStatusBar, 0), "Finished");
  EXPECT_EQ(MapCode(ai, 50, 50), 0);
}

TEST_F(GreyType, ToleranceZeroMakesEveryNeighbourAnEdgeWhateverTheMask) {
  for (const std::string mask : {"111111111", "000010000"}) {
    OpenDX();
    Mask(mask);
    Paint(1, 1, 330, 250, 0x404040);
    GreyKeyword(100, 0, 100);
    ai.senses.ISFCodeList[1] = "2";
    CPGreyType(ai);
    // 314 x 234 pixels, 8 neighbours of each kind; V halved to 574.
    EXPECT_TRUE(Scrolled("K:   ISF:   code: isf19m0o587808h574v")) << mask;
    EXPECT_EQ(InputCode(kKeywordCell), "111111111");
    EXPECT_EQ(ai.senses.ISFCodeList[3], "isf19m0o587808h574v");
    EXPECT_EQ(ai.senses.ISFCodeList[1], " 3");
    EXPECT_EQ(MapCode(ai, 1, 1), kEdgeCode);
    EXPECT_EQ(MapCode(ai, 314, 234), kEdgeCode);
    EXPECT_EQ(MapCode(ai, 315, 234), 0);
    EXPECT_EQ(MapCode(ai, 314, 235), 0);
    EXPECT_EQ(Screen(50, 50), kGreenCode);
    EXPECT_EQ(Screen(50, 100), kYellowCode);       // the reference row's mark
    EXPECT_EQ(Screen(31, 90), kRedColour);   // band 1's line
    EXPECT_EQ(Screen(279, 110), kRedColour);  // band 9's
    EXPECT_EQ(Screen(310, 90), kGreenCode);       // band 10 is counted, not reported
  }
}

TEST_F(GreyType, AMaskWithOnlyTheMiddleOnFindsNoEdgesAndAShortMaskTurnsAllOn) {
  OpenDX();
  for (int x = 1; x <= 330; ++x) Paint(x, 1, x, 250, x % 2 == 0 ? kWhite : 0);
  Mask("000010000");
  GreyKeyword(0, 10, 100);
  CPGreyType(ai);
  EXPECT_TRUE(Scrolled("K:   ISF:   code: isf19m10o"));
  EXPECT_EQ(ai.engine.MiscVar, "000010000");
  // Vertical stripes: only the horizontal groups see them.
  Mask("1111");
  RunGreyType();
  EXPECT_EQ(ai.engine.MiscVar, "111111111");
  EXPECT_EQ(LastScrolled("K:   ISF:   code:"), "K:   ISF:   code: isf19m10o0h574v");
}

TEST_F(GreyType, AReferenceRowNearTheBottomCountsNoBandAndDrawsNoMarks) {
  OpenDX();
  Paint(1, 1, 330, 250, 0x404040);
  GreyKeyword(0, 0, 234);
  CPGreyType(ai);
  EXPECT_EQ(InputCode(kKeywordCell), "000000000");
  EXPECT_EQ(Screen(50, 236), 0);
  EXPECT_EQ(Screen(50, 234), kGreenCode);
}

TEST_F(GreyType, TheCodeTextCountsBothKindsOfEdgeAndHalvesALargeV) {
  OpenDX();
  EdgeFixture();
  GreyKeyword(0, 30, 0);
  CPGreyType(ai);
  EXPECT_TRUE(Scrolled("K:   ISF:   code: isf19m30o812h760v"));
  EXPECT_EQ(ai.senses.ISFCodeList[3], "isf19m30o812h760v");
}

TEST_F(GreyType, ACodeMetAgainActivatesCell1611WithItsCount) {
  OpenDX();
  EdgeFixture();
  GreyKeyword(0, 30, 0);
  CPGreyType(ai);
  EXPECT_TRUE(Activated("CPGreyType").empty());
  RunGreyType();
  EXPECT_TRUE(Scrolled("K:   ISF:   match position: 3, code: isf19m30o812h760v"));
  EXPECT_EQ(Activated("CPGreyType"), std::vector<std::int32_t>{1611});
  EXPECT_EQ(InputCode(1611), "000000001");
  EXPECT_EQ(ai.cells.SwopVar, "isf19m30o812h760v");
  EXPECT_EQ(ai.cells.ActivationBusy, 0);
}

TEST_F(GreyType, EveryEqualSlotCountsAndTheLastOneReports) {
  OpenDX();
  EdgeFixture();
  const std::string code = "isf19m30o812h760v";
  struct Case {
    std::int32_t before2, before3;
    std::int32_t reported, after3;
  };
  // A counter that reaches 10001 is reported so once, then starts at 1.
  for (const Case c : {Case{5, 0, 1, 1}, Case{0, 10000, 10001, 1}}) {
    ai.senses.ISFCodeList[1] = " 3";
    ai.senses.ISFCodeList[2] = code;
    ai.senses.ISFCodeList[3] = code;
    ai.senses.ISFHitCount[2] = c.before2;
    ai.senses.ISFHitCount[3] = c.before3;
    GreyKeyword(0, 30, 0);
    CPGreyType(ai);
    EXPECT_EQ(ai.senses.ISFHitCount[2], c.before2 + 1);
    EXPECT_EQ(ai.senses.ISFHitCount[3], c.after3);
    EXPECT_EQ(InputCode(1611), std::string(ConvertToBinary09(c.reported)));
    EXPECT_EQ(LastScrolled("K:   ISF:   match"), "K:   ISF:   match position: 3, code: " + code);
  }
}

TEST_F(GreyType, AFullListStartsAgainAtSlot2) {
  OpenDX();
  EdgeFixture();
  ai.senses.ISFCodeList[1] = "9998";
  GreyKeyword(0, 30, 0);
  CPGreyType(ai);
  EXPECT_EQ(ai.senses.ISFCodeList[1], " 2");
  EXPECT_EQ(ai.senses.ISFCodeList[2], "isf19m30o812h760v");
}

TEST_F(GreyType, WithoutTheDXWindowTheResultsAreTheSameAndNothingIsDrawn) {
  std::string withDX;
  for (bool dx : {true, false}) {
    if (dx) OpenDX();
    SetMapCode(ai, 314, 1, 7);
    EdgeFixture();
    GreyKeyword(2, 30, 150);
    ai.senses.ISFCodeList[1] = "2";
    CPGreyType(ai);
    const std::string result = InputCode(kKeywordCell) + " " + LastScrolled("K:   ISF:   code:");
    if (dx) {
      withDX = result;
      EXPECT_EQ(MapCode(ai, 314, 1), kEdgeCode);
      ui.RequestClose(ai.senses.DXWin);  // the setting goes off, the screen goes
    } else {
      EXPECT_EQ(result, withDX);
      EXPECT_EQ(MapCode(ai, 314, 1), 0);  // an edge point of no code
    }
  }
  EXPECT_EQ(withDX, "111001001 K:   ISF:   code: isf19m30o812h760v");
}

TEST_F(GreyType, TheMarksAndLinesOfTheDrawing) {
  OpenDX();
  // One white pixel below the reference row: the line through its column
  // ends yellow except at the pixel itself, drawn last.
  Paint(50, 102, 50, 102, kWhite);
  GreyKeyword(0, 10, 100);
  CPGreyType(ai);
  EXPECT_EQ(Screen(50, 101), kYellowCode);
  EXPECT_EQ(Screen(50, 102), kGreenCode);
  EXPECT_EQ(Screen(50, 95), kYellowCode);
  EXPECT_EQ(Screen(50, 94), kGreenCode);  // above the line, an edge point
  EXPECT_EQ(Screen(42, 102), kGreenCode);
  EXPECT_EQ(Screen(42, 100), kYellowCode);  // an edge below the row in that column
  EXPECT_EQ(Screen(41, 100), 0);
  // In colour: the neighbour's channels plus field 2, held to 255.
  OpenDX();
  Paint(50, 102, 50, 102, 0x102030);
  GreyKeyword(0x30, 10, 0, 26);
  CPGreyType(ai);
  EXPECT_EQ(Screen(49, 102), 0x405060);
  EXPECT_EQ(Screen(50, 102), 0x303030);  // its own last differing neighbour is black
  EXPECT_EQ(Screen(50, 101), 0x405060);
  EXPECT_EQ(Screen(50, 3), kYellowCode);  // the line on reference row 0
}

}  // namespace
