// TOOLBELT's message box through the program's own host function.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/shell.h"
#include "testing/test_mind.h"
#include "toolbelt/library.h"
#include "toolbelt/toolbelt.h"

namespace {

const unsigned char* Swop(const std::string& text, const std::string& caption) {
  toolbelt::Record record{};
  toolbelt::SetRecordText(record.data(), toolbelt::kTranslation7Offset, text);
  toolbelt::SetRecordText(record.data(), toolbelt::kTranslation8Offset, caption);
  // The export of the shared library, as the program calls it.
  return BDVariableSwop(record.data());
}

TEST(ToolbeltBox, BDVariableSwopShowsItsBoxOnTheAisDesktopWhileLent) {
  TestMind t;
  {
    const ToolbeltBoxLoan loan(t.ai);
    const unsigned char* swopped = Swop("the text", "the caption");
    ASSERT_EQ(t.mem.ui.messageBoxes.size(), 1u);
    EXPECT_EQ(t.mem.ui.messageBoxes[0].text, "the text");
    EXPECT_EQ(t.mem.ui.messageBoxes[0].title, "the caption");
    EXPECT_EQ(t.mem.ui.messageBoxes[0].buttons, plat::Buttons::Ok);
    EXPECT_EQ(toolbelt::RecordText(swopped, toolbelt::kTranslation9Offset), "hello from keywords");

    // A second Ai lending its desktop takes the box until its loan ends.
    TestMind other;
    {
      const ToolbeltBoxLoan inner(other.ai);
      Swop("", "");
    }
    EXPECT_EQ(other.mem.ui.messageBoxes.size(), 1u) << "an empty field 7 shows an empty box";
    Swop("again", "x");
    EXPECT_EQ(t.mem.ui.messageBoxes.size(), 2u);
  }
  // No loan: the box is told on standard error, no desktop is touched.
  testing::internal::CaptureStderr();
  Swop("late", "box");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("box: late"), std::string::npos);
  EXPECT_EQ(t.mem.ui.messageBoxes.size(), 2u);
}

}  // namespace
