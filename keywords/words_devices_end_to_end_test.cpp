// A wave sound from a word in the running program: the real mindcore
// without a display, on the first settings as shipped with the scroll lines
// in the daily log, and a word cell "ding" whose keyword "playwavsound"
// plays "sounds\ding.wav" to its end. Without a sound device the play is
// dropped at once and the program goes on.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/test_real_program.h"
#include "testing/tone_files.h"

namespace {


class WaveWord : public RealProgramTest {};

TEST_F(WaveWord, DingPlaysItsWaveAndTheProgramRunsOn) {
  ShippedSettingsWithScrollLog();
  common::MakeFolder(folder.Path("sounds"));
  ASSERT_TRUE(testkit::WriteToneWav(folder.Path("sounds/ding.wav"), 300));
  WriteBrain(kWordCell, {{kWordCell, [](CellRecord& c) {
                            c.Translation6 = "ding";
                            c.Translation5 = "playwavsound";
                            c.Translation9 = "ding.wav";
                            c.Translation1 = 1;  // plays to its end before going on
                          }}});
  Start("ding");
  EXPECT_TRUE(WaitFor([&] { return Logged("PS:         wav sound: ding.wav"); }));
  // The cycle of the input ends with its reply line, and the program is still there.
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("OUT: "); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(::waitpid(pid_, nullptr, WNOHANG), 0);
}

}  // namespace
