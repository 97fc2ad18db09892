// The text-file search: the results page of a small fixture byte for byte,
// what the set-up cells change, the snippets, the plain list, the page's
// escaping of outside text and the refusal of a search started while one
// runs.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "keywords/keywords.h"
#include "keywords/test_keywords.h"

namespace {

// Most searches here name this cell as their set-up. Cell 819 still matters to them: the results
// file name and the text put in the input afterwards come from it.
constexpr std::int32_t kSetUpCell = 2060;

// Prepares three text files and an index, then runs SearchTextFile the way a keyword would and
// reads the page back, either as raw bytes or as lines.
class TextSearch : public KeywordsTest {
 protected:
  // With this index a search for "blue whale" finds three lines, all in alpha.txt: the third
  // matches because case is ignored, and beta.txt has the two words the wrong way round. The clock
  // is fixed because the page carries times and is compared byte for byte.
  void SetUp() override {
    KeywordsTest::SetUp();
    ai.shell.AiName = "Ai";
    ai.shell.VersionLabel = "ReV021or";
    t.mem.clock.SetNow({.year = 2026, .month = 12, .day = 14, .hour = 10, .minute = 20, .second = 30});
    WriteFile("text/alpha.txt", {"The blue whale is the largest animal.", "Nothing here.",
                                 "A BLUE WHALE <sings> / calls & more", "blue whales everywhere"});
    WriteFile("text/beta.txt", {"no match here", "whale blue"});
    WriteFile("text/gamma.txt", {"a blue whale that is never read"});
    Index({"text/alpha.txt", "text/beta.txt", "end", "text/gamma.txt"});
  }

  // A failed ASSERT returns from this helper alone, so the calling test carries on. ASSERT macros
  // also need the void return type.
  void WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    ASSERT_TRUE(common::WriteLines(t.Path(name), lines));
  }
  // The index named by the set-up cell's field 9.
  void Index(const std::vector<std::string>& paths) {
    // Replaces the previous list, so a test can call Index again to narrow the search to its own
    // files.
    WriteFile("data/search_index.txt", paths);
    EditCell(kSetUpCell, [](CellRecord& c) { c.Translation9 = "data/search_index.txt"; });
  }

  // A search as the keyword "fileindexsearch" asks for one.
  void Search(const std::string& text, std::int32_t setUp = kSetUpCell) {
    // The text goes into both ToPrint and FixWeardFault. A test that bypasses this helper has to
    // set the two alike.
    ToPrint() = text;
    ai.kw.FixWeardFault = text;
    ai.kw.SearchInfoFile = setUp;
    ai.kw.SearchQuiet = 0;
    // The search sets this back to 0 when it ends, even if it could not create its page, so it is
    // raised again for each call.
    ai.kw.SearchRequest = 1;
    SearchTextFile(ai, "FileIndexSearch");
  }

  // Raw bytes, so that a comparison covers the line ends too, which PageLines cannot show.
  std::string Page(const std::string& name = "readout/searchresults.html") {
    std::string bytes;
    common::ReadFileBytes(t.Path(name), bytes);
    return bytes;
  }
  std::vector<std::string> PageLines(const std::string& name = "readout/searchresults.html") {
    return FileLines(t.Path(name));
  }
  // Compares whole lines, so the expected text must include the markup around it.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // rfind with position 0 can match only at the start of a line, which makes it a prefix test.
  // "(none)" lets a page without a summary fail with a readable difference.
  static std::string Summary(const std::vector<std::string>& lines) {
    for (const auto& l : lines)
      if (l.rfind("<p><strong>", 0) == 0) return l;
    return "(none)";
  }
};

TEST_F(TextSearch, ThePageOfAnIndexEqualsTheGoldenPage) {
  // The search below names cell 2060 as its set-up, yet this follow-up text from cell 819 must
  // still reach PutInInput.
  EditCell(819, [](CellRecord& c) { c.Translation8 = "after search"; });
  Search("Blue Whale");

  std::string golden;
  const auto here = std::filesystem::path(__FILE__).parent_path();
  ASSERT_TRUE(common::ReadFileBytes((here / "testdata" / "search_page.html").string(), golden));
  EXPECT_EQ(Page(), golden);

  // The empty fields of cell 819 got their defaults, stored back.
  EXPECT_EQ(Cell(819).Translation7, "searchresults.html");
  // Field 11 was empty and gets a default under the start folder, although this search took its
  // index from the set-up cell's field 9.
  EXPECT_EQ(Cell(819).Translation11, ai.StartFolder + "data\\indexfiles.txt");
  EXPECT_EQ(Cell(kSetUpCell).Translation9, "data/search_index.txt");
  // Two files read, the third path behind "end" not.
  EXPECT_EQ(ai.shell.ProcessCounters[144], 2);
  EXPECT_EQ(ai.kw.FilesSearched, 2);
  // The last match in alpha.txt; beta.txt, read after it, has none and leaves the snippet alone.
  EXPECT_EQ(ai.kw.LastSearchSnippet, "blue whales everywhere");
  EXPECT_EQ(ai.engine.ReplyQuality, 6);
  EXPECT_EQ(ai.kw.RASHold, 1);
  EXPECT_EQ(ai.kw.SearchRequest, 0);
  EXPECT_EQ(ai.kw.SendToSearchTextFile, "");
  EXPECT_EQ(ai.shell.PutInInput, "after search");
  // The first match's statistics were the pending log line.
  EXPECT_TRUE(WasLogged("SBD:        Length: 115, BigVar: 37, HowLongFile: 37"));
  // With two-byte line ends the index is 16 + 15 + 5 + 16 = 52 bytes long; the two paths before
  // "end" have 14 + 13 = 27 characters.
  EXPECT_TRUE(common::Contains(Statuses().back(), "Processing input...STF...searching: 27 of: 52"));
}

TEST_F(TextSearch, TheSetUpDecidesTheFilesAndTheHeadings) {
  // The index of cell 819 (field 11), with absolute paths and the results
  // file among them; field 9 adds a single file.
  const std::string alpha = t.Path("text/alpha.txt");
  // Three listed files and the single one of field 9 make four searched. Three matches in
  // alpha.txt and one in gamma.txt give 4 in 2 files; beta.txt and the results file are the 2
  // without the string.
  WriteFile("data/own_index.txt", {alpha, t.Path("readout/searchresults.html"), t.Path("text/beta.txt")});
  EditCell(819, [&](CellRecord& c) {
    c.Translation11 = "data/own_index.txt";
    c.Translation9 = t.Path("text/gamma.txt");
    c.Translation3 = 24;
  });
  // With this set the headings name the file as plain text instead of linking to it, and the path
  // starts at /text although the index gave absolute paths.
  ai.shell.Firewall = 1;
  Search("blue whale", 819);
  const auto lines = PageLines();
  for (const auto& l : lines) EXPECT_FALSE(common::Contains(l, "<a href=")) << l;
  EXPECT_TRUE(Has(lines, "<br><strong>BLUE WHALE, was found 3 time/s in the file: /text/alpha.txt </strong><br>"));
  EXPECT_TRUE(Has(lines, "<br><strong>BLUE WHALE, was found 1 time/s in the file: /text/gamma.txt </strong><br>"));
  // Field 3 = 24: two "<br>" lines before each of the four snippets.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "<br>"), 8);
  // The results file is skipped but counted as searched without a match.
  EXPECT_EQ(Summary(lines), "<p><strong>BLUE WHALE, was found  4 times, in  2 files,  4 files were searched,  2 files "
                            "did not contain the string.</strong></p>");
  // One less than the four files searched, because the results file is counted there but not read.
  EXPECT_EQ(ai.shell.ProcessCounters[144], 3);
  // A field that is already filled keeps its value; the defaults go into empty ones.
  EXPECT_EQ(Cell(819).Translation11, "data/own_index.txt");
}

TEST_F(TextSearch, NoSearchTextReadsNoFileButFinishesThePage) {
  for (const std::string text : {"", " "}) {
    // The counter is reset before each search so that the second text is judged by its own reads.
    ai.shell.ProcessCounters[144] = 0;
    Search(text);
    const auto lines = PageLines();
    EXPECT_EQ(ai.shell.ProcessCounters[144], 0) << '"' << text << '"';
    EXPECT_EQ(Summary(lines), "<p><strong>" + text + ", was found  0 times, in  0 files,  2 files were searched,  2 "
                              "files did not contain the string.</strong></p>");
    EXPECT_EQ(lines.back(), "</html>");
  }
}

TEST_F(TextSearch, AMissingIndexStillFinishesThePage) {
  EditCell(kSetUpCell, [](CellRecord& c) { c.Translation9 = "data/no_such_index.txt"; });
  // This single file is searched apart from the index, so the page still reports one file and its
  // three matches when the index cannot be opened.
  EditCell(819, [&](CellRecord& c) { c.Translation9 = "text/alpha.txt"; });
  Search("blue whale");
  EXPECT_TRUE(WasLogged("SBD:        Problem opening the file with the search information "));
  const auto lines = PageLines();
  EXPECT_EQ(Summary(lines), "<p><strong>BLUE WHALE, was found  3 times, in  1 files,  1 files were searched,  0 files "
                            "did not contain the string.</strong></p>");
  EXPECT_EQ(lines.back(), "</html>");

  // A listed file that is missing counts as searched without a match.
  Index({"text/missing.txt"});
  Search("blue whale");
  EXPECT_EQ(ai.shell.ProcessCounters[145], 1);
  EXPECT_TRUE(WasLogged("SBD: ERROR: reading search file: text/missing.txt"));
}

TEST_F(TextSearch, AResultsFileThatCannotBeCreatedSearchesNothing) {
  std::filesystem::remove_all(t.Path("readout"));
  // A plain file under the folder's name makes creating the page inside it fail, whatever the
  // permissions are.
  WriteFile("readout", {"a file where the folder should be"});
  EditCell(819, [](CellRecord& c) { c.Translation8 = "after search"; });
  Search("blue whale");
  EXPECT_TRUE(WasLogged("SBD:        Problem creating the results file: searchresults.html"));
  EXPECT_EQ(ai.log.LogText[3], "SBD:        Problem creating the results file: searchresults.html");
  EXPECT_EQ(ai.shell.ProcessCounters[144], 0);
  // The ending steps run even though nothing was searched: the follow-up text is delivered and the
  // request is cleared.
  EXPECT_EQ(ai.shell.PutInInput, "after search");
  EXPECT_EQ(ai.kw.SearchRequest, 0);
}

TEST_F(TextSearch, AResultsPageThatCannotBeWrittenWholeIsTold) {
  EditCell(819, [](CellRecord& c) {
    c.Translation7 = "searchresults.html";
    c.Translation11 = "data\\indexfiles.txt";
  });
  Search("Blue Whale");
  EXPECT_FALSE(WasLogged("SBD:        Problem writing the results file: searchresults.html"));
  // A full disk stops the page after 300 bytes.
  const int child = WithFilesCappedAt(300, [this] {
    // Clears the earlier log lines so that the message looked for below can come only from the
    // capped search.
    ClearTraces();
    Search("Blue Whale");
    return WasLogged("SBD:        Problem writing the results file: searchresults.html") ? 0 : 1;
  });
  EXPECT_EQ(child, 0);
  // The cut page stays on disk at the size of the cap, which also shows that the cap was really
  // reached.
  EXPECT_EQ(FileSize("readout/searchresults.html"), 300);
}

// Lines of n characters "x" with blanks at the given places (1-based) and
// "whale" at `hit`.
std::string LongLine(size_t n, size_t hit, std::initializer_list<size_t> blanks) {
  // Blanks must lie within 1 to n, and the whole word must fit before the end. It replaces five
  // characters with five, so the length stays n; it goes in last and would overwrite a blank in
  // its place.
  std::string line(n, 'x');
  for (size_t b : blanks) line[b - 1] = ' ';
  line.replace(hit - 1, 5, "WHALE");
  return line;
}

TEST_F(TextSearch, SnippetsAreWholeShortLinesAndWindowsOfLongOnes) {
  // 160 characters is the longest line given whole; the next one, a single character longer, is
  // already cut to a window.
  const std::string exact = LongLine(160, 10, {5});
  const std::string longer = LongLine(161, 50, {35, 40, 45, 155});
  // The hit is at 100. The snippet starts at the blank at 85, not at the nearer one at 90, while
  // 70 is more than 20 places before the hit. It ends before the blank at 250, passing over the
  // one at 180 as too close.
  const std::string wide = LongLine(400, 100, {70, 85, 90, 180, 250, 260});
  const std::string noBlanks = LongLine(400, 100, {});
  WriteFile("text/long.txt", {exact, longer, wide, noBlanks});
  EditCell(819, [](CellRecord& c) {
    c.Translation7 = "plain.txt";
    c.Translation9 = "text/long.txt";
  });
  // An empty index leaves long.txt, named by field 9, as the one file searched.
  Index({});
  Search("whale");
  // Snippets come out in lower case, so the expected windows are cut from lowered lines.
  const std::string w = common::Lower(wide);
  const std::vector<std::string> expected = {
      common::Lower(exact),
      common::Lower(longer).substr(34, 120),  // from the blank at 35 to the one at 155
      w.substr(84, 165),                      // from the blank at 85 to the one at 250
      common::Lower(noBlanks).substr(79, 221),  // from p - 20 to p + 200
  };
  EXPECT_EQ(PageLines("readout/plain.txt"), expected);
}

TEST_F(TextSearch, APlainListAppendsAndLeavesOutSnippetsWithAnAngleBracket) {
  WriteFile("readout/searchresults.html", {"earlier line"});
  // Both angle brackets are tried, one in each of the first two lines; the slash in the third is
  // no reason to leave it out.
  WriteFile("text/plain.txt", {"a <blue> whale", "blue whale > here", "blue whale/here"});
  Index({"text/plain.txt"});
  ai.kw.SearchPlainMode = 1;
  ai.kw.SearchResultsMode = "a";
  ai.kw.SearchQuiet = 1;
  ToPrint() = "blue whale";
  ai.kw.FixWeardFault = "blue whale";
  ai.kw.SearchInfoFile = kSetUpCell;
  // Starts at 0 so that a change would show: this quiet search must not raise it, while the golden
  // page's search sets it to 6.
  ai.engine.ReplyQuality = 0;
  SearchTextFile(ai, "Parameters");
  EXPECT_EQ(PageLines(), (std::vector<std::string>{"earlier line", "blue whale/here"}));
  EXPECT_EQ(ai.engine.ReplyQuality, 0);
  // The search does not reset the mode, so a later one would append as well unless its caller
  // changes it.
  EXPECT_EQ(ai.kw.SearchResultsMode, "a");
}

TEST_F(TextSearch, OutsideTextIsEscapedOnThePage) {
  WriteFile("text/a<b>.txt", {"the <b>\"x\"& line"});
  Index({"text/a<b>.txt"});
  Search("<b>\"x\"&");
  const std::string page = Page();
  const auto lines = PageLines();
  EXPECT_TRUE(Has(lines, "<BIG><BIG><B>Search results for: &lt;B&gt;&quot;X&quot;&amp;, created by Ai - "
                         "ReV021or</B></BIG></BIG><br>"));
  EXPECT_TRUE(Has(lines, "<br><br><strong>&lt;B&gt;&quot;X&quot;&amp;, was found 1 time/s in the file: <br>"));
  EXPECT_TRUE(Has(lines, "<a href=\"text/a&lt;b&gt;.txt\">text/a&lt;b&gt;.txt</a></strong><p></p>"));
  EXPECT_TRUE(common::Contains(Summary(lines), "<p><strong>&lt;B&gt;&quot;X&quot;&amp;, was found  1 times"));
  // The snippet keeps its blanking.
  EXPECT_TRUE(Has(lines, "the  b \"x\"& line"));
  // This check depends on case: the page's own heading uses "<B>", so a lower-case "<b>" could
  // come only from the file name or the text.
  EXPECT_FALSE(common::Contains(page, "<b>"));
}

TEST_F(TextSearch, ASearchStartedFromAPumpedHandlerIsRefused) {
  int handled = 0;
  OpenTestAiWin(t, 480, false, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind != plat::EventKind::Private || e.msg != 4242) return 0;
    ++handled;
    // Overwrites both places that hold the running search's text, to show that the search restores
    // its own before going on.
    ToPrint() = "handler's words";
    ai.kw.FixWeardFault = "handler's words";
    SearchTextFile(ai, "PattenRecognition");
    STFile(ai);
    return 0;
  });
  // Posted before the search starts, so the message waits in the queue until the search pumps
  // messages itself, and the handler then runs in the middle of it.
  ui().PostPrivate(ai.shell.AiWin, 4242, 0, 0);
  ClearTraces();
  Search("Blue Whale");
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(WasLogged("SBD:        a search is running, this one is refused: PattenRecognition"));
  EXPECT_TRUE(WasLogged("SBD:        a search is running, this one is refused: STFile"));
  // The running search took its text back and finished its own page.
  const auto lines = PageLines();
  EXPECT_EQ(Summary(lines), "<p><strong>BLUE WHALE, was found  3 times, in  1 files,  2 files were searched,  1 "
                            "files did not contain the string.</strong></p>");
  // Refused calls still add their names to this trail.
  EXPECT_EQ(ai.log.LogText[4], "Blue Whale message...PattenRecognition...STFile...");
  // The refusals must not leave the flag set, or the search below would be refused too.
  EXPECT_EQ(ai.kw.SearchBusy, 0);
  // Afterwards a search runs again.
  Search("nothing like it");
  EXPECT_TRUE(common::Contains(Summary(PageLines()), "NOTHING LIKE IT, was found  0 times"));
}

TEST_F(TextSearch, TheKeywordRepliesWithTheLastSnippet) {
  Keyword("fileindexsearch", [](CellRecord& c) { c.Translation9 = "data/search_index.txt"; });
  ToPrint() = "Blue Whale";
  // ToPrint serves both ways: it holds the search text going in and the last snippet coming out.
  DoCellKeyword(ai, kCell);
  EXPECT_EQ(ToPrint(), "blue whales everywhere");
  // The keyword's own cell becomes the set-up cell, which is why its field 9 names the index.
  EXPECT_EQ(ai.kw.SearchInfoFile, kCell);
  EXPECT_TRUE(common::Contains(Page(), "<br>Finished at: 10:20:30"));
}

}  // namespace
