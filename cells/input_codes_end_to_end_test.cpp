// A nine-digit code typed into the running program: the real mindcore on the
// first settings as shipped (with the scroll lines in the daily log) takes it
// as the input's network code and stores the code of the input's sums in
// cell 1509.
#include <fstream>
#include <string>

#include "braindb/cell_record.h"
#include "engine/test_real_program.h"

namespace {

class InputCodeInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    ShippedSettingsWithScrollLog();
  }

  // The input code of cell n as the database file holds it now.
  std::string InputCodeInFile(std::int32_t n) {
    std::ifstream file(folder.Path("data/BrainDatabase.dat"), std::ios::binary);
    file.seekg(static_cast<std::streamoff>(n - 1) * cellfmt::kRecordSize + cellfmt::kInputCodeOffset);
    std::string field(cellfmt::kTextSize, '\0');
    if (!file.read(field.data(), cellfmt::kTextSize)) return "(unread)";
    return field.substr(0, field.find('\0'));
  }
};

TEST_F(InputCodeInTheProgram, ATypedCodeIsDetectedAndTheSumsGoToCell1509) {
  WriteBrain(2001, {{2001, [](CellRecord& c) { c.Translation6 = "word"; }}});
  Start("110100111");
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("DI:         Nural Network code detected"); }));
  // The sentence code "N" (one number), its first character twice: 2 x 78;
  // the input as queued from the command line is " 110100111", whose blank
  // the shipped input filter trims: its first character (49 / 10) twice,
  // then its eight other digits of 48 or 49 / 10: 8 + 8 x 4. The sum 196.
  EXPECT_TRUE(WaitFor([&] { return InputCodeInFile(1509) == "011000100"; })) << InputCodeInFile(1509);
}

}  // namespace
