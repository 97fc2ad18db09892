// The look-up of a new word on a dictionary page. The download gives a page
// of the lines a test sets (one piece each once extracted), or fails with
// the code it sets.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/test_engine.h"
#include "generators/generators.h"
#include "testing/page_downloads.h"

namespace {

// The last entry before each test: a word that is added lands in cell 2101, while an unchanged
// BDLastEntry shows that none was.
constexpr std::int32_t kLast = 2100;
constexpr int kDictionaryPort = 48931;

class AutoLearning : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CheckFix(ai, "startup");
    SetHeader(kLast, 2000);
    ai.bd.BDLastEntry = kLast;
    // ReadPieces gives this value to an accepted result, so 6 is the quality expected in slot 16.
    ai.shell.RQSlider[12] = 6;
    t.mem.downloads.HandOnTo(&page);
    // The page stands in for the dictionary service on this port.
    t.mem.dictionary.port = kDictionaryPort;
  }
  // The page is a member of this fixture and goes before the base class does, so the downloads
  // must let go of it first.
  void TearDown() override { t.mem.downloads.HandOnTo(nullptr); }

  void Pieces(const std::vector<std::string>& lines) { page.lines = lines; }
  // The code picks the branch of StoreWord: "B" stages a new entry, "#" rewrites the cell that
  // already holds the word.
  void NewWord(const std::string& word, const std::string& code) {
    ai.gen.NewTFWord = word;
    ai.gen.NewTFWordCode = code;
  }
  // LookUpWord writes this code last, judging only by whether NewTFWord has been emptied by then.
  std::string Result(std::int32_t cell = 931) { return Cell(cell).InputCode; }
  testkit::PageDownloads page;
};

// The search text is the word plus field 7, "cat1.". The first line holding it gives the type
// (noun, 2), the line after it the description; the later "cat1. verb" is passed over because one
// piece was already accepted.
TEST_F(AutoLearning, TheDictionaryDefaultsTakeThePieceAfterTheWordAndAddTheWord) {
  Pieces({"intro", "cat1. noun", "a small furry animal", "cat1. verb", "to vomit"});
  NewWord("cat", "B");
  LMAutoLearning(ai, 931, "ProcessInput");
  EXPECT_EQ(ai.kw.DownloadURL, "http://dictionary.localhost/developer/SQL/search.pl?w=cat");
  // The page comes from the Ai's own dictionary service, within the time
  // limit of a page the input waits for.
  EXPECT_EQ(page.address, "http://127.0.0.1:48931/developer/SQL/search.pl?w=cat");
  EXPECT_EQ(page.limitMs, ai.kw.PageLookUpLimitMs);
  EXPECT_EQ(ai.kw.DownloadFileName, t.Path("ALFile.txt"));
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "a small furry animal");
  EXPECT_EQ(ai.engine.OutPutRQ[16], 6);
  EXPECT_EQ(ai.engine.ToPrint, "a small furry animal");
  EXPECT_EQ(Result(), "110000000");
  EXPECT_EQ(ai.gen.NewTFWord, "");
  EXPECT_EQ(ai.gen.NewTFWordCode, "");
  EXPECT_TRUE(WasLogged("LMA: CELL:  931"));
  EXPECT_TRUE(WasLogged("LMA: EWF:   search string: cat1."));
  // The log line is put together before the slider's 6 is stored, so it still shows the old
  // quality 0.
  EXPECT_TRUE(WasLogged("LMA: RQ: 0  a small furry animal"));
  ASSERT_EQ(ai.bd.BDLastEntry, kLast + 1);
  const CellRecord& added = Cell(kLast + 1);
  EXPECT_EQ(added.Translation6, "cat");
  EXPECT_EQ(added.Translation4, 2);
  EXPECT_EQ(added.Translation12, "a small furry animal");
}

TEST_F(AutoLearning, TheClassWordOfTheMatchingLineSetsTheTypeOfAKnownWord) {
  struct Case {
    std::string line;
    std::int32_t type;
  };
  // "adverb" also contains "verb", but ClassType lets the last match in its list win, so 4 becomes
  // 5. A line without a class word yields 0, which leaves the stored 7 alone.
  const Case cases[] = {{"cat1. noun", 2},  {"cat1. verb", 4}, {"cat1. adjective", 3},
                        {"cat1. adverb", 5}, {"cat1. conjunction", 8}, {"cat1. none of them", 7}};
  for (const Case& c : cases) {
    // Writing the word again puts the type back to 7, so no case can pass on what the one before
    // it stored.
    PutWord(2050, "cat", 7);
    Pieces({c.line, "the description"});
    NewWord("cat", "#");
    LMAutoLearning(ai, 931, "ProcessInput");
    EXPECT_EQ(Cell(2050).Translation4, c.type) << c.line;
    EXPECT_EQ(Cell(2050).Translation12, "the description") << c.line;
  }
  EXPECT_EQ(ai.bd.BDLastEntry, kLast);
}

TEST_F(AutoLearning, TheResultLineLosesItsNumberingAndEverythingFromAClassWord) {
  Pieces({"cat1.", "adverb quickly"});
  NewWord("cat", "B");
  // For the callers "RAS" and "Keywords" StoreWord fills the staged fields but does not call
  // PutInTF; the reply is still set.
  LMAutoLearning(ai, 931, "RAS");
  // "verb" is cut first, leaving the two letters before it.
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "ad");
  EXPECT_EQ(ai.bd.BDLastEntry, kLast) << "RAS adds no word";

  // A line holding "1." loses its last two characters, and the trim then takes the space left at
  // the end.
  Pieces({"dog1.", "a loyal animal 1."});
  NewWord("dog", "B");
  LMAutoLearning(ai, 931, "Keywords");
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "a loyal animal");
  EXPECT_EQ(ai.bd.BDLastEntry, kLast) << "nor does the keyword";
}

// The check returns before any address is built, so DownloadURL stays empty through all four
// words.
TEST_F(AutoLearning, AWordWithAJoinIsNotLookedUp) {
  for (const char* word : {"a-b", "x=1", "c+d", "e^f"}) {
    NewWord(word, "B");
    LMAutoLearning(ai, 931, "ProcessInput");
    EXPECT_EQ(ai.gen.NewTFWord, "");
    EXPECT_EQ(ai.kw.DownloadURL, "") << word;
  }
  EXPECT_TRUE(WasLogged("LM:         = found in input bypassing LM"));
}

TEST_F(AutoLearning, TheWordGoesIntoTheAddressEncoded) {
  // No line matches here; only the address matters. The space becomes %20, as the "+" joints
  // belong to modes 6 and 7.
  Pieces({"nothing"});
  NewWord("a&b c#/%", "B");
  LMAutoLearning(ai, 931, "ProcessInput");
  EXPECT_EQ(ai.kw.DownloadURL, "http://dictionary.localhost/developer/SQL/search.pl?w=a%26b%20c%23%2F%25");
}

TEST_F(AutoLearning, TheRASKeyIsLookedUpByItsWordsAndTheFixedSearchText) {
  EditCell(932, [](CellRecord& c) { c.Translation10 = "&lang=en"; });
  ai.gen.RASNewWord = "a-b&-c";
  ai.gen.RASSubject = "c";
  Pieces({"answers about nothing", "the answer", "answers about a b c", "another"});
  // The word may be empty because these modes take it from RASNewWord, after the check for joining
  // marks. That is why the hyphens of "a-b&-c" do not stop the look-up: they turn into "+", and
  // the "&" is encoded as %26.
  NewWord("", "#");
  LMAutoLearning(ai, 932, "RAS");
  EXPECT_EQ(ai.kw.DownloadURL, "http://dictionary.localhost/web?q=a+b%26+c&lang=en");
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "the answer");
  EXPECT_EQ(Result(932), "110000000");

  // Mode 6 looks for the RAS subject.
  EditCell(932, [](CellRecord& c) { c.Translation1 = 6; });
  // With the subject "c" the first two lines do not match; "the c line" does, and the line after
  // it is the answer.
  Pieces({"answers about a b", "not this", "the c line", "this"});
  LMAutoLearning(ai, 932, "RAS");
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "this");
}

// A rejected piece reopens the search, so the second "cat1." is still read. The word itself is
// kept in the LookUp, as NewTFWord is already empty by then.
TEST_F(AutoLearning, AResultEqualToField9IsRejectedAndALaterLineMayStillAnswer) {
  EditCell(931, [](CellRecord& c) { c.Translation9 = "no entry"; });
  Pieces({"cat1.", "no entry", "cat1.", "a pet"});
  NewWord("cat", "B");
  LMAutoLearning(ai, 931, "ProcessInput");
  EXPECT_TRUE(WasLogged("LMA: RQ: 0  a pet"));
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "a pet");

  Pieces({"dog1.", "no entry"});
  // The slot still holds "a pet" from the first look-up, which would hide whether the rejected
  // piece was stored.
  ai.engine.OutPutFiltre[16].clear();
  NewWord("dog", "B");
  LMAutoLearning(ai, 931, "ProcessInput");
  EXPECT_TRUE(WasLogged("LMA:        no entry same as field 11 output rejected"));
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "");
  // Even a rejected piece empties NewTFWord, so the cell gets the code for found.
  EXPECT_EQ(Result(), "110000000");
  EXPECT_NE(Word(ai.bd.BDLastEntry), "dog");
}

TEST_F(AutoLearning, AWordNotFoundRunsTheCellsTagProgram) {
  // The tag program runs only when the word is not found; the cell it names is then activated at
  // the end of LMAutoLearning, which is why the trace names that function as the source.
  EditCell(931, [](CellRecord& c) { c.WeightsMiscVar04 = "<activate cell:2060>"; });
  PutWord(2060, "reaction");
  ASSERT_TRUE(common::WriteLines(t.Path("ALFile.txt"), {"an old page"}));
  Pieces({"nothing about it"});
  NewWord("zebra", "B");
  LMAutoLearning(ai, 931, "ProcessInput");
  EXPECT_EQ(Result(), "001100000");
  EXPECT_TRUE(WasLogged("LMA:        zebra was not found"));
  EXPECT_EQ(ai.gen.NewTFWord, "");
  EXPECT_TRUE(testkit::AnyHolds(t.TracesOf("NNIn:"), "cell: 2060 from:LMAutoLearning"));
  EXPECT_FALSE(page.existedAtDownload) << "the old page went before the download";
}

TEST_F(AutoLearning, AFailedDownloadFindsNothingInAnOldPiecesFile) {
  // These old pieces would match "cat1." if they were read; a download result other than 0 skips
  // both the extraction and the reading.
  ASSERT_TRUE(common::WriteLines(t.Path("ALFile.txtx"), {"cat1.", "an old answer"}));
  page.code = 6;
  NewWord("cat", "B");
  LMAutoLearning(ai, 931, "ProcessInput");
  EXPECT_EQ(Result(), "001100000");
  EXPECT_EQ(ai.engine.OutPutFiltre[16], "");
  EXPECT_EQ(ai.bd.BDLastEntry, kLast);
}

// An empty field 8 ends the call before the look-up, and unlike the bypass for joining marks it
// leaves NewTFWord as it was.
TEST_F(AutoLearning, WithoutAnAddressTheWordWaits) {
  EditCell(931, [](CellRecord& c) { c.Translation8 = ""; });
  NewWord("cat", "B");
  LMAutoLearning(ai, 931, "ProcessInput");
  EXPECT_EQ(ai.gen.NewTFWord, "cat");
  EXPECT_EQ(ai.kw.DownloadURL, "");
}

TEST_F(AutoLearning, AMissingPageIsToldAndTheWordIsNotFound) {
  // The download succeeds but leaves no file, so the look-up goes on to the extraction, which logs
  // the message. Nothing empties NewTFWord, hence the code for not found.
  page.write = false;
  NewWord("cat", "B");
  LMAutoLearning(ai, 931, "ProcessInput");
  EXPECT_EQ(Result(), "001100000");
  EXPECT_TRUE(WasLogged("MSG:        ExtractWordsFile, Can't open file: " + t.Path("ALFile.txt")));
}

}  // namespace
