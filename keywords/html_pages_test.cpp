// Answer pages from template cells: the tags of a template line, the cell
// choice, the failures, and replies that hold tags of their own.
#include <cstdio>
#include <string>
#include <vector>

#include "keywords/keywords.h"
#include "keywords/test_keywords.h"

namespace {

// Runs CreateHtmlNew on real files in a test folder and compares the page it leaves behind. SetUp
// prepares cell 831 with the names of template and page, cell 50 that replies when activated, and
// two files for the file tag. A test then writes its template, sets ai.engine.ToPrint where the
// reply matters, makes the call and looks at the page, the log or the traces. SetUp writes no
// template and no page, so a test starts with both missing. The last test goes through the input
// box instead, which checks when the program itself makes the page.
class HtmlPages : public KeywordsTest {
 protected:
  static constexpr std::int32_t kTemplateCell = 831;
  static constexpr std::int32_t kWordsCell = 50;

  void SetUp() override {
    KeywordsTest::SetUp();
    // CellReply turns down a cell tag whose number plus one reaches ScanLastCell, so this must lie
    // well above 50 for the tag of the words cell to work.
    ai.bd.ScanLastCell = kLastCell;
    // A cell whose activation replies with its words.
    EditCell(kWordsCell, [](CellRecord& c) { c.WeightsMiscVar01 = "words:from fifty"; });
    EditCell(kTemplateCell, [](CellRecord& c) {
      c.Translation9 = "htdocs\\template.html";
      c.Translation10 = "htdocs\\answer.html";
    });
    // One line ends CR LF and the other a bare LF, yet both must arrive as page lines.
    common::WriteFileBytes(t.Path("htdocs/part.txt"), "part one\r\npart two\n");
    // Its text would show up in the page if a file tag inside a reply were acted on.
    common::WriteFileBytes(t.Path("data/DaRevidazo.dat"), "secret settings");
  }

  void Template(const std::string& bytes) { common::WriteFileBytes(t.Path("htdocs/template.html"), bytes); }
  std::vector<std::string> Page() { return FileLines(t.Path("htdocs/answer.html")); }
  bool PageWritten() { return common::FileExists(t.Path("htdocs/answer.html")); }
};

TEST_F(HtmlPages, TemplateLinesBecomePageLines) {
  struct Case {
    std::string line;
    std::string reply;
    std::vector<std::string> page;
  };
  // The first number refused at the upper end: (kLastCell - 1) + 1 equals ScanLastCell. The
  // refused tag then stays in the page as text.
  const std::string last = common::BareNum(kLastCell - 1);
  // Only the first reply tag of a line is replaced. A line with a file tag is never written
  // itself, so a missing file gives a page of no lines at all, not one empty line.
  const std::vector<Case> cases = {
      {"<p>Ai says: <aioutput> today</p>", "hello", {"<p>Ai says: hello today</p>"}},
      {"<aioutput> and <aioutput>", "hi", {"hi and <aioutput>"}},
      {"x <cell=2> y", "r", {"x <cell=2> y"}},
      {"x <cell=" + last + "> y", "r", {"x <cell=" + last + "> y"}},
      {"x <cell=abc> y", "r", {"x <cell=abc> y"}},
      {"x <cell=50> y", "r", {"x from fifty y"}},
      {"before <file=htdocs\\part.txt> after", "r", {"part one", "part two"}},
      {"before <file=htdocs\\missing.txt> after", "r", {}},
      {"<aioutput>", "a <b> & \"c\"", {"a &lt;b&gt; &amp; &quot;c&quot;"}},
      // Replies echo visitors: their tags are text, never acted on.
      {"[<aioutput>]", "<file=data\\DaRevidazo.dat>", {"[&lt;file=data\\DaRevidazo.dat&gt;]"}},
      {"[<aioutput>]", "<cell=50>", {"[&lt;cell=50&gt;]"}},
  };
  for (const Case& c : cases) {
    Template(c.line + "\r\n");
    // Set anew for each case, because the activation in the "<cell=50>" case leaves that cell's
    // words in ToPrint.
    ai.engine.ToPrint = c.reply;
    ai.cells.AllNNEOutputs.clear();
    CreateHtmlNew(ai, kTemplateCell);
    EXPECT_EQ(Page(), c.page) << c.line << " / " << c.reply;
  }
}

TEST_F(HtmlPages, ATagInAReplyActivatesNothing) {
  Template("<aioutput>\r\n");
  ai.engine.ToPrint = "<cell=50>";
  ClearTraces();
  CreateHtmlNew(ai, kTemplateCell);
  // CellReply traces before it checks the number, so no trace means that the tag was not even
  // found.
  EXPECT_TRUE(TracesOf("CreateHtmlNew...CellTag").empty());
  EXPECT_EQ(ai.engine.ToPrint, "<cell=50>");
}

TEST_F(HtmlPages, LineEndsAndLengths) {
  // Covers a bare CR, a bare LF, CR LF and a last line without an end, which makes five lines.
  Template("one\rtwo\nthree\r\n" + std::string(300, 'x') + "\n<aioutput>" + std::string(250, 'y'));
  ai.engine.ToPrint = "<<<<";
  CreateHtmlNew(ai, kTemplateCell);
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("htdocs/answer.html"), bytes));
  // Every line ends CR LF; no line passes 255, and no entity is cut.
  EXPECT_EQ(bytes.substr(0, 17), "one\r\ntwo\r\nthree\r\n");
  const auto page = Page();
  ASSERT_EQ(page.size(), 5u);
  EXPECT_EQ(page[3], std::string(255, 'x'));
  EXPECT_EQ(page[4].substr(0, 16), "&lt;&lt;&lt;&lt;");
  // The four escaped characters take 16, so 239 of the 250 "y" still fit: 16 + 239 = 255.
  EXPECT_EQ(page[4].size(), 255u);
}

TEST_F(HtmlPages, EmptyTemplateGivesOneEmptyLine) {
  Template("");
  CreateHtmlNew(ai, kTemplateCell);
  // No line was read, so CreateHtmlNew adds the single empty one itself.
  EXPECT_EQ(Page(), std::vector<std::string>{""});
}

TEST_F(HtmlPages, CellOutsideTheBrainMeansTheTemplateCell) {
  Template("<aioutput>\r\n");
  ai.engine.ToPrint = "default";
  CreateHtmlNew(ai, kLastCell + 5);
  EXPECT_EQ(Page(), std::vector<std::string>{"default"});
}

TEST_F(HtmlPages, EmptyFieldsWriteNothingAndSayNothing) {
  Template("<aioutput>\r\n");
  EditCell(kTemplateCell, [](CellRecord& c) { c.Translation10 = ""; });
  ClearTraces();
  CreateHtmlNew(ai, kTemplateCell);
  EXPECT_FALSE(PageWritten());
  EXPECT_TRUE(t.mem.ui.messageBoxes.empty());
  EXPECT_TRUE(Logged().empty());
}

TEST_F(HtmlPages, FailuresAreSaid) {
  // No template.
  CreateHtmlNew(ai, kTemplateCell);
  EXPECT_EQ(ai.log.LogText[3], "CHFile - Bad read");
  EXPECT_FALSE(PageWritten());
  // A page that can't be created.
  Template("x\r\n");
  // The template has to exist here, since it is opened before the page is begun and would
  // otherwise fail first with "Bad read".
  EditCell(kTemplateCell, [](CellRecord& c) { c.Translation10 = "nofolder\\answer.html"; });
  CreateHtmlNew(ai, kTemplateCell);
  EXPECT_EQ(ai.log.LogText[3], "CHFile - Bad write");
}

TEST_F(HtmlPages, APageCutShortByAFullDiskIsSaidAndTheOldOneStays) {
  Template("<aioutput>\r\n");
  ai.engine.ToPrint = "the last answer";
  CreateHtmlNew(ai, kTemplateCell);
  // Written outside the capped call. The page would take 2 * 202 = 404 bytes against the cap of
  // 100.
  Template(std::string(200, 'z') + "\r\n" + std::string(200, 'z') + "\r\n");
  const int code = WithFilesCappedAt(100, [&] {
    CreateHtmlNew(ai, kTemplateCell);
    return ai.log.LogText[3] == "CHFile - Bad write" ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Page(), std::vector<std::string>{"the last answer"});
}

// webgate may be sending the page while the next reply remakes it: what it
// opened is the old page whole, and the next open finds the new one.
TEST_F(HtmlPages, APageBeingReadIsReplacedWholeNotRewrittenUnderTheReader) {
  Template("<p><aioutput></p>\r\n");
  ai.engine.ToPrint = "the first answer, a long one";
  CreateHtmlNew(ai, kTemplateCell);
  std::FILE* reader = std::fopen(t.Path("htdocs/answer.html").c_str(), "rb");
  ASSERT_NE(reader, nullptr);
  ai.engine.ToPrint = "second";
  CreateHtmlNew(ai, kTemplateCell);
  char bytes[100] = {};
  // Read only after the second page is in place: a rewrite of the same file would give 15 bytes
  // here instead of the 37 of the first page.
  const size_t got = std::fread(bytes, 1, sizeof bytes, reader);
  std::fclose(reader);
  EXPECT_EQ(std::string(bytes, got), "<p>the first answer, a long one</p>\r\n");
  EXPECT_EQ(Page(), std::vector<std::string>{"<p>second</p>"});
}

// "createhtml" writes the keyword cell's page; the reply of the same input
// writes no page with cell 831.
TEST_F(HtmlPages, CreatehtmlKeepsItsPageForTheRestOfTheInput) {
  Template("831: <aioutput>\r\n");
  common::WriteFileBytes(t.Path("htdocs/own.html"), "own: <aioutput>\r\n");
  ai.shell.CreateHTML = 1;
  ai.shell.RQSlider[14] = 1;
  PutWord(kCell, "makepage");
  EditCell(kCell, [](CellRecord& c) {
    c.Translation5 = "createhtml";
    c.Translation9 = "htdocs\\own.html";
    c.Translation10 = "htdocs\\own_out.html";
  });
  Type("makepage");
  ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox);
  EXPECT_EQ(FileLines(t.Path("htdocs/own_out.html")).size(), 1u);
  EXPECT_FALSE(PageWritten());
  // The next input writes the 831 page again.
  Type("something else");
  ui().PressEnter(ai.shell.AiWin, aiwin::kInputBox);
  EXPECT_TRUE(PageWritten());
}

}  // namespace
