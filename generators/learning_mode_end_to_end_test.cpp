// The real mindcore on the first settings as shipped, with LM learning on:
// a typed word whose cell has no word type is asked about, the answer that
// its keyword queues becomes the type, and the cell keeps it in the file.
#include <string>

#include "braindb/cell_record.h"
#include "common/common.h"
#include "engine/test_real_program.h"
#include "testing/programs.h"

namespace {


class LearningInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog({{rec::kLearnSwitchBase + 11, {1, ""}}});
  }

  // Field 4 of the cell as the database file holds it; -1 when unread.
  std::int32_t TypeInFile(std::int32_t cell) {
    std::string bytes;
    const size_t at = static_cast<size_t>(cell - 1) * cellfmt::kRecordSize;
    if (!common::ReadFileBytes(folder.Path("data/BrainDatabase.dat"), bytes) || bytes.size() < at + cellfmt::kRecordSize)
      return -1;
    CellRecord c;
    DecodeCell(reinterpret_cast<const unsigned char*>(bytes.data()) + at, c);
    return c.Translation4;
  }
};

TEST_F(LearningInTheProgram, TheAnswerToTheWordQuestionBecomesTheWordsType) {
  // The dictionary look-up of the learning stage reaches nothing.
  const testkit::RefusingPort nobody;
  ASSERT_GT(nobody.Port(), 0);
  const std::string dictionary = "http://127.0.0.1:" + std::to_string(nobody.Port()) + "/?w=";
  WriteBrain(kWordCell, {{931, [&](CellRecord& c) {
                            c.Translation8 = dictionary;
                            c.Translation7 = "1.";
                            c.Translation2 = 1;
                          }},
                         {kWordCell, [](CellRecord& c) {
                            c.Translation6 = "zork";
                            c.Translation5 = "putininput";
                            c.Translation8 = "2";
                          }}});
  Start("zork");
  EXPECT_TRUE(WaitFor([&] { return Logged("LM:         TF f12 updated with description for the word: zork"); }));
  EXPECT_TRUE(WaitFor([&] { return Logged("LM:         TF f4 updated with word type number for the word: zork"); }));
  EXPECT_TRUE(WaitFor([&] { return TypeInFile(kWordCell) == 2; }));
}

}  // namespace
