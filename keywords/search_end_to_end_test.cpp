// The text-file search in the running program: the real mindcore on the
// first settings as shipped. The typed word "find" is a cell that its
// engine activates; its tag program says "cat" and activates a cell whose
// keyword tag runs "fileindexsearch" over the index its field 9 names.
#include <algorithm>
#include <string>

#include "engine/test_real_program.h"

namespace {

constexpr std::int32_t kSearchCell = 2002;

class SearchInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    FirstSettings();
  }

  std::vector<std::string> Page() { return FileLines(folder.Path("readout/searchresults.html")); }
  bool PageHas(const std::string& line) { return std::find(page.begin(), page.end(), line) != page.end(); }

  // The page as read once it was whole. One input runs the search more than
  // once (the tag and the reply's activation), each run writing the page
  // afresh, so a second read may meet the next run half way.
  std::vector<std::string> page;
};

TEST_F(SearchInTheProgram, ATypedWordSearchesTheFilesOfItsCellsIndex) {
  ASSERT_TRUE(common::WriteLines(folder.Path("text/pets.txt"), {"The cat sat on the mat.", "a dog", "CAT again"}));
  ASSERT_TRUE(common::WriteLines(folder.Path("text/tools.txt"), {"a hammer", "a saw"}));
  const std::string index = folder.Path("text/index.txt");
  ASSERT_TRUE(common::WriteLines(index, {folder.Path("text/pets.txt"), folder.Path("text/tools.txt")}));
  WriteBrain(kSearchCell, {{kWordCell,
                            [](CellRecord& c) {
                              c.Translation6 = "find";
                              c.Translation2 = 3;
                              c.WeightsMiscVar04 = "<clear><words-ifa:cat><activate cell:2002>";
                            }},
                           {kSearchCell, [&](CellRecord& c) {
                              c.Translation5 = "fileindexsearch";
                              c.Translation9 = index;
                              c.WeightsMiscVar04 = "<keyword-ifa>";
                            }}});
  Start("find");
  ASSERT_TRUE(WaitFor([&] {
    page = Page();
    return !page.empty() && page.back() == "</html>";
  }));
  ASSERT_GT(page.size(), 5u);
  EXPECT_EQ(page[5], "<BIG><BIG><B>Search results for: CAT, created by Ai - ReV021or</B></BIG></BIG><br>");
  EXPECT_TRUE(PageHas("the cat sat on the mat."));
  EXPECT_TRUE(PageHas("cat again"));
  EXPECT_TRUE(PageHas("<br><br><strong>CAT, was found 2 time/s in the file: <br>"));
  const std::string pets = folder.Path("text/pets.txt");
  EXPECT_TRUE(PageHas("<a href=\"" + pets + "\">" + pets + "</a></strong><p></p>"));
  EXPECT_TRUE(PageHas("<p><strong>CAT, was found  2 times, in  1 files,  2 files were searched,  1 files did not "
                      "contain the string.</strong></p>"));
}

}  // namespace
