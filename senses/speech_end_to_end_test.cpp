// Speech in the running program: the real mindcore, without a display or a
// sound device, on the first settings as shipped. The typed word is a cell
// whose tag program sets the reply and speaks it inline before answering.
#include <string>

#include "engine/test_real_program.h"

namespace {


class SpeechInTheProgram : public RealProgramTest {
 protected:
  void SetUp() override {
    RealProgramTest::SetUp();
    FirstSettings();
  }
};

TEST_F(SpeechInTheProgram, ASpokenReplyIsAnsweredWithoutASpeechError) {
  WriteBrain(kWordCell, {{kWordCell, [](CellRecord& c) {
                            c.Translation6 = "talk";
                            c.Translation2 = 3;
                            c.WeightsMiscVar04 = "<clear><words-ifa:nice to talk with you><sayprint><speak:1>";
                          }}});
  Start("talk");
  EXPECT_TRUE(WaitFor([&] { return Logged("output: Nice to talk with you."); })) << [&] {
    std::string all;
    for (const auto& line : LogLines()) all += line + "\n";
    return all;
  }();
  EXPECT_FALSE(LoggedWith("error: ", "speech"));
  EXPECT_FALSE(LoggedWith("error: ", "Com Object"));
}

}  // namespace
