// Each keyword that reads a named file reads within the bounds of one use:
// on a text a little past the byte bound (the bound set low through the
// keyword state, as the program keeps it) and on a sparse file of 4 GB read
// under a clock that moves as it is looked at, each stops at its bound, says
// so in one scroll line, leaves what it would rewrite as it was, and the
// next typed line is taken.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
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
    std::string bytes = "Needle one\r\n";
    while (bytes.size() < kTextSize) bytes += "Filler, Some Words Of A Line.\r\n";
    bytes += "Needle two\r\n";
    ASSERT_TRUE(common::WriteFileBytes(text, bytes));
    ASSERT_TRUE(common::WriteFileBytes(t.Path("text/long.txt"), std::string(kTextSize, 'x')));
    ASSERT_TRUE(common::WriteLines(t.Path("data/large_index.txt"), {text}));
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

}  // namespace
