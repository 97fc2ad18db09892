// A keyword typed into the running program: the real mindcore on the first
// settings as shipped (with the scroll lines in the daily log) and a brain
// whose word cell "version" carries the keyword "showversion".
#include <string>

#include "engine/test_real_program.h"

namespace {

constexpr std::int32_t kWordCell = 2001;

class KeywordInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog();
  }

  void VersionBrain() {
    WriteBrain(kWordCell, {{kWordCell, [](CellRecord& c) {
                              c.Translation6 = "version";
                              c.Translation5 = "showversion";
                            }}});
  }
};

TEST_F(KeywordInTheProgram, TheKeywordOfATypedWordAnswers) {
  VersionBrain();
  Start("version");
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("K:   RQ:", "keyword: showversion, output: ReV021or"); }));
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("output:", "ReV021or"); }));
}

}  // namespace
