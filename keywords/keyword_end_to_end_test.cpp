// A keyword typed into the running program: the real mindcore on the first
// settings as shipped (with the scroll lines in the daily log) and a brain
// whose word cell "version" carries the keyword "showversion".
#include <filesystem>
#include <string>

#include "engine/test_real_program.h"

namespace {

constexpr std::int32_t kWordCell = 2001;

class KeywordInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    FirstSettings();
    SettingsRecordFile file;
    ASSERT_TRUE(file.Open(folder.Path(kSettingsFileName), true));
    ASSERT_TRUE(file.Write(rec::kLogScroll, {1, ""}));
  }

  void VersionBrain() {
    WriteBrain(kWordCell, {{kWordCell, [](CellRecord& c) {
                              c.Translation6 = "version";
                              c.Translation5 = "showversion";
                            }}});
  }

  bool LoggedWith(const std::string& start, const std::string& part) {
    for (const auto& line : LogLines())
      if (line.rfind(start, 0) == 0 && common::Contains(line, part)) return true;
    return false;
  }
};

TEST_F(KeywordInTheProgram, TheKeywordOfATypedWordAnswers) {
  VersionBrain();
  Start("version");
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("K:   RQ:", "keyword: showversion, output: ReV021or"); }));
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("output:", "ReV021or"); }));
}

}  // namespace
