// Teaching the Ai a word as README.md tells a new user, followed in a fresh
// start folder on the first settings as shipped: the real mindcore shown on
// an X server of its own, the lines typed into its input box. "zebra is a
// striped animal" gives the new word a cell that holds the line; "what is a
// zebra" asks for its word type (the folder has no dictionary), "2" answers
// it, "What is a zebra?" is then answered with the line, "exitai" ends the
// program, and the brain file keeps the word.
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "engine/test_real_program.h"
#include "testing/programs.h"

namespace {


class Teaching : public RealProgramTest {
 protected:
  // The replies logged for the input line `input`, in order.
  std::vector<std::string> Replies(const std::string& input) {
    std::vector<std::string> replies;
    bool asked = false;
    for (const std::string& line : LogLines()) {
      if (line == "input: " + input) asked = true;
      if (asked && line.rfind("output: ", 0) == 0) {
        replies.push_back(line.substr(8));
        asked = false;
      }
    }
    return replies;
  }
  // The reply to the nth time the line was given; "" while there is none.
  std::string ReplyTo(const std::string& input, size_t nth = 1) {
    const std::vector<std::string> replies = Replies(input);
    return replies.size() >= nth ? replies[nth - 1] : "";
  }
  size_t CountReplies(const std::string& input) { return Replies(input).size(); }
};

TEST_F(Teaching, AWordTaughtInALineIsInTheReplyToALaterOne) {
  FirstSettings();
  testkit::VirtualDisplay screen;
  ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
  Start("", screen.Name());
  ASSERT_TRUE(WaitFor([&] { return LoggedWith("message: GO:", "Ai start activating timer"); }));

  ASSERT_TRUE(screen.TypeLine(kTitle, "zebra is a striped animal"));
  ASSERT_TRUE(WaitFor([&] { return !ReplyTo("zebra is a striped animal").empty(); }));
  // LM learning, on as shipped, asks for the new word's type (this start
  // folder has no dictionary to look it up in); the answer sets it.
  ASSERT_TRUE(screen.TypeLine(kTitle, "what is a zebra"));
  std::string reply;
  ASSERT_TRUE(WaitFor([&] { return !(reply = ReplyTo("what is a zebra")).empty(); }));
  EXPECT_TRUE(common::Contains(reply, "please enter the word type number")) << reply;
  ASSERT_TRUE(screen.TypeLine(kTitle, "2"));
  ASSERT_TRUE(WaitFor([&] { return !ReplyTo("2").empty(); }));
  ASSERT_TRUE(screen.TypeLine(kTitle, "What is a zebra?"));
  ASSERT_TRUE(WaitFor([&] { return CountReplies("what is a zebra") == 2; }));
  EXPECT_EQ(ReplyTo("what is a zebra", 2), "Zebra is a striped animal.");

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
