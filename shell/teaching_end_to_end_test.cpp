// Teaching the Ai a word as README.md tells a new user, followed in a fresh
// start folder on the first settings as shipped: the real mindcore shown on
// an X server of its own, the lines typed into its input box. "zebra is a
// striped animal" gives the new word a cell that holds the line, "what is a
// zebra" is then answered with it, "exitai" ends the program, and the brain
// file keeps the word.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "engine/test_real_program.h"
#include "testing/programs.h"

namespace {

constexpr char kTitle[] = "Ai - ReV021or";

class Teaching : public RealProgramTest {
 protected:
  // The reply logged for the input line `input`; "" while there is none.
  std::string ReplyTo(const std::string& input) {
    const std::vector<std::string> lines = LogLines();
    bool asked = false;
    for (const std::string& line : lines) {
      if (line == "input: " + input) asked = true;
      if (asked && line.rfind("output: ", 0) == 0) return line.substr(8);
    }
    return "";
  }
};

TEST_F(Teaching, AWordTaughtInALineIsInTheReplyToALaterOne) {
  FirstSettings();
  testkit::VirtualDisplay screen;
  ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
  Start("", screen.Name());
  ASSERT_TRUE(WaitFor([&] { return LoggedWith("message: GO:", "Ai start activating timer"); }));

  ASSERT_TRUE(screen.TypeLine(kTitle, "zebra is a striped animal"));
  ASSERT_TRUE(WaitFor([&] { return !ReplyTo("zebra is a striped animal").empty(); }));
  ASSERT_TRUE(screen.TypeLine(kTitle, "what is a zebra"));
  std::string reply;
  ASSERT_TRUE(WaitFor([&] { return !(reply = ReplyTo("what is a zebra")).empty(); }));
  EXPECT_EQ(reply, "Zebra is a striped animal.");

  ASSERT_TRUE(screen.TypeLine(kTitle, "exitai"));
  EXPECT_EQ(WaitForExit(), 0);
  plat::MemoryPlatform mem;
  Mind m(mem.platform(), folder.path);
  ASSERT_TRUE(OpenBrainDatabase(m));
  ASSERT_EQ(LookInTFFor(m, "zebra", "Teaching"), 1);
  EXPECT_EQ(m.bd.TFFoundFields.Translation12, "zebra is a striped animal");
  CloseBrainDatabase(m);
}

}  // namespace
