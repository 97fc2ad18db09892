// The TF look-ups: caller-name ranges, the second pass, and PutInTF.
#include <fstream>
#include <random>

#include "braindb/braindb.h"
#include "testing/test_brain.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

using TFLookup = TestBrain;

// This caller has no zone of its own, so the first pass covers cells 2 to 2500, the last cell at
// the last sort, and stops at 2100 before it reaches 2400.
TEST_F(TFLookup, FirstOfTwoEqualCellsBelowTheSortIsFound) {
  SetHeader(3000, 2500);
  PutWord(2100, "apple", 2);
  PutWord(2400, "apple");
  PutWord(3000, "w3000");
  EXPECT_EQ(LookInTFFor(ai, "apple", "SCFromText"), 1);
  EXPECT_EQ(ai.bd.TFFoundCell, 2100);
  EXPECT_EQ(ai.bd.TFFoundCellOrZero, 2100);
  EXPECT_EQ(ai.bd.From4TF, 2);
  EXPECT_EQ(ai.bd.ScanLastCell, 3000);
  EXPECT_EQ(ai.bd.PutInTFFields.Text[2], "apple");
  EXPECT_EQ(buf().Translation6.Str(), "apple") << "the hit cell is in the buffer";
}

// The first pass ends at 2500 and misses; the second runs from 2500 to 3000 and hits 2700.
TEST_F(TFLookup, CellAddedSinceTheSortIsFoundInTheSecondPass) {
  SetHeader(3000, 2500);
  PutWord(2700, "new");
  PutWord(3000, "w3000");
  EXPECT_EQ(LookInTFFor(ai, "new", "6p"), 1);
  EXPECT_EQ(ai.bd.TFFoundCell, 2700);
}

// With no sort recorded the second pass is the last cell alone, so "Zebra" in cell 2100 is
// compared with "zebra" in both passes. A look-up clears TFFoundCellOrZero at its start, while
// TFFoundCell changes only on a hit and so still names the cell of the look-up before.
TEST_F(TFLookup, MissLeavesFoundCellButZeroesTheOther) {
  SetHeader(2100);
  PutWord(2050, "there");
  PutWord(2100, "Zebra");
  ASSERT_EQ(LookInTFFor(ai, "there", "x"), 1);
  EXPECT_EQ(LookInTFFor(ai, "zebra", "x"), 0) << "letter case counts";
  EXPECT_EQ(ai.bd.TFFoundCell, 2050);
  EXPECT_EQ(ai.bd.TFFoundCellOrZero, 0);
}

TEST_F(TFLookup, EmptyWordFindsTheFirstEmptyFieldSix) {
  SetHeader(2010);
  // Each cell from 2 up needs a word first, since an earlier cell with an empty field 6 would be
  // the hit instead of 1700.
  FillWords(2, 2010);
  PutWord(1700, "");
  PutWord(1800, "");
  EXPECT_EQ(LookInTFFor(ai, "", "x"), 1);
  EXPECT_EQ(ai.bd.TFFoundCell, 1700);
}

TEST_F(TFLookup, NeverSortedDatabase) {
  SetHeader(2600);
  PutWord(5, "early");
  PutWord(2500, "middle");
  PutWord(2600, "last");
  EXPECT_EQ(LookInTFFor(ai, "early", "x"), 1) << "a normal caller searches cells 2 to the last cell";
  // The header's zone ends are 0 here, so this caller's first pass is 2000 to 0 and reads nothing;
  // the second pass looks at cell 2600 only, never at 2500.
  EXPECT_EQ(LookInTFFor(ai, "middle", "PattenRecognition"), 0) << "its zone is empty, then the last cell alone";
  EXPECT_EQ(LookInTFFor(ai, "last", "PattenRecognition"), 1);
  EXPECT_EQ(ai.bd.TFFoundCell, 2600);
}

TEST_F(TFLookup, ModeMovesTheStartAndIsResetAfterwards) {
  SetHeader(3000, 2500);
  PutWord(900, "nine hundred");
  PutWord(1500, "fifteen hundred");
  PutWord(3000, "w3000");
  // Mode 3 starts at cell 2000, past the word in 1500; mode 2 starts at 800, before the word in
  // 900. The mode has to be set again before each look-up because LookInTFFor puts it back to 0,
  // hit or miss.
  ai.bd.LookInTFForMode = 3;
  EXPECT_EQ(LookInTFFor(ai, "fifteen hundred", "x"), 0);
  EXPECT_EQ(ai.bd.LookInTFForMode, 0);
  ai.bd.LookInTFForMode = 2;
  EXPECT_EQ(LookInTFFor(ai, "nine hundred", "x"), 1);
  ai.bd.LookInTFForMode = 2;
  EXPECT_EQ(LookInTFFor(ai, "nine hundred", "RAS"), 0) << "a caller of the table ignores the mode";
}

// Zone ends as a sort leaves them: node 9 first, node 2 last.
struct RangeCase {
  const char* caller;
  // Both ends of the first pass, inclusive.
  std::int32_t first, last;
};

TEST_F(TFLookup, EachCallerSearchesItsZoneThenTheCellsSinceTheSort) {
  const std::int32_t z1 = 3500, sortLast = 3000;
  // The list fills nodes 2 to 9 in order, so node 4 is 2600, node 5 is 2500 and node 6 is 2400.
  // That gives WSBSub01 the range 2500 to 2600 and RAS 2400 to 2500.
  SetHeader(z1, sortLast, {2800, 2700, 2600, 2500, 2400, 2300, 2200, 2100});
  PutWord(z1, "end");
  const RangeCase cases[] = {
      {"NNEBackward", 2800, 3500}, {"RecvIt_qtf_LM", 2800, 3500}, {"PattenRecognition", 2000, 2200},
      {"WSBSub01", 2500, 2600},    {"WSBSub01_2", 2500, 2600},    {"WSBSub01_3", 2500, 2600},
      {"RAS", 2400, 2500},         {"RAS_2", 2400, 2500},         {"RAS_3", 2, 3000},
      {"PutInTF", 2, 3000},
  };
  // Puts the probe word in one cell, looks it up and wipes it again, so that no probe left behind
  // can answer a later check. Cell z1 gets its own word back.
  auto foundAt = [&](const RangeCase& c, std::int32_t cell) {
    PutWord(cell, "probe");
    const bool found = LookInTFFor(ai, "probe", c.caller) == 1 && ai.bd.TFFoundCell == cell;
    PutWord(cell, cell == z1 ? "end" : "");
    return found;
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.caller);
    EXPECT_TRUE(foundAt(c, c.first));
    EXPECT_TRUE(foundAt(c, c.last));
    EXPECT_TRUE(foundAt(c, 3200)) << "the second pass covers the cells since the sort";
    // The cell before the range must miss, but is tried only where that means something: for a
    // range starting at 2 it would be record 1, and the probe would overwrite the header; from
    // sortLast on, the second pass would find it.
    if (c.first - 1 > 1 && c.first - 1 < sortLast) {
      EXPECT_FALSE(foundAt(c, c.first - 1));
    }
    // Likewise for the cell after the range: 3001 after the range 2 to 3000 is left out because
    // the second pass covers it.
    if (c.last + 1 < sortLast) {
      EXPECT_FALSE(foundAt(c, c.last + 1));
    }
  }
}

// LookInTFFor as a plain scan, one cell read after another; the indexed
// look-up must leave the same state behind.
void ScanLookup(Mind& ai, const std::string& word, const std::string& caller) {
  BrainDb& bd = ai.bd;
  // This refers to the record buffer itself, so every ReadCell changes what it shows. The bounds
  // are therefore copied out of record 1 before the scan begins.
  CellRecord& b = bd.NNExpandedFields;
  bd.PutInTFFields.Text[2] = word;
  bd.IsItInTF = 0;
  bd.TFFoundCellOrZero = 0;
  ReadCell(ai, 1);
  bd.ScanLastCell = b.Node01ToCell;
  std::int32_t first = bd.LookInTFForMode == 2 ? 800 : bd.LookInTFForMode == 3 ? 2000 : 2;
  const std::int32_t z1 = b.Node01ToCell, s = b.Node01ToNode;
  std::int32_t last = (s >= 1 && s < z1) ? s : z1;
  if (caller == "NNEBackward") first = b.Node02ToCell, last = z1;
  if (caller == "PattenRecognition") first = 2000, last = b.Node08ToCell;
  if (caller == "WSBSub01") first = b.Node05ToCell, last = b.Node04ToCell;
  if (caller == "RAS") first = b.Node06ToCell, last = b.Node05ToCell;
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 2) {
      // The first pass left another cell in the buffer, so record 1 is read again before its
      // bounds are used.
      ReadCell(ai, 1);
      const bool sorted = b.Node01ToNode >= 1 && b.Node01ToNode < b.Node01ToCell;
      first = sorted ? b.Node01ToNode : b.Node01ToCell;
      last = b.Node01ToCell;
    }
    // TFSearchCell is the loop counter itself: a miss leaves it at last + 1, and an empty range
    // leaves it at first, which are the values SearchPass sets directly.
    for (bd.TFSearchCell = first; bd.TFSearchCell <= last; ++bd.TFSearchCell) {
      // A cell outside the file leaves the buffer unchanged, so the comparison below then sees the
      // record read before it.
      ReadCell(ai, bd.TFSearchCell);
      if (b.Translation6 != word) continue;
      bd.IsItInTF = 1;
      bd.TFFoundCell = bd.TFFoundCellOrZero = bd.TFSearchCell;
      bd.From4TF = b.Translation4;
      bd.TFFoundFields.Translation3 = b.Translation3;
      bd.TFFoundFields.Translation7 = b.Translation7;
      bd.TFFoundFields.WeightsMiscVar04 = b.WeightsMiscVar04;
      bd.LookInTFForMode = 0;
      return;
    }
  }
  bd.LookInTFForMode = 0;
}

// The record in its stored form, so that one comparison covers the whole buffer. The string gets
// its full size first because EncodeCell writes straight into its memory.
std::string Bytes(const CellRecord& c) {
  std::string out(cellfmt::kRecordSize, '\0');
  EncodeCell(c, reinterpret_cast<unsigned char*>(out.data()));
  return out;
}

// Two minds get identical cells and the same look-ups, one through the index and one through
// ScanLookup. Their state carries over from one look-up to the next, so what a miss leaves behind
// is compared as well as the hits.
TEST(TFLookupAsAScan, LeavesWhatAPlainScanLeaves) {
  TestMind indexed, scanned;
  ASSERT_TRUE(OpenBrainDatabase(indexed.ai));
  ASSERT_TRUE(OpenBrainDatabase(scanned.ai));
  std::mt19937 random(7);
  // Random values must be drawn outside the step: drawn inside, they would differ between the two
  // minds.
  auto both = [&](auto&& step) {
    step(indexed.ai);
    step(scanned.ai);
  };
  // Record 1 names cells past the end of the file (up to 2300) and, for RAS,
  // ranges that start below 1.
  struct Header {
    std::int32_t last, sortLast, z2, z4, z5, z6, z8;
  };
  // The first header has a sort behind it and the second has none. In the third sortLast equals
  // last, which counts as unsorted, so its second pass is cell 2300 alone. Its RAS range, -8 to
  // -3, reads no cell: the buffer still holds record 1, so "brain_length" is a hit at cell -8.
  const Header headers[] = {{2300, 2150, 2140, 2120, 2110, 2100, 2050},
                            {2200, 0, 0, 0, 0, 0, 0},
                            {2300, 2300, 2290, 2250, -3, -8, 2001}};
  const std::string words[] = {"a", "b", "c", "", "brain_length", "none"};
  const std::string callers[] = {"x", "NNEBackward", "PattenRecognition", "WSBSub01", "RAS"};
  for (const Header& h : headers) {
    both([&](Mind& ai) {
      ai.bd.NNExpandedFields = CellRecord{};
      ai.bd.NNExpandedFields.Translation6 = "brain_length";
      WriteCell(ai, 1);
    });
    for (std::int32_t n = 2; n <= 2200; n += 1 + static_cast<std::int32_t>(random() % 40)) {
      // Only the first four words go into cells; "brain_length" stands in record 1 alone and
      // "none" is written nowhere.
      const std::string word = words[random() % 4];
      const std::int32_t type = static_cast<std::int32_t>(random() % 200);
      both([&](Mind& ai) {
        ai.bd.NNExpandedFields = CellRecord{};
        ai.bd.NNExpandedFields.Translation6 = word;
        ai.bd.NNExpandedFields.Translation4 = type;
        WriteCell(ai, n);
      });
    }
    both([&](Mind& ai) {
      // Reading record 1 before changing its nodes keeps the "brain_length" in its field 6.
      ReadCell(ai, 1);
      CellRecord& r = ai.bd.NNExpandedFields;
      r.Node01ToCell = h.last, r.Node01ToNode = h.sortLast, r.Node02ToCell = h.z2, r.Node04ToCell = h.z4;
      r.Node05ToCell = h.z5, r.Node06ToCell = h.z6, r.Node08ToCell = h.z8;
      WriteCell(ai, 1);
    });
    for (const std::string& caller : callers)
      for (const std::string& word : words)
        for (std::uint8_t mode : {0, 2, 3}) {
          SCOPED_TRACE(caller + " '" + word + "' mode " + std::to_string(mode));
          indexed.ai.bd.LookInTFForMode = scanned.ai.bd.LookInTFForMode = mode;
          LookInTFFor(indexed.ai, word, caller);
          ScanLookup(scanned.ai, word, caller);
          const BrainDb &a = indexed.ai.bd, &b = scanned.ai.bd;
          EXPECT_EQ(a.IsItInTF, b.IsItInTF);
          EXPECT_EQ(a.TFSearchCell, b.TFSearchCell);
          EXPECT_EQ(a.TFFoundCell, b.TFFoundCell);
          EXPECT_EQ(a.TFFoundCellOrZero, b.TFFoundCellOrZero);
          EXPECT_EQ(a.From4TF, b.From4TF);
          EXPECT_EQ(a.ScanLastCell, b.ScanLastCell);
          EXPECT_EQ(a.TFFoundFields.Translation3, b.TFFoundFields.Translation3);
          EXPECT_EQ(a.LookInTFForMode, 0);
          EXPECT_TRUE(Bytes(a.NNExpandedFields) == Bytes(b.NNExpandedFields)) << "the record buffer";
        }
  }
}

// Lays down what PutInTF draws on, the template cell 1501 and the default training file, and
// stages the fields of a new cell. The template gets values that staging does not set, so a test
// can tell inherited fields from staged ones.
class PutInTFTest : public TestBrain {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    buf() = CellRecord{};
    buf().WeightsMiscVar04 = "<template tags>";
    buf().InputCode = "000000111";
    buf().Node03ToCell = 1234;
    WriteCell(ai, 1501);
    common::WriteFileBytes(t.Path("weights/defalt.nnt"), "111000111:000111000\r\n");
  }
  // Entry 1 to 4 become fields 1 to 4 and Text 1 to 8 become fields 5 to 12, so Text[2] is the
  // word in field 6. Text[9] replaces the template's WeightsMiscVar04 unless it is empty. Index 0
  // of Entry is not used by PutInTF.
  void Stage(const std::string& word, const std::string& tags = "") {
    PutInTFFields.Entry = {0, 1, 2, 3, 4};
    for (int k = 1; k <= 9; ++k) PutInTFFields.Text[k] = "text" + std::to_string(k);
    PutInTFFields.Text[2] = word;
    PutInTFFields.Text[9] = tags;
  }
  // Binding here is sound because ai belongs to the base class, which is constructed first.
  PutInTFFieldsRecord& PutInTFFields = ai.bd.PutInTFFields;
};

TEST_F(PutInTFTest, NewWordBecomesTheCellAfterTheLast) {
  SetHeader(5000);
  PutWord(5000, "w5000");
  Stage("ocean");
  EXPECT_EQ(PutInTF(ai), 0);
  EXPECT_EQ(ai.bd.IsItInTF, 0);
  for (std::int32_t n : {ai.bd.BDLastEntry, ai.bd.ScanLastCell, ai.bd.BrainEditorCell}) EXPECT_EQ(n, 5001);
  EXPECT_EQ(buf().Translation6.Str(), "ocean") << "the new cell stays in the buffer";
  EXPECT_EQ(ai.cells.NNTrainFile, "5001.nnt");

  // Reading another record replaces the buffer, so the checks on cell 5001 below see what reached
  // the file.
  ReadCell(ai, 1);
  EXPECT_EQ(buf().Node01ToCell, 5001);
  ReadCell(ai, 5001);
  const CellRecord& c = buf();
  EXPECT_EQ(c.Translation1, 1);
  EXPECT_EQ(c.Translation4, 4);
  EXPECT_EQ(c.Translation5.Str(), "text1");
  EXPECT_EQ(c.Translation12.Str(), "text8");
  EXPECT_EQ(c.WeightsMiscVar02.Str(), "<f:1>");
  EXPECT_EQ(c.WeightsFile.Str(), "5001.nnt");
  EXPECT_EQ(c.WeightsMiscVar04.Str(), "<template tags>") << "an empty text 9 keeps the template's tags";
  EXPECT_EQ(c.InputCode.Str(), "000000111");
  EXPECT_EQ(c.Node03ToCell, 1234);

  std::string copy;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("weights/5001.nnt"), copy));
  EXPECT_EQ(copy, "111000111:000111000\r\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(common::ReadLines(t.Path("data/NewBrainData.txt"), lines));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], "entry: 5001");
  EXPECT_EQ(lines[4], "f4: 4");
  EXPECT_EQ(lines[6], "f6:ocean");
  EXPECT_EQ(lines[16], "wmv02:<f:1>");
}

TEST_F(PutInTFTest, KnownWordIsRefusedUnlessTheCheckIsSkipped) {
  SetHeader(2001);
  PutWord(2001, "known");
  Stage("known");
  PutInTF(ai);
  EXPECT_EQ(ai.bd.IsItInTF, 1);
  EXPECT_EQ(ai.bd.BrainDatabaseFile.RecordCount(), 2001);

  Stage("Known");
  PutInTF(ai);
  EXPECT_EQ(ai.bd.IsItInTF, 0) << "another letter case is another word";
  EXPECT_EQ(ai.bd.BDLastEntry, 2002);

  Stage("known", "<my tags>");
  // The value 10 skips the look-up for one call: PutInTF sets it back to 0 and adds a second
  // "known" as cell 2003.
  ai.bd.IsItInTF = 10;
  PutInTF(ai);
  EXPECT_EQ(ai.bd.IsItInTF, 0);
  ReadCell(ai, 2003);
  EXPECT_EQ(buf().Translation6.Str(), "known");
  EXPECT_EQ(buf().WeightsMiscVar04.Str(), "<my tags>");
}

TEST_F(PutInTFTest, EmptyWordIsRefusedOnceACellHasAnEmptyWord) {
  SetHeader(2001);
  PutWord(2001, "");
  Stage("");
  PutInTF(ai);
  EXPECT_EQ(ai.bd.IsItInTF, 1);
}

// A failed copy is logged but does not stop PutInTF: the cell is still written, and its
// WeightsFile names 2001.nnt although the copy failed.
TEST_F(PutInTFTest, MissingDefaultTrainingFileIsReportedAndTheCellAddedAnyway) {
  std::filesystem::remove(t.Path("weights/defalt.nnt"));
  SetHeader(2000);
  Stage("lonely");
  PutInTF(ai);
  EXPECT_EQ(ai.log.LogText[3], "PutInTF - Problem copying default training file" + t.Path("weights/2001.nnt"));
  ReadCell(ai, 2001);
  EXPECT_EQ(buf().Translation6.Str(), "lonely");
  EXPECT_EQ(buf().WeightsFile.Str(), "2001.nnt");
}

}  // namespace
