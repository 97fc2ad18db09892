// Each keyword that reads a named file reads within the bounds of one use:
// on a text a little past the byte bound (the bound set low through the
// keyword state, as the program keeps it) and on a sparse file of 4 GB read
// under a clock that moves as it is looked at, each stops at its bound, says
// so in one scroll line, leaves what it would rewrite as it was, and the
// next typed line is taken.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/tagged_text.h"
#include "common/common.h"
#include "common/regular_file.h"
#include "keywords/test_keywords.h"

namespace {

// The byte bound of the first table, and the text a little past it: a
// "Needle" line first and last, filler with capitals and commas between
// (which a rewrite would change).
constexpr std::uint64_t kLowBound = 16 * 1024;
constexpr size_t kTextSize = 20 * 1024;

enum class Named { kText, kIndexOfText, kOneLongLine };

struct Case {
  const char* word;
  Named named;
  // The bound the line names, after "stopped at its bound:".
  const char* what;
};

class NamedReadBounds : public KeywordsTest {
 protected:
  void SetUp() override {
    KeywordsTest::SetUp();
    text = t.Path("text/large.txt");
    WriteText();
    ASSERT_TRUE(common::WriteFileBytes(t.Path("text/long.txt"), std::string(kTextSize, 'x')));
    ASSERT_TRUE(common::WriteLines(t.Path("data/large_index.txt"), {text}));
  }

  void WriteText() {
    std::string bytes = "Needle one\r\n";
    while (bytes.size() < kTextSize) bytes += "Filler, Some Words Of A Line.\r\n";
    bytes += "Needle two\r\n";
    ASSERT_TRUE(common::WriteFileBytes(text, bytes));
  }

  std::string NamedFile(Named named) {
    if (named == Named::kIndexOfText) return t.Path("data/large_index.txt");
    if (named == Named::kOneLongLine) return t.Path("text/long.txt");
    return text;
  }

  // Runs the word on the keyword cell with the file in field 9 and "Needle"
  // as the word searched for.
  void Run(const Case& c, const std::string& file) {
    Keyword(c.word, [&](CellRecord& cell) {
      cell.Translation9 = file;
      cell.Translation10 = "Needle";
    });
    ToPrint() = "needle";
    DoCellKeyword(ai, kCell);
  }

  // A line typed and entered is taken.
  bool NextLineTaken() {
    ClearTraces();
    Type("hello there");
    ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox);
    return WasLogged("IN:         hello there");
  }

  std::vector<std::string> BoundLines() {
    std::vector<std::string> found;
    for (const std::string& line : Logged())
      if (line.find(" stopped at its bound:") != std::string::npos) found.push_back(line);
    return found;
  }

  std::string text;
};

constexpr Case kCases[] = {
    {"fileindexsearch", Named::kIndexOfText, "FileIndexSearch"},
    {"filesearch", Named::kText, "filesearch"},
    {"fileshuffle", Named::kText, "fileshuffle"},
    {"filesafe", Named::kText, "filesafe"},
    {"filessafe", Named::kIndexOfText, "filessafe"},
    {"scfromtext", Named::kText, "scfromtext"},
    {"fastscript", Named::kOneLongLine, "fastscript"},
};

TEST_F(NamedReadBounds, EachWordStopsAtTheByteBoundSaysSoAndTheNextLineIsTaken) {
  std::string before;
  ASSERT_TRUE(common::ReadFileBytes(text, before));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.word);
    ai.kw.NamedReadBytes = kLowBound;
    ClearTraces();
    Run(c, NamedFile(c.named));
    const std::string said = "KEY:        " + std::string(c.what) + " stopped at its bound: 16384 bytes read";
    EXPECT_EQ(BoundLines(), std::vector<std::string>{said});
    // What lies past the bound was not read, and nothing was rewritten.
    std::string after;
    ASSERT_TRUE(common::ReadFileBytes(text, after));
    EXPECT_TRUE(after == before) << "the text was rewritten";
    EXPECT_FALSE(common::FileExists(text + "x"));
    EXPECT_TRUE(NextLineTaken());
  }
  // The searches found the first needle, not the one past the bound.
  EXPECT_EQ(Cell(1600).Translation7.Str(), " 1");
}

// The time a use takes comes from the platform clock: on a sparse file of
// 4 GB (one line of zero bytes) each word ends once 50 ms have passed. The
// shuffle takes no list larger than its slots hold, whatever the bound.
TEST_F(NamedReadBounds, OnASparseFileOfFourGigabytesEachWordEndsAtTheTimeBound) {
  const std::string sparse = t.Path("text/sparse.txt");
  ASSERT_TRUE(common::WriteFileBytes(sparse, "x"));
  ASSERT_EQ(::truncate(sparse.c_str(), 4ll << 30), 0);
  ASSERT_TRUE(common::WriteLines(t.Path("data/sparse_index.txt"), {sparse}));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.word);
    ai.kw.NamedReadMs = 50;
    ClearTraces();
    const std::string file = c.named == Named::kIndexOfText ? t.Path("data/sparse_index.txt") : sparse;
    t.mem.clock.StepAtEachLook(10);
    Run(c, file);
    t.mem.clock.StepAtEachLook(0);
    const std::string bound = std::string(c.word) == "fileshuffle" ? " 2570000 bytes read" : " 50 ms";
    EXPECT_EQ(BoundLines(), std::vector<std::string>{"KEY:        " + std::string(c.what) +
                                                     " stopped at its bound:" + bound});
    struct stat st {};
    ASSERT_EQ(::stat(sparse.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 4ll << 30);
    EXPECT_FALSE(common::FileExists(sparse + "x"));
    EXPECT_TRUE(NextLineTaken());
  }
}

// "filessafe" on an index that names many files rewrites only so many in
// one use, and makes no file for a name that names none.
TEST_F(NamedReadBounds, FilesSafeRewritesABoundedNumberOfFiles) {
  std::vector<std::string> listed;
  for (int n = 1; n <= 5; ++n) {
    const std::string path = t.Path("text/listed" + std::to_string(n) + ".txt");
    ASSERT_TRUE(common::WriteLines(path, {"Some Words, Of A Line."}));
    listed.push_back(path);
    listed.push_back("no such file " + std::to_string(n));
  }
  ASSERT_TRUE(common::WriteLines(t.Path("data/listing.txt"), listed));
  ai.kw.NamedFilesMax = 3;
  Keyword("filessafe", [&](CellRecord& cell) { cell.Translation9 = t.Path("data/listing.txt"); });
  DoCellKeyword(ai, kCell);
  EXPECT_TRUE(WasLogged("KEY:        filessafe stopped at its bound: 3 files rewritten"));
  EXPECT_TRUE(NextLineTaken());
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const std::string rewritten = n <= 3 ? "some words of a line" : "Some Words, Of A Line.";
    EXPECT_EQ(FileLines(t.Path("text/listed" + std::to_string(n) + ".txt")), std::vector<std::string>{rewritten});
    EXPECT_FALSE(common::FileExists(t.Path("no such file " + std::to_string(n))));
  }
}

// The words that take a named file only whole: the two imports and
// "filecopy". Stopped at a bound (by the size of the file, under a low byte
// bound or on a sparse file of 4 GB, or by the time of the use) each says so
// and what it left, leaves the database and the copy's target byte for byte
// as they were with nothing beside them, and the next typed line is taken;
// under the bounds as they ship the same file is then taken whole.
enum class Provoke { kSize, kSparse, kTime };

struct WholeCase {
  const char* word;
  Provoke by;
  // The bound the line names, after "stopped at its bound:".
  const char* bound;
  // The time bound of the case, for the time cases: each look at the clock
  // moves it on by 10 ms, so that the time runs out while cells or the copy
  // are being written (the CSV import reads its file once before).
  std::int32_t ms;
};

class WholeReadBounds : public NamedReadBounds {
 protected:
  void SetUp() override {
    NamedReadBounds::SetUp();
    ASSERT_TRUE(common::MakeFolder(t.Path("copies")));
  }

  // The files of the words as each case starts, the cells they import
  // holding `word`: a word of the case's own, so that a case that imported
  // anything would change the database.
  void WriteFiles(const std::string& word) {
    WriteText();
    // Tagged-text blocks for cells 2100 on, and CSV lines for cells 2000 on,
    // each file past the low bound.
    std::string blocks;
    for (int n = 0; blocks.size() <= kTextSize; ++n)
      blocks += TaggedTextBlock(2100 + n, [&] {
        CellRecord c;
        c.Translation4 = 40;
        c.Translation6 = word;
        return c;
      }());
    ASSERT_TRUE(common::WriteFileBytes(t.Path("text/blocks.txt"), blocks));
    std::string line = " 0, 0, 0, 40,," + word;
    for (int column = 7; column <= 40; ++column) line += column <= 12 || column >= 32 ? "," : ", 0";
    std::string csv;
    while (csv.size() <= kTextSize) csv += line + "\r\n";
    ASSERT_TRUE(common::WriteFileBytes(t.Path("TFToCSV.csv"), csv));
    ASSERT_TRUE(common::WriteFileBytes(t.Path("copies/copy.txt"), "the old copy\r\n"));
  }

  // The file the word reads: one of the size given by the case.
  std::string Named(const WholeCase& c) {
    const std::string word = c.word;
    const std::string named = word == "updatebrain"     ? t.Path("text/blocks.txt")
                              : word == "importfromcsv" ? t.Path("TFToCSV.csv")
                                                        : text;
    if (c.by == Provoke::kSparse) {
      EXPECT_EQ(::truncate(named.c_str(), 4ll << 30), 0);
    } else if (c.by == Provoke::kTime && word == "filecopy") {
      // Pieces enough for the time to pass between them.
      EXPECT_TRUE(common::WriteFileBytes(named, std::string(2 << 20, 'x')));
    }
    return named;
  }

  // The keyword cell of the case: the file in field 9, the copy in field 10
  // (field 1 at 2: an existing copy is replaced).
  void StageWhole(const WholeCase& c, const std::string& named) {
    Keyword(c.word, [&](CellRecord& cell) {
      cell.Translation1 = 2;
      cell.Translation9 = named;
      cell.Translation10 = t.Path("copies/copy.txt");
    });
  }

  // The database and the copies' folder, byte for byte.
  std::vector<std::string> Kept() {
    std::vector<std::string> kept(1);
    EXPECT_TRUE(common::ReadFileBytes(t.Path("data/BrainDatabase.dat"), kept[0]));
    for (const auto& entry : std::filesystem::directory_iterator(t.Path("copies"))) {
      std::string bytes;
      EXPECT_TRUE(common::ReadFileBytes(entry.path().string(), bytes));
      kept.push_back(entry.path().filename().string() + ": " + bytes);
    }
    return kept;
  }
};

constexpr WholeCase kWholeCases[] = {
    {"updatebrain", Provoke::kSize, " 16384 bytes read", 0},
    {"updatebrain", Provoke::kSparse, " 67108864 bytes read", 0},
    {"updatebrain", Provoke::kTime, " 600 ms", 600},
    {"importfromcsv", Provoke::kSize, " 16384 bytes read", 0},
    {"importfromcsv", Provoke::kSparse, " 67108864 bytes read", 0},
    {"importfromcsv", Provoke::kTime, " 3000 ms", 3000},
    {"filecopy", Provoke::kSize, " 16384 bytes read", 0},
    {"filecopy", Provoke::kSparse, " 67108864 bytes read", 0},
    {"filecopy", Provoke::kTime, " 50 ms", 50},
};

TEST_F(WholeReadBounds, StoppedAtABoundEachWordLeavesItsFilesAsTheyWereAndSaysSo) {
  int number = 0;
  for (const WholeCase& c : kWholeCases) {
    SCOPED_TRACE(std::string(c.word) + c.bound);
    const std::string word = "imported" + std::to_string(++number);
    WriteFiles(word);
    const std::string named = Named(c);
    StageWhole(c, named);
    const std::vector<std::string> before = Kept();
    const std::int32_t lastCell = ai.bd.BDLastEntry;
    ClearTraces();
    if (c.by == Provoke::kSize) ai.kw.NamedReadBytes = kLowBound;
    const bool import = std::string(c.word) != "filecopy";
    if (c.by == Provoke::kTime) (import ? ai.kw.ImportReadMs : ai.kw.NamedReadMs) = c.ms;
    if (c.by == Provoke::kTime) t.mem.clock.StepAtEachLook(10);
    DoCellKeyword(ai, kCell);
    t.mem.clock.StepAtEachLook(0);
    ai.kw.NamedReadBytes = common::kNamedFileCap;
    ai.kw.NamedReadMs = 1000;
    ai.kw.ImportReadMs = 60000;
    EXPECT_EQ(BoundLines(), std::vector<std::string>{"KEY:        " + std::string(c.word) +
                                                     " stopped at its bound:" + c.bound});
    const std::string left = std::string(c.word) == "filecopy"
                                 ? "KEY:        filecopy made no copy, the file is as it was: " +
                                       t.Path("copies/copy.txt")
                                 : "KEY:        nothing was imported from: " +
                                       (std::string(c.word) == "importfromcsv" ? "TFToCSV.csv" : named);
    EXPECT_TRUE(WasLogged(left)) << ::testing::PrintToString(Logged());
    EXPECT_TRUE(Kept() == before) << "a file was changed or left behind";
    EXPECT_EQ(ai.bd.BDLastEntry, lastCell);
    EXPECT_TRUE(NextLineTaken());
    if (c.by == Provoke::kSparse) continue;
    // The same file under the bounds as they ship is taken whole.
    ClearTraces();
    StageWhole(c, named);
    DoCellKeyword(ai, kCell);
    EXPECT_TRUE(BoundLines().empty());
    if (std::string(c.word) == "filecopy") {
      std::string copied, source;
      EXPECT_TRUE(common::ReadFileBytes(t.Path("copies/copy.txt"), copied));
      EXPECT_TRUE(common::ReadFileBytes(named, source));
      EXPECT_TRUE(copied == source);
    } else {
      EXPECT_EQ(Cell(std::string(c.word) == "updatebrain" ? 2100 : 2000).Translation6.Str(), word);
    }
  }
}

// A copy whose file can't be made, written, synced or renamed is not made: the old copy
// stays as it was with nothing beside it, and the line says so.
TEST_F(WholeReadBounds, ACopyWhoseWriteFailsLeavesTheOldOneAndSaysSo) {
  constexpr WholeCase kCopy{"filecopy", Provoke::kSize, "", 0};
  for (const plat::FileCall call :
       {plat::FileCall::Open, plat::FileCall::Write, plat::FileCall::Sync, plat::FileCall::Rename}) {
    SCOPED_TRACE(static_cast<int>(call));
    WriteFiles("imported");
    StageWhole(kCopy, text);
    const std::vector<std::string> before = Kept();
    ClearTraces();
    // The scroll does not show a line again right after itself.
    ai.log.PreviousScroleLine.clear();
    // The call fails once, the first of its kind after the copy's file is
    // opened (a call on an open file names none).
    bool opened = false;
    bool failed = false;
    t.mem.files.FailWhen([&](plat::FileCall made, const std::string& path) {
      opened = opened || (made == plat::FileCall::Open && common::Contains(path, "/copies/"));
      if (!opened || failed || made != call) return 0;
      failed = true;
      return EIO;
    });
    DoCellKeyword(ai, kCell);
    t.mem.files.FailWhen(nullptr);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(WasLogged("KEY:        filecopy made no copy, the file is as it was: " + t.Path("copies/copy.txt")));
    EXPECT_TRUE(BoundLines().empty());
    EXPECT_TRUE(Kept() == before) << "a file was changed or left behind";
  }
}

}  // namespace
