// The answer page of the running program: the real mindcore on the first
// settings as shipped with "Create HTML 831" on, cell 831 naming a template
// in "htdocs" and the page "htdocs\answer.html".
#include <string>

#include "engine/test_real_program.h"

namespace {


class AnswerPageInTheProgram : public RealProgramTest {};

TEST_F(AnswerPageInTheProgram, TheReplyOfASentenceIsWrittenIntoThePage) {
  ShippedSettingsWithScrollLog({{rec::kCreateHTML, {1, ""}}});
  ASSERT_TRUE(common::WriteFileBytes(folder.Path("htdocs/template.html"),
                                     "<html><body>\r\n<p>Ai: <aioutput></p>\r\n</body></html>\r\n"));
  WriteBrain(kWordCell, {{831,
                          [](CellRecord& c) {
                            c.Translation9 = "htdocs\\template.html";
                            c.Translation10 = "htdocs\\answer.html";
                          }},
                         {kWordCell, [](CellRecord& c) {
                            c.Translation6 = "version";
                            c.Translation5 = "showversion";
                          }}});
  Start("version");
  const std::vector<std::string> page = {"<html><body>", "<p>Ai: ReV021or.</p>", "</body></html>"};
  EXPECT_TRUE(WaitFor([&] { return FileLines(folder.Path("htdocs/answer.html")) == page; }));
}

}  // namespace
