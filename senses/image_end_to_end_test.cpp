// The image tools in the running program: the real mindcore, without a
// display, on the first settings as shipped with the DX window on (small
// mode). A typed word loads a 320 x 240 picture into the DX screen and the
// pixel buffer; its control cell and the cells it activates in turn save
// the picture as a BMP file, write it as a WAV file and paint that file
// back into the DX screen.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/test_real_program.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "senses/senses.h"

namespace {

constexpr int kDXWindowRecord = 95;
constexpr int kWidth = 320, kHeight = 240;
constexpr size_t kBmpSize = 230454;

// The colour (red low) of each pixel of a small-mode BMP file, row by row
// from the top, 0-based; empty when the file is not a whole one.
std::vector<std::int32_t> BmpPixels(const std::string& path) {
  std::string bytes;
  if (!common::ReadFileBytes(path, bytes) || bytes.size() != kBmpSize) return {};
  std::vector<std::int32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  const auto byte = [&](size_t at) { return static_cast<std::int32_t>(static_cast<unsigned char>(bytes[at])); };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t at = 54 + (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 3;
      pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = byte(at + 2) | byte(at + 1) << 8 | byte(at) << 16;
    }
  return pixels;
}

std::int32_t At(const std::vector<std::int32_t>& pixels, int x, int y) {
  return pixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
}

class ImageToolsInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog({{kDXWindowRecord, {1, ""}}});
  }

  // A 320 x 240 picture in the start folder whose colour at (x, y), from
  // (0, 0), is `colour`, written as the program writes its pictures.
  void Picture(const std::string& name, const std::function<std::int32_t(int, int)>& colour) {
    plat::MemoryPlatform mem;
    Mind m(mem.platform(), folder.path);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetBufferPixel(m, x + 1, y + 1, colour(x, y));
    m.kw.SendToCreateAReply02 = folder.Path(name);
    ImageSaveHTML(m, 1);
    ASSERT_EQ(BmpPixels(folder.Path(name)).size(), static_cast<size_t>(kWidth) * kHeight);
  }

  // The typed word's cell: "imageloadscan" of the picture, then cell `next`.
  static CellFill LoadWord(const std::string& word, const std::string& picture, std::int32_t next) {
    return {kWordCell, [=](CellRecord& c) {
              c.Translation6 = word;
              c.Translation5 = "imageloadscan";
              c.Translation7 = std::to_string(next);
              c.Translation9 = picture;
            }};
  }

  // An activated cell that loads the picture, then activates cell `next`.
  static CellFill LoadCell(std::int32_t cell, const std::string& picture, std::int32_t next) {
    return {cell, [=](CellRecord& c) {
              c.Translation5 = "imageloadscan";
              c.Translation7 = std::to_string(next);
              c.Translation9 = picture;
              c.WeightsMiscVar04 = "<keyword-ifa>";
            }};
  }

  // A cell that runs its keyword with field 1, fields 9 and 10 as given,
  // then activates cell `next` (none when 0).
  static CellFill KeywordCell(std::int32_t cell, const std::string& keyword, std::int32_t f1, const std::string& f9,
                              const std::string& f10, std::int32_t next) {
    return {cell, [=](CellRecord& c) {
              c.Translation1 = f1;
              c.Translation5 = keyword;
              c.Translation9 = f9;
              c.Translation10 = f10;
              c.WeightsMiscVar04 = "<keyword-ifa>" + (next > 0 ? "<activate cell:" + std::to_string(next) + ">" : "");
            }};
  }

  // Waits for a whole BMP file and gives its pixels.
  std::vector<std::int32_t> SavedPicture(const std::string& name) {
    std::vector<std::int32_t> pixels;
    WaitFor([&] { return !(pixels = BmpPixels(folder.Path(name))).empty(); });
    return pixels;
  }

  std::string Log() {
    std::string all;
    for (const auto& line : LogLines()) all += line + "\n";
    return all;
  }
};

// The picture is drawn at (0, 0) of the screen and copied from (1, 1), so
// the saved one is the picture moved one pixel up and left, with a black
// last column and row.
TEST_F(ImageToolsInTheProgram, ALoadedPictureIsSavedMovedUpAndLeftByOne) {
  const auto colour = [](int x, int y) { return (x & 255) | (y << 8) | (((x + 3 * y) & 255) << 16); };
  Picture("picture.bmp", colour);
  WriteBrain(kWordCell + 1, {LoadWord("look", "picture.bmp", kWordCell + 1),
                             KeywordCell(kWordCell + 1, "imagesave", 1, folder.Path("saved.bmp"), "", 0)});
  Start("look");
  const std::vector<std::int32_t> saved = SavedPicture("saved.bmp");
  ASSERT_FALSE(saved.empty()) << Log();
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(folder.Path("saved.bmp"), bytes));
  std::string picture;
  ASSERT_TRUE(common::ReadFileBytes(folder.Path("picture.bmp"), picture));
  EXPECT_EQ(bytes.substr(0, 54), picture.substr(0, 54));
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::int32_t want = x == kWidth - 1 || y == kHeight - 1 ? 0 : colour(x + 1, y + 1);
      if (At(saved, x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << At(saved, x, y) << ", not " << want;
    }
  EXPECT_EQ(wrong, 0);
}

// Green 128 or more makes every sample negative, so none is negated, and
// with blue 0 the WAV file painted back shows the buffer's own colours. A
// blue picture loaded in between shows that the DX screen is painted anew.
TEST_F(ImageToolsInTheProgram, APictureWrittenAsSoundAndPaintedBackSavesAsBefore) {
  const auto colour = [](int x, int y) { return (x * 5 & 255) | ((128 + (x + y) % 128) << 8); };
  Picture("picture.bmp", colour);
  const std::int32_t blue = 255 << 16;
  Picture("blue.bmp", [=](int, int) { return blue; });
  const std::int32_t save = kWordCell + 1, toSound = kWordCell + 2, other = kWordCell + 3, toScreen = kWordCell + 4,
                     saveScreen = kWordCell + 5;
  WriteBrain(saveScreen, {LoadWord("hear", "picture.bmp", save),
                          KeywordCell(save, "imagesave", 1, folder.Path("buffer.bmp"), "", toSound),
                          KeywordCell(toSound, "imageaudio", 3, "", "sound.wav", other),
                          LoadCell(other, "blue.bmp", toScreen),
                          KeywordCell(toScreen, "imageaudio", 2, "sound.wav", "", saveScreen),
                          KeywordCell(saveScreen, "imagesave", 2, folder.Path("screen.bmp"), "", 0)});
  Start("hear");
  const std::vector<std::int32_t> screen = SavedPicture("screen.bmp");
  ASSERT_FALSE(screen.empty()) << Log();
  const std::vector<std::int32_t> buffer = BmpPixels(folder.Path("buffer.bmp"));
  ASSERT_FALSE(buffer.empty());
  std::string sound;
  ASSERT_TRUE(common::ReadFileBytes(folder.Path("sound.wav"), sound));
  EXPECT_EQ(sound.size(), 44u + 2u * (kWidth * kHeight + 1));
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth - 1; ++x)
      if (At(screen, x, y) != At(buffer, x, y) && ++wrong <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << At(screen, x, y) << ", not " << At(buffer, x, y);
  EXPECT_EQ(wrong, 0);
  // The buffer held the first picture, moved one pixel up and left.
  EXPECT_EQ(At(buffer, 10, 10), colour(11, 11));
}

}  // namespace
