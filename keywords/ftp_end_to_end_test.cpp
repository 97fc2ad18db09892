// The FTP upload in the running program: the real mindcore on the first
// settings as shipped, with answer pages and the FTP switch on, sends the
// page that cell 927 names to a small FTP server after its reply.
#include <string>

#include "braindb/cell_record.h"
#include "engine/test_real_program.h"
#include "testing/tiny_servers.h"

namespace {

class FtpInTheProgram : public RealProgramTest {};

TEST_F(FtpInTheProgram, TheReplyPageArrivesOnTheServer) {
  const std::string served = folder.Path("served");
  ASSERT_TRUE(common::MakeFolder(served));
  testkit::FtpServer ftp(served, "ai", "page-pw");
  ShippedSettingsWithScrollLog({{rec::kCreateHTML, {1, ""}}, {rec::kLearnSwitchBase + 12, {1, ""}}});
  WriteBrain(2001, {{927, [&](CellRecord& c) {
                       c.Translation7 = "page-pw";
                       c.Translation8 = "ai";
                       c.Translation9 = "htdocs\\answer.html";
                       c.Translation10 = "127.0.0.1:" + std::to_string(ftp.Port());
                       c.Translation11 = "answer.html";
                     }},
                    {2001, [](CellRecord& c) { c.Translation6 = "hello"; }}});
  // The answer page as the template cell leaves it.
  ASSERT_TRUE(common::WriteLines(folder.Path("htdocs/answer.html"), {"<p>the answer</p>"}));
  Start("hello there");
  EXPECT_TRUE(WaitFor([&] { return Logged("FTP:        Connected...OK...copied"); }));
  EXPECT_EQ(FileLines(served + "/answer.html"), (std::vector<std::string>{"<p>the answer</p>"}));
  auto status = [&] {
    std::string bytes;
    if (!common::ReadFileBytes(folder.Path("data/BrainDatabase.dat"), bytes)) return std::string();
    const size_t at = static_cast<size_t>(1502 - 1) * cellfmt::kRecordSize + cellfmt::kInputCodeOffset;
    return bytes.size() < at + 9 ? std::string() : bytes.substr(at, 9);
  };
  EXPECT_TRUE(WaitFor([&] { return status() == "111100000"; })) << status();
  for (const std::string& line : LogLines()) EXPECT_FALSE(common::Contains(line, "page-pw")) << line;
}

}  // namespace
