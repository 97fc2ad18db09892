// The tags on texts, fields, look-ups, filters and events.
#include <sys/stat.h>

#include <filesystem>

#include "cells/cells.h"
#include "cells/test_tags.h"
#include "common/common.h"
#include "mind/mind.h"

namespace {

using TextTags = TagsTest;

// One run of a filter: the group walked as the cell's program, the reply before it, the input code
// put in the cell and the reply expected afterwards.
struct FilterCase {
  std::string group, toPrint, inputCode, after;
};

TEST_F(TextTags, FilterOneKeepsTheWordsOfTheOnesOfTheInputCode) {
  // In the first case digits 1, 3 and 5 are set, so "the ", "sat " and "the " stay. Each word
  // brings the blank after it, which is why the result ends in one. In the third case the leading
  // blanks are trimmed first, so "two" is word 2.
  const std::vector<FilterCase> cases = {
      {"<filter:1>", "the cat sat on the mat", "101010000", "the sat the "},
      // Words from the ninth on all follow digit 9.
      {"<filter:1>", "1 2 3 4 5 6 7 8 9 10 11", "000000001", "9 10 11"},
      {"<filter:1>", "  one two", "010000000", "two"},
      // Not nine digits, or an empty reply: nothing happens.
      {"<filter:1>", "the cat", "10100000", "the cat"},
      {"<filter:1>", "", "101010000", ""},
      // Only the four whole groups are filters.
      {"<filter:1 >", "the cat", "101010000", "the cat"},
      {"<filter:5>", "the cat", "101010000", "the cat"},
  };
  for (const FilterCase& c : cases) {
    ToPrint() = c.toPrint;
    Walk(c.group, "000000000", "000000000", [&c](CellRecord& r) { r.InputCode = c.inputCode; });
    EXPECT_EQ(ToPrint(), c.after) << c.group << " on " << c.toPrint;
  }
}

// The order position is where the cell word stands in the sentence code.
TEST_F(TextTags, FilterTwoGivesTheWordsAfterTheCellWordsPlace) {
  // The cell word's position in this text is the order: "c" gives 3, "e" gives 5 and "z" gives 0.
  ai.engine.SentenceCode = "abcde";
  struct Case {
    std::string word;
    std::int32_t order;
    std::string after, code;
  };
  // With order 3 the words from the fourth on remain, "four five". A cell order of 0 turns the
  // comparison off. For "z" the order is 0, so all five words would count as coming after it; the
  // handler's own test for order 0 keeps the reply empty.
  const std::vector<Case> cases = {
      {"c", 0, "four five", "110000000"},
      {"c", 3, "four five", "110000000"},
      {"c", 2, "", "001100000"},  // the cell's order differs
      {"z", 0, "", "001100000"},  // the word is not in the sentence code
      {"e", 0, "", "001100000"},  // nothing after it
  };
  for (const Case& c : cases) {
    ToPrint() = "one two three four five";
    Walk("<filter:2>", "000000000", "000000000", [&c](CellRecord& r) {
      r.Translation6 = c.word;
      r.Translation3 = c.order;
      // A start value that differs from both codes the filter writes. It stores 001100000 first
      // and replaces it with 110000000 only when words are left, so the final code tells which way
      // the filter went.
      r.InputCode = "111111111";
    });
    EXPECT_EQ(ToPrint(), c.after) << c.word << " " << c.order;
    EXPECT_EQ(Get(kCell).InputCode, c.code) << c.word << " " << c.order;
  }
}

TEST_F(TextTags, FilterThreeDropsTheWordsAlreadyGiven) {
  ToPrint() = " the  cat ";
  Walk("<filter:3>");
  EXPECT_EQ(ToPrint(), "the cat");
  Walk("<filter:3>");
  EXPECT_EQ(ToPrint(), "");
  // The list is replaced by the latest result, not added to. An empty result therefore forgets
  // "the cat", and the next lines have to set it again by hand.
  EXPECT_EQ(ai.cells.Filter3Words, "");
  ai.cells.Filter3Words = "the cat";
  ToPrint() = "a dog";  // "a" is part of "cat"
  Walk("<filter:3>");
  EXPECT_EQ(ToPrint(), "dog");
}

TEST_F(TextTags, FilterFourTakesTheWordAskedOfThePeer) {
  ToPrint() = "reply";
  // No word has been asked of the peer yet, so UDPBadWord is empty and the reply stays as it is.
  Walk("<filter:4>");
  EXPECT_EQ(ToPrint(), "reply");
  ai.engine.UDPBadWord = "zork";
  Walk("<filter:4>");
  EXPECT_EQ(ToPrint(), "zork");
}

TEST_F(TextTags, TheReplyIsStoredInAFieldOfTheActivatedOrTheLookedUpCell) {
  ToPrint() = "stored";
  // The number fields are named with a zero, f01 to f04, and the text fields without one, as f8 is
  // here. The input code changes only for a group containing "toprint-i", so it must survive this
  // store.
  Walk("<toprint-f8>", "000000000", "000000000", [](CellRecord& c) { c.InputCode = "000000111"; });
  EXPECT_EQ(Get(kCell).Translation8, "stored");
  EXPECT_EQ(Get(kCell).InputCode, "000000111");

  ToPrint() = "5";
  Walk("<toprint-i>");
  EXPECT_EQ(Get(kCell).InputCode, "000000101");

  ToPrint() = " 41.6 ";
  Walk("<toprint-f02><toprint-f12>");
  // The number field takes the reply rounded, 41.6 to 42, while text field 12 takes it as it
  // stands, blanks included.
  EXPECT_EQ(Get(kCell).Translation2, 42);
  EXPECT_EQ(Get(kCell).Translation12, " 41.6 ");

  Put(2010, [](CellRecord& c) { c.Translation6 = "other"; });
  ToPrint() = "there";
  // The look-up comes first because the store tag picks its target from LookUpCell. The whole
  // record is read before one field is changed, so the word in field 6 is kept.
  Walk("<lookup:2010><toprint-f7>");
  EXPECT_EQ(Get(2010).Translation7, "there");
  EXPECT_EQ(Get(2010).Translation6, "other");
}

// A cell number past the last cell cannot be read: nothing is stored, where
// the record then in the buffer would have been copied there.
TEST_F(TextTags, NothingIsStoredForACellThatCannotBeRead) {
  ToPrint() = "lost";
  Walk("<lookup:9999><toprint-f8>");
  // Storing under 9999 would have made the file longer; the count still ends at the activated
  // cell. That cell is no substitute target either, so its field 8 stays empty.
  EXPECT_EQ(ai.bd.BrainDatabaseFile.RecordCount(), kCell);
  EXPECT_EQ(Get(kCell).Translation8, "");
}

TEST_F(TextTags, FieldsOfAnotherCell) {
  Put(2500, [](CellRecord& c) {
    c.Translation9 = "nine";
    c.Translation12 = "twelve";
  });
  struct Case {
    std::string program, added;
  };
  // A number of 0 falls back to the looked-up cell, here 2500. Cell 1 gives nothing, as only
  // numbers above 1 are read.
  const std::vector<Case> cases = {
      {"<lookup:2500><f9-cell:0>", "nine"},
      {"<f12-cell:2500>", "twelve"},
      {"<f7-cell:1>", ""},
      {"<f9-cell:3999>", ""},  // counted but never written: an empty cell
      {"<f9-cell:9999>", ""},  // past the last cell: nothing
  };
  for (const Case& c : cases) {
    ToPrint() = "#";
    // The activated cell's own field 9 shows whether its record was read back after the other
    // cell's. Without that, the tags that follow would work on the wrong record.
    Walk(c.program, "000000000", "000000000", [](CellRecord& r) { r.Translation9 = "own"; });
    EXPECT_EQ(ToPrint(), "#" + c.added) << c.program;
    EXPECT_EQ(ai.bd.NNExpandedFields.Translation9, "own") << c.program;
  }
}

TEST_F(TextTags, NumericBranchesOnTheOutputCode) {
  struct Case {
    std::string program, out, reply;
  };
  // Both comparisons are strict, so an output code of exactly 300 takes neither branch: 100101100
  // is 256 + 32 + 8 + 4.
  const std::vector<Case> cases = {
      {"<f7-ifoabove:300>", "100101101", "seven"},  // 301
      {"<f7-ifoabove:300>", "100101100", ""},       // 300
      {"<f8-ifobelow:300>", "100101011", "eight"},  // 299
      {"<f8-ifobelow:300>", "100101100", ""},
  };
  for (const Case& c : cases) {
    ToPrint().clear();
    Walk(c.program, c.out, "000000000", [](CellRecord& r) {
      // The fields hold tags themselves, so the reply shows that the chosen field was run as a
      // program and not merely copied.
      r.Translation7 = "<words-ifa:seven>";
      r.Translation8 = "<words-ifa:eight>";
    });
    EXPECT_EQ(ToPrint(), c.reply) << c.program << " " << c.out;
  }
}

// The 200 characters of b would bring the text to 300, so that line is left out. The 100 of c
// bring it to 200, which still fits.
TEST_F(TextTags, ATagFileSkipsALineThatWouldMakeTheText250Characters) {
  const std::string a(100, 'a'), b(200, 'b'), c(100, 'c');
  ASSERT_TRUE(common::WriteLines(t.Path("text/long.txt"), {a, b, c}));
  // An empty program just brings the cell with its file name into the record buffer, where
  // NNETagsTagFile looks for field 9 when called directly.
  Walk("", "000000000", "000000000", [](CellRecord& r) { r.Translation9 = "text\\long.txt"; });
  EXPECT_EQ(NNETagsTagFile(ai), a + c);
}

TEST_F(TextTags, ATagFileThatIsNotThereIsReported) {
  // This cell has no file name in field 9, which gives the first message. A failed tag file does
  // not stop the program: the words tag after it still adds its text.
  Walk("<tagfile><words-ifa:on>");
  Walk("<tagfile><words-ifa: on>", "000000000", "000000000",
       [](CellRecord& r) { r.Translation9 = "text\\missing.txt"; });
  EXPECT_EQ(Messages(), (std::vector<std::string>{"stop..: no filename", "Stop: Can't open file"}));
  EXPECT_EQ(ToPrint(), "on on");
}

// Opening a FIFO for reading can wait for a writer that never comes, and /dev/zero has no end, so
// a missing check would hang this test rather than fail it. The link shows that its target counts,
// not the link itself; the last name is a folder.
TEST_F(TextTags, ATagFileThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(t.Path("text/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", t.Path("text/zero"));
  for (const char* name : {"text\\fifo", "text\\zero", "text"}) {
    t.mem.ui.messageBoxes.clear();
    Walk("", "000000000", "000000000", [&](CellRecord& r) { r.Translation9 = name; });
    EXPECT_EQ(NNETagsTagFile(ai), "") << name;
    EXPECT_EQ(Messages(), std::vector<std::string>{"Stop: Can't open file"}) << name;
  }
}

TEST_F(TextTags, OnlyTheHeadOfABigTagFileIsRead) {
  // A first line, then far more than is ever read, then a line that would fit.
  const std::string big = "first\n" + std::string(1 << 20, 'x') + "\nlast\n";
  // Reading stops after 64 KB, inside the run of x, which is far too long to be added. "last" is
  // short enough to follow "first", so its absence proves that the rest of the file was not read.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("text/big.txt"), big));
  Walk("", "000000000", "000000000", [](CellRecord& r) { r.Translation9 = "text\\big.txt"; });
  EXPECT_EQ(NNETagsTagFile(ai), "first");
}

TEST_F(TextTags, GrammarChoosesTheRebuilderByCharacterTen) {
  // Stores a word cell: the word goes in field 6 and its type in field 4, where the rebuilders
  // find what part each word plays.
  const auto word = [this](std::int32_t n, const char* w, std::int32_t type) {
    Put(n, [&](CellRecord& c) {
      c.Translation6 = w;
      c.Translation4 = type;
    });
  };
  word(2101, "dog", 2);
  word(2102, "man", 2);
  word(2103, "bites", 4);
  word(2110, "%%'", 32);  // a learned sentence code: noun, noun, verb
  // Subject, verb, object.
  ToPrint() = "bites dog man";
  Walk("<grammar:>");
  EXPECT_EQ(ToPrint(), " dog bites man");
  // The learned code's order, and its fit.
  Walk("<grammar:2>");
  // Character 10 is the "2" here and was the ">" before. This walk starts from the reply the first
  // one left, not from the original word order.
  EXPECT_EQ(ToPrint(), "dog man bites ");
  EXPECT_EQ(ai.cells.SwopVar, " 99");
}

TEST_F(TextTags, LookUpActivateFindsTheWordCell) {
  Put(2100, [](CellRecord& c) { c.Translation6 = "apple"; });
  // The blanks are trimmed before the search. As the word is found, the add part of the tag is not
  // reached and the last entry stays the same.
  ToPrint() = " apple ";
  Walk("<lookup-ac-add>");
  EXPECT_EQ(ai.cells.NextCellToActivate, 2100);
  EXPECT_EQ(ai.cells.LookUpCell, 2100);
  EXPECT_EQ(ai.bd.BDLastEntry, kLast);
}

// The reply becomes the new cell's word in field 6; the fields checked besides it come from
// template cell 1617. The cell is added behind the last entry, and NextCellToActivate stays 0
// because a new word is not activated.
TEST_F(TextTags, LookUpAddMakesANewCellFromTheTemplate) {
  ASSERT_TRUE(common::WriteLines(t.Path("weights/defalt.nnt"), {"000000000:000000000"}));
  Put(1617, [](CellRecord& c) {
    c.Translation4 = 7;
    c.Translation5 = "kw";
    c.Translation11 = "eleven";
    c.WeightsMiscVar04 = "<rq:3>";
  });
  ToPrint() = "pear";
  ai.cells.NextCellToActivate = 0;
  Walk("<lookup-ac-add>");
  EXPECT_EQ(ai.cells.NextCellToActivate, 0);
  const CellRecord added = Get(kLast + 1);
  EXPECT_EQ(added.Translation6, "pear");
  EXPECT_EQ(added.Translation4, 7);
  EXPECT_EQ(added.Translation5, "kw");
  EXPECT_EQ(added.Translation11, "eleven");
  EXPECT_EQ(added.WeightsMiscVar04, "<rq:3>");
}

TEST_F(TextTags, LookUpCellTakesANumberOrAWord) {
  Put(2100, [](CellRecord& c) { c.Translation6 = "apple"; });
  // A number counts as a cell only above 1 and up to the last entry. "1" and "4001" are therefore
  // searched for as words, are not found, and leave 77 in place just as "pear" does.
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {" 2500 ", 2500}, {"apple", 2100}, {"pear", 77}, {"1", 77}, {"4001", 77}};
  for (const auto& [text, cell] : cases) {
    ToPrint() = text;
    // The look-up tags come before the store tag: it shows the cell chosen.
    ai.cells.LookUpCell = 77;
    ai.cells.ProcessCellNumber = kCell;
    ai.cells.TagGroup = "<lookup-cell>";
    NNETagsLookUp(ai);
    EXPECT_EQ(ai.cells.LookUpCell, cell) << text;
  }
}

TEST_F(TextTags, ComputedNextCell) {
  Walk("<activate-b10+1000>", "000000011");
  EXPECT_EQ(ai.cells.NextCellToActivate, 1003);
  Walk("<activate-b10+100>", "000000101");
  EXPECT_EQ(ai.cells.NextCellToActivate, 105);
  // The sum is the code's value plus the tag's number, 5 + 100. The value is printed with a blank
  // in front, the other numbers without one.
  EXPECT_EQ(ai.log.ScroleLine, "NNE: TAG:   activate-b10+100, 5+100=105");
}

// A cell activated twice is listed twice: the file is opened for appending and nothing looks for
// duplicates.
TEST_F(TextTags, EventActivateAppendsTheCellEveryTime) {
  Walk("<eventactivate>");
  Walk("<eventactivate>");
  std::string text;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("NNEEventActivateMatrix.txt"), text));
  EXPECT_EQ(text, "2005\r\n2005\r\n");
  // A disk that takes no more: the line is not written and the user is told.
  const int result = WithFilesCappedAt(4, [&] {
    Walk("<eventactivate>");
    for (const auto& box : t.mem.ui.messageBoxes)
      if (box.text == "Can't create file") return 0;
    return 1;
  });
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(common::ReadFileBytes(t.Path("NNEEventActivateMatrix.txt"), text));
  // The failed append must leave no part of a line behind, as the file is shared with the child.
  EXPECT_EQ(text, "2005\r\n2005\r\n");
}

}  // namespace
