/*
 * Tests the two record edits on records held in memory. The link cases go through a table:
 * WithLinks builds a record, AddCellToCell edits it, and Links reads the nine links back for
 * comparison. The swop tests run on a LibraryFixture, whose desktop records message boxes instead
 * of needing someone to close them.
 */
#include <gtest/gtest.h>

#include "toolbelt/library_fixture.h"

namespace toolbelt {
namespace {

// A record whose node links 1..9 hold the given cells; node k's node number
// is 10 + k so that a test can see it stay.
Record WithLinks(std::vector<std::int32_t> cells) {
  Record r{};
  for (int k = 1; k <= 9; ++k) {
    // Cells left out become 0, so {0, 55} means nine links of which only the second is in use.
    SetRecordInt(r.data(), NodeToCellOffset(k), k <= static_cast<int>(cells.size()) ? cells[k - 1] : 0);
    SetRecordInt(r.data(), NodeToCellOffset(k) + 4, 10 + k);
  }
  return r;
}

std::vector<std::int32_t> Links(const Record& r) {
  std::vector<std::int32_t> cells;
  for (int k = 1; k <= 9; ++k) cells.push_back(RecordInt(r.data(), NodeToCellOffset(k)));
  return cells;
}

TEST(CellLinks, AddCellToCell) {
  const struct {
    std::vector<std::int32_t> before;
    std::int32_t cell;
    const char* operation;
    // All nine links are written out, so a change to a link other than the intended one shows up
    // as well.
    std::vector<std::int32_t> after;
  } cases[] = {
      {{0, 55}, 1234, ">", {1234, 55, 0, 0, 0, 0, 0, 0, 0}},
      {{1, 2, 1234, 4, 0, 6}, 1234, ">", {1, 2, 1234, 4, 1234, 6, 0, 0, 0}},  // linked once more
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 1234, ">", {1, 2, 3, 4, 5, 6, 7, 8, 9}},  // all links in use
      {{0, 55}, 0, ">", {0, 55, 0, 0, 0, 0, 0, 0, 0}},
      {{0, 1234, 0, 0, 0, 0, 1234, 0, 0}, 1234, "<", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {{0, 55}, 0, "<", {0, 55, 0, 0, 0, 0, 0, 0, 0}},
      {{0, 55}, 1234, "+", {0, 55, 0, 0, 0, 0, 0, 0, 0}},
      {{0, 55}, 1234, " >", {0, 55, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Record r = WithLinks(c.before);
    AddCellToCell(r.data(), c.cell, c.operation);
    EXPECT_EQ(Links(r), c.after) << c.operation << " " << c.cell;
    // The node number starts four bytes after its link, so a write that is too wide or lands at a
    // wrong offset would damage it.
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(RecordInt(r.data(), NodeToCellOffset(k) + 4), 10 + k);
  }
}

TEST(CellLinks, BDVariableSwopShowsFieldsAndChangesOnlyFieldNine) {
  LibraryFixture f;
  Record r{};
  // Because 7 is odd, any 256 neighbouring bytes all differ (byte 37 holds 259 - 256 = 3), so a
  // shifted or partial copy cannot pass for a true one.
  for (size_t k = 0; k < r.size(); ++k) r[k] = static_cast<unsigned char>(k * 7);
  SetRecordText(r.data(), kTranslation7Offset, "the text");
  SetRecordText(r.data(), kTranslation8Offset, "the caption");
  const Record before = r;

  const Record& swopped = BDVariableSwop(f.lib, r.data());

  EXPECT_EQ(r, before);  // the caller's record is not changed
  ASSERT_EQ(f.desktop.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(f.desktop.ui.messageBoxes[0].text, "the text");
  EXPECT_EQ(f.desktop.ui.messageBoxes[0].title, "the caption");
  EXPECT_EQ(f.desktop.ui.messageBoxes[0].buttons, plat::Buttons::Ok);
  EXPECT_EQ(RecordText(swopped.data(), kTranslation9Offset), "hello from keywords");
  for (size_t k = 0; k < kRecordSize; ++k) {
    // The whole width of field nine is left out, not just the length of the new text, as the bytes
    // behind the text are not part of this check.
    if (k >= kTranslation9Offset && k < kTranslation9Offset + kRecordTextSize) continue;
    ASSERT_EQ(swopped[k], before[k]) << "byte " << k;
  }
}

TEST(CellLinks, BDVariableSwopWithEmptyFieldsShowsAnEmptyBox) {
  LibraryFixture f;
  Record r{};
  BDVariableSwop(f.lib, r.data());
  ASSERT_EQ(f.desktop.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(f.desktop.ui.messageBoxes[0].text, "");
  EXPECT_EQ(f.desktop.ui.messageBoxes[0].title, "");
}

}  // namespace
}  // namespace toolbelt
