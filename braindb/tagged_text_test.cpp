// Tagged text: the 19-line block of a cell and reading blocks back.
#include <vector>

#include "braindb/braindb.h"
#include "testing/test_brain.h"
#include "gmock/gmock.h"
#include "mind/mind.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Writes cells out with NewTFToText and reads them back with TBD, checking the file lines, the
// stored records and the log. The header is set to a last cell of 2100, so block numbers above
// that make the database grow and those below do not. Both functions work through the shared
// record buffer, which several tests fill by hand.
class TaggedTextTest : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    SetHeader(2100);
    ai.log.DebugMode = 2;  // scroll lines reach the debug output
  }

  // Every field a block carries, and the ones it does not, set from a seed.
  void Fill(CellRecord& c, const std::string& seed, std::int32_t number) {
    // The numbers differ by cell and by field: cell 2001 gets 20011 to 20014, so a value that
    // lands in the wrong place shows up.
    for (int k = 1; k <= 4; ++k) c.NumberField(k) = number * 10 + k;
    for (int k = 5; k <= 12; ++k) c.TextField(k) = seed + " field " + std::to_string(k);
    c.InputCode = seed + "ic";
    c.WeightsFile = seed + ".nnt";
    c.WeightsMiscVar01 = seed + " action";
    c.WeightsMiscVar02 = seed + " <f:1>";
    c.WeightsMiscVar03 = seed + " spare";
    c.WeightsMiscVar04 = seed + " <activate cell:2001>";
    c.Node03ToCell = number;
    c.Node03ToNode = 4;
    c.OldCellNumber = number + 1;
    c.PreviousInputCode = seed + "pic";
    c.OutputCode = seed + "oc";
    c.PreviousOutputCode = seed + "poc";
    c.Weights[5] = static_cast<float>(number);
  }

  std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    common::ReadLines(t.Path(name), lines);
    return lines;
  }

  std::string Default() { return "data/NewBrainData.txt"; }
  std::vector<std::string> LogLines() { return t.mem.debug.lines; }
};

TEST_F(TaggedTextTest, WritesTheNineteenLinesOfTheCellInTheBuffer) {
  buf() = CellRecord{};
  buf().Translation4 = -1;
  buf().Translation1 = 3;
  buf().Translation6 = "word";
  buf().WeightsMiscVar04 = "<tag>";
  // NewTFToText reads no cell: it writes the buffer as it stands and takes only the number on the
  // entry line from BrainEditorCell.
  ai.bd.BrainEditorCell = 2045;
  // An empty file name means data\NewBrainData.txt, and an empty mode means append.
  NewTFToText(ai, "", "");
  EXPECT_THAT(Lines(Default()),
              ElementsAre("entry: 2045", "f1: 3", "f2: 0", "f3: 0", "f4: -1", "f5:", "f6:word", "f7:", "f8:", "f9:",
                          "f10:", "f11:", "f12:", "ic:", "wf:", "wmv01:", "wmv02:", "wmv03:", "wmv04:<tag>"));
  EXPECT_THAT(LogLines(), Contains("[Ai ] OUT:        writing cell data to file: " + t.Path(Default())));

  NewTFToText(ai, "", "");
  const std::vector<std::string> twice = Lines(Default());
  // The second call appended its block: 2 times 19 lines, with both halves equal.
  ASSERT_EQ(twice.size(), 38u);
  EXPECT_EQ(std::vector<std::string>(twice.begin(), twice.begin() + 19),
            std::vector<std::string>(twice.begin() + 19, twice.end()));
  NewTFToText(ai, "", "w");
  EXPECT_EQ(Lines(Default()).size(), 19u) << "mode w starts the file anew";
}

TEST_F(TaggedTextTest, ReadingBackRestoresTheEighteenFieldsAndKeepsTheRest) {
  for (std::int32_t n : {2001, 2002}) {
    buf() = CellRecord{};
    Fill(buf(), "old" + std::to_string(n), n);
    WriteCell(ai, n);
    ai.bd.BrainEditorCell = n;
    // Appending puts both blocks in one file, so the import must also move from one cell to the
    // next.
    NewTFToText(ai, t.Path("text/cells.txt"), "a");
  }
  // The cells change everywhere; the file brings back only its 18 fields.
  for (std::int32_t n : {2001, 2002}) {
    buf() = CellRecord{};
    // The seed and the number both change (2001 becomes 2501), so the parts in a block and the
    // parts outside it all differ from what was exported.
    Fill(buf(), "new", n + 500);
    WriteCell(ai, n);
  }
  TBD(ai, "text\\cells.txt");

  for (std::int32_t n : {2001, 2002}) {
    // The expected record starts as the changed cell and takes back the 18 fields of a block: 4
    // numbers, 8 texts, the input code, the training file and 4 spare texts. The rest stays
    // because the entry line loads the stored cell before the tags overwrite it.
    CellRecord expected;
    Fill(expected, "new", n + 500);
    CellRecord old;
    Fill(old, "old" + std::to_string(n), n);
    for (int k = 1; k <= 4; ++k) expected.NumberField(k) = old.NumberField(k);
    for (int k = 5; k <= 12; ++k) expected.TextField(k) = old.TextField(k);
    expected.InputCode = old.InputCode;
    expected.WeightsFile = old.WeightsFile;
    expected.WeightsMiscVar01 = old.WeightsMiscVar01;
    expected.WeightsMiscVar02 = old.WeightsMiscVar02;
    expected.WeightsMiscVar03 = old.WeightsMiscVar03;
    expected.WeightsMiscVar04 = old.WeightsMiscVar04;
    // Comparing encoded records covers links, codes and weights in one step, without a check for
    // each.
    std::vector<unsigned char> want(cellfmt::kRecordSize), got(cellfmt::kRecordSize);
    EncodeCell(expected, want.data());
    ReadCell(ai, n);
    EncodeCell(buf(), got.data());
    EXPECT_EQ(got, want) << "cell " << n;
  }
  EXPECT_THAT(LogLines(), Contains("[Ai ] TBD:        writing to Brain data from: " + t.Path("text/cells.txt")));
}

TEST_F(TaggedTextTest, ReadsEachLineByItsOwnLeadingTag) {
  PutWord(2001, "before");
  PutWord(2003, "untouched");
  // The first f6 line reaches only the buffer, which the next entry line replaces. "something
  // else" matches no tag and is skipped. An entry of 1 is neither loaded nor written, because
  // ReadTaggedLine asks for a number above 1.
  common::WriteLines(t.Path(Default()), {
                                            "f6:ignored before any entry",
                                            "entry:2001",
                                            "f6:ic: f1: a text that holds tags",
                                            "f1:   -7.5",
                                            "something else",
                                            "wmv04:end",
                                            "entry: 1",
                                            "f6:never written",
                                            "wmv04:",
                                            "entry: 2003",
                                            "f6:no end line",
                                        });
  // Keeps field 6 of record 1 from before the import, to compare once the block for entry 1 has
  // been read.
  const std::string header = [&] {
    ReadCell(ai, 1);
    return std::string(buf().Translation6);
  }();
  TBD(ai, "");
  ReadCell(ai, 2001);
  EXPECT_EQ(buf().Translation6, "ic: f1: a text that holds tags");
  // -7.5 lies midway between -7 and -8, and the even one is taken.
  EXPECT_EQ(buf().Translation1, -8) << "half to even";
  // The "ic:" inside the f6 line was kept as text: a tag counts only at the start of a line.
  EXPECT_EQ(buf().InputCode, "");
  EXPECT_EQ(buf().WeightsMiscVar04, "end");
  EXPECT_EQ(Word(2003), "untouched") << "a block without wmv04: is not written";
  ReadCell(ai, 1);
  EXPECT_EQ(std::string(buf().Translation6), header) << "record 1 is never written";
}

TEST_F(TaggedTextTest, ABlockPastTheLastCellRaisesTheLastCell) {
  // 2105 is past the last cell, 2100, so RaiseLastCell must raise both record 1 and BDLastEntry;
  // otherwise a new cell could later be put over this one.
  common::WriteLines(t.Path(Default()), {"entry: 2105", "f6:far", "wmv04:"});
  TBD(ai, "");
  EXPECT_EQ(Word(2105), "far");
  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, 2105);
  EXPECT_EQ(ai.bd.BDLastEntry, 2105);
  // The buffer keeps the cell that was written.
  ReadCell(ai, 2105);
  common::WriteLines(t.Path(Default()), {"entry: 2050", "f6:inside", "wmv04:"});
  TBD(ai, "");
  // Checked without reading the cell first: RaiseLastCell loads record 1 into the buffer to
  // compare, and has to put the written cell back.
  EXPECT_EQ(buf().Translation6, "inside");
  ReadCell(ai, 1);
  // 2050 is below the last cell, and RaiseLastCell never lowers it.
  EXPECT_EQ(buf().Node01ToCell, 2105);
}

TEST_F(TaggedTextTest, FilesThatCanNotBeOpenedChangeNothing) {
  // The whole database file is kept as bytes, so a change to any record would show.
  const std::string before = [&] {
    std::string bytes;
    common::ReadFileBytes(t.Path("data/BrainDatabase.dat"), bytes);
    return bytes;
  }();
  TBD(ai, "text\\missing.txt");
  common::WriteFileBytes(t.Path("text/empty.txt"), "");
  // TBD looks for an entry line before it makes a backup or writes; finding none, it returns
  // early.
  TBD(ai, "text\\empty.txt");
  // The folder does not exist, so opening the file for append fails and NewTFToText only logs the
  // problem.
  NewTFToText(ai, t.Path("nofolder/out.txt"), "");
  std::string after;
  common::ReadFileBytes(t.Path("data/BrainDatabase.dat"), after);
  EXPECT_EQ(after, before);
  EXPECT_THAT(LogLines(), Contains(HasSubstr("TBD:        problem reading file: " + t.Path("text/missing.txt"))));
  // A file without a block logs the same line as a finished import, so this line alone does not
  // prove that cells were written.
  EXPECT_THAT(LogLines(), Contains(HasSubstr("TBD:        writing to Brain data from: " + t.Path("text/empty.txt"))));
  EXPECT_THAT(LogLines(), Contains(HasSubstr("OUT:        problem writing file: " + t.Path("nofolder/out.txt"))));
}

}  // namespace
