// The location map on a temporary start folder: its file, the fan of rays,
// hits and their fading, and where the points are drawn. Points are worked
// out by hand from the ray rules (start 38560 is column 159, row 120).
#include "senses/location_map.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"

namespace {

constexpr std::int64_t kFullSize = 76800LL * 292;  // 22,425,600 bytes
constexpr plat::Rgb kBlank = plat::MakeRgb(250, 250, 250);

class LocationMapTest : public PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    OpenUserWindow(ai);
    // The blank picture ("image\cls.jpg") that each show starts from.
    ui.imageLoader = [](const std::string&, plat::Image& out) {
      out.Resize(4, 4, kBlank);
      return true;
    };
  }

  std::string Path() const { return LocationFilePath(ai); }
  std::int64_t FileSize() const {
    struct stat st {};
    return ::stat(Path().c_str(), &st) == 0 ? st.st_size : -1;
  }
  std::string RawRecord(std::int32_t p) const {
    std::ifstream in(Path(), std::ios::binary);
    in.seekg((p - 1) * 292);
    std::string bytes(292, '\0');
    in.read(bytes.data(), 292);
    return in ? bytes : std::string();
  }
  MapRecord Record(std::int32_t p) const {
    const std::string bytes = RawRecord(p);
    return bytes.empty() ? MapRecord{} : DecodeMapRecord(reinterpret_cast<const unsigned char*>(bytes.data()));
  }
  void Put(std::int32_t p, const MapRecord& r) const {
    if (!std::filesystem::exists(Path())) std::ofstream(Path(), std::ios::binary).flush();
    unsigned char bytes[292];
    EncodeMapRecord(r, bytes);
    std::fstream out(Path(), std::ios::binary | std::ios::in | std::ios::out);
    out.seekp((p - 1) * 292);
    out.write(reinterpret_cast<const char*>(bytes), 292);
  }
  void Run(std::int32_t position, float direction, std::int32_t mode, std::int32_t step,
           const std::string& pattern = "111111111") {
    ai.bd.NNExpandedFields.InputCode = pattern;
    EXPECT_EQ(LocationMap(ai, position, direction, mode, step), 0);
  }
  plat::Image ImageWindow() const { return ui.GetImage(ai.senses.ImageWin, kImageWinCanvas); }
  bool Scrolled(const std::string& line) const {
    for (const std::string& l : ai.log.ScrollLines)
      if (l == line) return true;
    return false;
  }
  void OpenDX() {
    sh.RQSlider[5] = 1;
    EditCell(947, [](CellRecord& r) { r.Translation3 = 0; });
    OpenDXWindow(ai);
    ASSERT_NE(ai.senses.DXWin, 0);
  }
};

std::int32_t IntAt(const std::string& bytes, size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

MapRecord At(std::int32_t x, std::int32_t y) {
  MapRecord r;
  r.x = x;
  r.y = y;
  return r;
}

TEST_F(LocationMapTest, ABuildWritesEveryStepthRecordCountingThemAcrossAndDown) {
  Run(0, 0, 1, 1);
  EXPECT_EQ(FileSize(), kFullSize);
  const std::string centre = RawRecord(38560);
  ASSERT_EQ(centre.size(), 292u);
  EXPECT_EQ(IntAt(centre, 0), 159);
  EXPECT_EQ(IntAt(centre, 4), 120);
  EXPECT_EQ(centre.substr(8), std::string(284, '\0'));
  EXPECT_TRUE(Traced("Notifications:LocationMap...building map..."));
  EXPECT_EQ(ui.Text(ai.senses.UserWin, 1), "LocationMap...building map...DONE");

  struct Case {
    std::int32_t record, x, y;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{320, 319, 0}, Case{321, 0, 1}, Case{76800, 319, 239}}) {
    EXPECT_EQ(Record(c.record).x, c.x) << c.record;
    EXPECT_EQ(Record(c.record).y, c.y) << c.record;
  }

  // With step 4 over a fresh file: records 1, 5, 9, ... and the ones between
  // left alone.
  std::filesystem::remove(Path());
  Put(2, At(7, 7));
  Run(0, 0, 1, 4);
  EXPECT_EQ(FileSize(), 76797LL * 292);
  for (const Case& c : {Case{1, 0, 0}, Case{5, 1, 0}, Case{9, 2, 0}, Case{1281, 0, 1}, Case{76797, 319, 59}}) {
    EXPECT_EQ(Record(c.record).x, c.x) << c.record;
    EXPECT_EQ(Record(c.record).y, c.y) << c.record;
  }
  EXPECT_EQ(Record(2).x, 7);
  EXPECT_EQ(Record(3), MapRecord{});
}

TEST_F(LocationMapTest, TheFanOfRaysRunsClockwiseAcrossItsQuarters) {
  struct Case {
    float direction;
    std::int32_t point, step;  // a ray's point and the step it is reached at
    const char* what;
  };
  const Case cases[] = {
      // Direction 0: ray 1 (55.72, case D) up and left, ray 12 (3.64, case A) up and right.
      {0, 38560 - 16 * 320 - 6, 22, "ray 1 at 16 up, 6 left"},
      {0, 38560 - 15 * 320 - 6, 21, "ray 1 at 15 up, 6 left"},
      {0, 38560 - 17 * 320 + 5, 22, "ray 12 at 17 up, 5 right"},
      // Direction 30: ray 1 (25.72, case B) down and right, ray 12 (33.64, case C) down and left.
      {30, 38560 + 16 * 320 + 6, 22, "ray 1 at 16 down, 6 right"},
      {30, 38560 + 17 * 320 - 5, 22, "ray 12 at 17 down, 5 left"},
      // Direction 20: ray 1 at 15.72 is cast by both A and B.
      {20, 38560 + 320 + 23, 22, "ray 1 by case A"},
      {20, 38560 + 320 + 21, 22, "ray 1 by case B"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Path());
    Run(38560, c.direction, 4, 0);
    const MapRecord r = Record(c.point);
    EXPECT_EQ(r.state, mapfmt::kSeen) << c.what;
    EXPECT_EQ(r.step, c.step) << c.what;
    EXPECT_EQ(r.origin, 38560) << c.what;
  }
  // Direction 0's fan goes up only.
  std::filesystem::remove(Path());
  Run(38560, 0, 4, 0);
  EXPECT_EQ(Record(38560 - 320).state, mapfmt::kSeen);
  EXPECT_EQ(Record(38560 + 320).state, 0);
}

TEST_F(LocationMapTest, AScanLogsItsRaysAndListsTheSixthRaysPointsAhead) {
  Run(38560, 0, 4, 0);
  EXPECT_TRUE(Scrolled("position: 38560 Direction: 0"));
  EXPECT_TRUE(Scrolled("position 38560, Direction 55.7200, LVInt09 1"));
  EXPECT_TRUE(Scrolled("position 38560, Direction 3.6400, LVInt09 9"));
  EXPECT_EQ(ai.engine.MiscVar, "position 38560, Direction 3.6400, LVInt09 9");
  // Ray 6 (59.32, case D) from step 6 to 22: 17 entries.
  const auto& ahead = ai.senses.MapAheadList;
  EXPECT_EQ(ahead[1], 38560 - 6 * 320);
  EXPECT_EQ(ahead[17], 38560 - 21 * 320 - 1);
  EXPECT_EQ(ahead[18], 0);

  // Outside the map the scan starts at 38560; a direction above 60 is 60.
  Run(0, 75, 4, 0);
  EXPECT_TRUE(Scrolled("position: 0 Direction: 75"));
  EXPECT_TRUE(Scrolled("position 38560, Direction 55.7200, LVInt09 1"));
}

TEST_F(LocationMapTest, ModeFourMarksWhatItPassesWithoutScoring) {
  MapRecord far = At(153, 104);  // ray 1, step 22
  far.value = 20;
  far.colour = mapfmt::kGreen;
  far.state = mapfmt::kHit;
  Put(38560 - 16 * 320 - 6, far);
  MapRecord near = At(159, 119);  // straight up, step 1
  near.marks = "xoj1";
  Put(38560 - 320, near);

  Run(38560, 0, 4, 0);
  const MapRecord r = Record(38560 - 16 * 320 - 6);
  EXPECT_EQ(r.value, 20);
  EXPECT_EQ(r.colour, mapfmt::kGreen);
  EXPECT_EQ(r.state, mapfmt::kSeen);
  EXPECT_EQ(r.step, 22);
  EXPECT_EQ(r.origin, 38560);
  EXPECT_EQ(r.marks, "");
  EXPECT_EQ(Record(38560 - 320).marks, "xoj1");
  EXPECT_EQ(Record(38560 - 2 * 320 + 1).marks, "oj1");
  EXPECT_EQ(Record(38560 - 2 * 320 + 1).value, 0);
  // Nothing is shown.
  EXPECT_NE(ImageWindow().At(159, 119), kBlank);
}

TEST_F(LocationMapTest, HitsNeedTheirDistanceBandAndDirectionInThePattern) {
  // The ninth band (step 22) and the ninth direction (ray 12) are off.
  Run(38560, 0, 2, 0, "111111110");
  const MapRecord hit = Record(38560 - 15 * 320 - 6);  // ray 1, step 21: band 8
  EXPECT_EQ(hit.colour, mapfmt::kGreen);
  EXPECT_EQ(hit.state, mapfmt::kHit);
  EXPECT_EQ(hit.value, 9);  // 10 for the hit, less one for the show
  for (std::int32_t seen : {38560 - 16 * 320 - 6, 38560 - 16 * 320 + 5}) {  // ray 1 step 22, ray 12 step 21
    EXPECT_EQ(Record(seen).state, mapfmt::kSeen) << seen;
    EXPECT_EQ(Record(seen).value, 0) << seen;
    EXPECT_EQ(Record(seen).colour, mapfmt::kBlack) << seen;
  }
}

TEST_F(LocationMapTest, ShowingFadesHitsAndKeepsThoseHitOftenEnough) {
  struct Case {
    std::int32_t value, colour;
    std::uint8_t state;
    std::int32_t valueAfter, colourAfter;
    plat::Rgb drawn;  // kBlank: not drawn
  };
  const Case cases[] = {
      {10, mapfmt::kGreen, 2, 9, mapfmt::kGreen, plat::MakeRgb(0, 255, 0)},
      {1, mapfmt::kGreen, 2, 0, mapfmt::kBlack, kBlank},
      {36, mapfmt::kGreen, 2, 36, mapfmt::kRed, plat::MakeRgb(255, 0, 0)},
      {35, mapfmt::kGreen, 2, 35, mapfmt::kBlack, kBlank},
      {40, mapfmt::kRed, 2, 40, mapfmt::kRed, plat::MakeRgb(255, 0, 0)},
      {0, mapfmt::kWhite, 0, 0, mapfmt::kWhite, plat::MakeRgb(255, 255, 255)},
      {0, mapfmt::kBlack, 1, 0, mapfmt::kBlack, plat::MakeRgb(0, 0, 0)},
      {0, mapfmt::kBlack, 2, 0, mapfmt::kBlack, kBlank},
  };
  Run(0, 0, 1, 1);
  // Bottom rows: the scan (up from 38560) does not reach them.
  for (size_t i = 0; i < std::size(cases); ++i) {
    MapRecord r = At(static_cast<std::int32_t>(10 + i), 200);
    r.value = cases[i].value;
    r.colour = cases[i].colour;
    r.state = cases[i].state;
    Put(200 * 320 + 11 + static_cast<std::int32_t>(i), r);
  }
  Run(38560, 0, 2, 0);
  const plat::Image shown = ImageWindow();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const MapRecord r = Record(200 * 320 + 11 + static_cast<std::int32_t>(i));
    EXPECT_EQ(r.value, cases[i].valueAfter) << i;
    EXPECT_EQ(r.colour, cases[i].colourAfter) << i;
    EXPECT_EQ(shown.At(static_cast<int>(10 + i), 200), cases[i].drawn) << i;
  }
  // The hit's scan drew over the blank picture: a point ray 1 passed.
  EXPECT_EQ(shown.At(153, 104), plat::MakeRgb(0, 255, 0));

  // Shown again: 9 becomes 8 and stays green, the red one stays red.
  Run(38560, 0, 2, 0);
  EXPECT_EQ(Record(200 * 320 + 11).value, 8);
  EXPECT_EQ(Record(200 * 320 + 11).colour, mapfmt::kGreen);
  EXPECT_EQ(Record(200 * 320 + 13).colour, mapfmt::kRed);
  // Exactly 35 keeps its value: its next hit makes 45.
  EXPECT_EQ(Record(200 * 320 + 14).value, 35);
}

TEST_F(LocationMapTest, ModeThreeOnlyDrawsAndMarkedPointsTurnBlueWithTheMoversField11) {
  MapRecord green = At(20, 210);
  green.value = 10;
  green.colour = mapfmt::kGreen;
  Put(210 * 320 + 21, green);
  MapRecord marked = At(21, 210);
  marked.marks = "oj1";
  Put(210 * 320 + 22, marked);
  MapRecord offWindow = At(315, 5);  // beyond the image window's 310 columns
  offWindow.colour = mapfmt::kRed;
  Put(5 * 320 + 316, offWindow);

  Run(0, 0, 3, 0);
  EXPECT_EQ(Record(210 * 320 + 21), green);
  EXPECT_EQ(ImageWindow().At(20, 210), plat::MakeRgb(0, 255, 0));
  EXPECT_EQ(ImageWindow().At(21, 210), kBlank);
  EXPECT_EQ(ImageWindow().width, 310);

  EditCell(1624, [](CellRecord& r) { r.Translation11 = "x"; });
  Run(0, 0, 3, 0);
  EXPECT_EQ(ImageWindow().At(21, 210), plat::MakeRgb(0, 0, 255));
  // Mode 3 reads cell 1624 aside: the record buffer keeps cell 1613.
  EXPECT_EQ(ai.bd.NNExpandedFields.Translation11.Str(), "");
}

TEST_F(LocationMapTest, WithAStepTheMapGoesToTheDXPicture) {
  OpenDX();
  MapRecord red = At(315, 235);
  red.colour = mapfmt::kRed;
  Put(235 * 320 + 316, red);
  // A point of the show before, faded since: the blank covers it.
  SetScreenPixel(ai, 100, 100, mapfmt::kGreen);
  const plat::Image before = ImageWindow();
  ai.engine.MiscInt = 77;
  Run(0, 0, 3, 1);
  EXPECT_EQ(ScreenPixel(ai, 315, 235), mapfmt::kRed);
  EXPECT_EQ(ui.GetImage(ai.senses.DXWin, kImageWinCanvas).At(315, 235), plat::MakeRgb(255, 0, 0));
  EXPECT_EQ(ui.GetImage(ai.senses.DXWin, kImageWinCanvas).At(100, 100), kBlank);
  EXPECT_EQ(ai.engine.MiscInt, 0);
  EXPECT_EQ(ImageWindow().pixels, before.pixels);
}

TEST_F(LocationMapTest, RaysLeavingTheMapAtTheTopOrBottomTouchNothingOutsideIt) {
  Run(0, 0, 1, 1);
  // From the top row looking up every ray leaves the map: nothing is listed ahead.
  Run(5, 0, 4, 0);
  EXPECT_EQ(ai.senses.MapAheadList[1], 0);
  // From the top row (column 4) looking right: the first rays leave the map
  // upwards, the later ones run right and down.
  Run(5, 18, 2, 0);
  EXPECT_EQ(FileSize(), kFullSize);
  EXPECT_EQ(Record(5 + 320 + 1).state, mapfmt::kHit);
  // Ray 6 (17.32, case B): step 6 is 5 right and 1 down, step 22 is 19 right and 3 down.
  EXPECT_EQ(ai.senses.MapAheadList[1], 5 + 320 + 5);
  EXPECT_EQ(ai.senses.MapAheadList[17], 5 + 3 * 320 + 19);
  EXPECT_EQ(ai.senses.MapAheadList[18], 0);
  // From the bottom row looking down: every ray leaves it.
  Run(76795, 30, 2, 0);
  EXPECT_EQ(FileSize(), kFullSize);
  EXPECT_FALSE(Scrolled("MSG:        Stop, Problem writing LVFileName"));

  // Nor is a short map file grown past the map.
  std::filesystem::remove(Path());
  Run(76795, 30, 4, 0);
  EXPECT_LE(FileSize(), kFullSize);
}

TEST_F(LocationMapTest, AMapFileThatCannotBeOpenedIsSaidAndTheDXPictureStillShown) {
  OpenDX();
  std::filesystem::remove_all(t.Path("data"));
  SetScreenPixel(ai, 3, 3, mapfmt::kBlue);
  ai.engine.MiscInt = 77;
  Run(38560, 0, 2, 1);
  EXPECT_TRUE(Scrolled("MSG:        Stop, Problem opening LVFileName"));
  EXPECT_EQ(ui.GetImage(ai.senses.DXWin, kImageWinCanvas).At(3, 3), plat::MakeRgb(0, 0, 255));
  EXPECT_EQ(ai.engine.MiscInt, 0);
}

TEST_F(LocationMapTest, AFailedWriteIsSaid) {
  const int rc = WithFilesCappedAt(100000, [&] {
    Run(0, 0, 1, 1);
    return Scrolled("MSG:        Stop, Problem writing LVFileName") ? 0 : 1;
  });
  EXPECT_EQ(rc, 0);
  // The map file is written through the file system's seam, as every file
  // of the brain is.
  t.mem.files.FailWhen([](plat::FileCall call, const std::string&) { return call == plat::FileCall::WriteAt ? EIO : 0; });
  Run(0, 0, 1, 1);
  t.mem.files.FailWhen(nullptr);
  EXPECT_TRUE(Scrolled("MSG:        Stop, Problem writing LVFileName"));
}

}  // namespace
