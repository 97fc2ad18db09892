// The User Window open (and the DX window on request) over an open Brain
// Database, for the tests of the scans of the pixel buffer: pictures are
// painted into the buffer, and the keyword cell is left in the record buffer
// as the keyword interpreter leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "senses/image_scan.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"

class ImageScanTest : public PeripheryTest {
 protected:
  static constexpr std::int32_t kKeywordCell = 2100;
  static constexpr std::int32_t kWhite = 0xFFFFFF;
  static constexpr std::int32_t kRedColour = 255;

  void SetUp() override {
    PeripheryTest::SetUp();
    EditCell(933, [](CellRecord& r) {
      r.Translation3 = 900;
      r.Translation4 = 700;
      r.Translation11 = "User";
    });
    OpenUserWindow(ai);
  }

  // The DX window on, in the large (1) or small mode, with step 1.
  void OpenDX(int mode = 0) {
    sh.RQSlider[5] = 1;
    EditCell(947, [&](CellRecord& r) {
      r.Translation3 = mode;
      r.Translation4 = 1;
    });
    OpenDXWindow(ai);
    ASSERT_GT(ai.senses.DXScreen.width, 0);
  }

  // Pixels x0..x1 of rows y0..y1 of the buffer in one colour.
  void Paint(int x0, int y0, int x1, int y1, std::int32_t colour) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) SetBufferPixel(ai, x, y, colour);
  }

  // The keyword cell written with `change`, then read into the record buffer
  // and named in KeywordCell, as the interpreter leaves them.
  void Keyword(const std::function<void(CellRecord&)>& change) {
    EditCell(kKeywordCell, [&](CellRecord& r) {
      r = CellRecord{};
      change(r);
    });
    ai.kw.KeywordCell = kKeywordCell;
    ai.kw.KeywordF11 = Cell(kKeywordCell).Translation11.Str();
    ASSERT_TRUE(ReadCell(ai, kKeywordCell));
  }
  // Runs a scan with the keyword cell read into the record buffer again.
  void Again() { ASSERT_TRUE(ReadCell(ai, kKeywordCell)); }

  std::string InputCode(std::int32_t n) { return Cell(n).InputCode.Str(); }

  bool Scrolled(const std::string& line) const {
    for (const std::string& l : ai.log.ScrollLines)
      if (l == line) return true;
    return false;
  }
  // The last scroll line that starts with the text.
  std::string LastScrolled(const std::string& head) const {
    std::string found;
    for (const std::string& l : ai.log.ScrollLines)
      if (l.rfind(head, 0) == 0) found = l;
    return found;
  }

  std::int32_t Screen(int x, int y) const { return ScreenPixel(ai, x, y); }
};
