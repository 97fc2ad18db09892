// Speech with the real espeak-ng speaking into the recording sound output:
// inline, in the background, waited for, queued in order, and with an engine
// that can't start.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/posix/espeak_speech.h"
#include "senses/senses.h"
#include "testing/main_window.h"
#include "testing/test_mind.h"
#include "testing/traces.h"
#include "testing/wait_for.h"

namespace {

// The sample counts of the recorded PlayPcm calls, each at 22,050 Hz mono.
std::vector<long> PlayedSamples(const plat::RecordingSound& sound) {
  // Texts that don't match are passed over, so a call at another rate or in stereo shows up as a
  // missing count rather than as an error here.
  std::vector<long> counts;
  const std::regex call(R"(PlayPcm\((\d+) samples, 22050, 1\))");
  for (const std::string& c : sound.Calls()) {
    std::smatch m;
    // regex_match has to cover the whole text: "PlayPcm(14000 samples, 22050, 1)" gives 14000.
    if (std::regex_match(c, m, call)) counts.push_back(std::stol(m[1]));
  }
  return counts;
}

// Waits in real time for the worker (generous: a loaded machine).
using testkit::WaitFor;

// The members are built in the order they are declared: espeak takes t's sound output and the
// voiceless folder's path, so it has to stay below both.
class SpeechTest : public ::testing::Test {
 protected:
  // voices false: espeak-ng looks for its voices in an empty folder.
  explicit SpeechTest(bool voices = true) : espeak(t.mem.sound, voices ? "" : voiceless.path) {
    t.mem.speech.SpeakThrough(&espeak);
    // The handler only counts the timers: nothing in this window acts on timer 1, so a test sees
    // exactly when it was armed and fired.
    OpenTestAiWin(t, 240, false, [this](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind == plat::EventKind::Timer && e.id == 1) ++timer1Fired;
      if (e.kind == plat::EventKind::Timer && e.id == kOtherTimer) ++otherTimerFired;
      return 0;
    });
  }

  std::vector<std::string> Said() {
    std::vector<std::string> texts;
    for (const auto& s : t.mem.speech.Said()) texts.push_back(s.text);
    return texts;
  }
  std::string Status() { return t.mem.ui.Text(ai.shell.AiWin, aiwin::kStatusBar); }
  std::string SpeechText() {
    // The speech worker empties SpeechText from its own thread, so even a test's look at it takes
    // the lock.
    std::lock_guard lock(ai.senses.SpeechLock);
    return ai.senses.SpeechText;
  }

  TestMind t;
  Mind& ai = t.ai;
  TempFolder voiceless{"voiceless"};
  plat::EspeakSpeech espeak;
  static constexpr int kOtherTimer = 9;
  int timer1Fired = 0;
  int otherTimerFired = 0;
};

// Mode 1 speaks inline with SpeakInline on or off; mode 3 is tried only with it on. The sound is
// counted straight after Speak without a WaitFor, so a text handed to the background would fail
// here.
TEST_F(SpeechTest, InlineModesSpeakBeforeReturningAndLeaveTheMainTimer) {
  struct Case {
    std::int32_t mode;
    std::uint8_t speakInline;
  } cases[] = {{1, 0}, {1, 1}, {3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", SpeakInline " + std::to_string(c.speakInline));
    ai.engine.SpeakInline = c.speakInline;
    ai.engine.ToPrint = "hello there";
    const size_t before = PlayedSamples(t.mem.sound).size();
    Speak(ai, "hello there", 7, c.mode);
    const auto played = PlayedSamples(t.mem.sound);
    ASSERT_EQ(played.size(), before + 1);
    // From 13,230 to 15,435 samples, which is 0.6 to 0.7 seconds of sound: the whole text was
    // spoken, and once.
    EXPECT_GE(played.back(), 22050 * 6 / 10);
    EXPECT_LE(played.back(), 22050 * 7 / 10);
    EXPECT_FALSE(t.mem.ui.TimerArmed(ai.shell.AiWin, 1));
    // The third argument of Speak ends up in MiscInt.
    EXPECT_EQ(ai.engine.MiscInt, 7);
    EXPECT_EQ(SpeechText(), "");
    EXPECT_FALSE(ai.senses.SpeechWorker.joinable()) << "no worker for an inline text";
  }
}

TEST_F(SpeechTest, ModeZeroReturnsAtOnceAndArmsTheKickStart) {
  // The timer's delay comes from the length of ToPrint and not from the spoken text: 100
  // characters at 30 ms make 3000 ms, so it must still be quiet at 2999.
  ai.engine.ToPrint = std::string(100, 'a');
  const std::string status = Status();
  Speak(ai, "hello there", 0, 0);
  EXPECT_EQ(Status(), status) << "nothing on the status line";
  ASSERT_TRUE(t.mem.ui.TimerArmed(ai.shell.AiWin, 1));
  t.mem.ui.AdvanceTime(2999);
  EXPECT_EQ(timer1Fired, 0);
  t.mem.ui.AdvanceTime(1);
  EXPECT_EQ(timer1Fired, 1) << "re-armed for 30 ms a character";
  // The timer runs on the test's own time but the worker on real time, so AdvanceTime can't bring
  // the sound; it has to be waited for.
  ASSERT_TRUE(WaitFor([&] { return !PlayedSamples(t.mem.sound).empty(); }));
  EXPECT_TRUE(WaitFor([&] { return SpeechText().empty(); }));
  EXPECT_EQ(Said(), std::vector<std::string>{"hello there"});
}

TEST_F(SpeechTest, ModeTwoWaitsForItsTextWhileTheWindowsGoOn) {
  // 70 characters at 30 ms are 2100 ms, which the status line shows as 2 seconds.
  ai.engine.ToPrint = std::string(70, 'b');
  ai.log.DebugMode = 1;
  // The test never advances the time itself, so this timer can fire only if Speak keeps the
  // windows running while it waits.
  t.mem.ui.SetTimer(ai.shell.AiWin, kOtherTimer, 10);
  Speak(ai, "hello there", 0, 2);
  EXPECT_EQ(PlayedSamples(t.mem.sound).size(), 1u) << "returns only once it has been said";
  EXPECT_EQ(Status(), "Waiting for Speech to finish...SMode: 2, timer kickstart in: 2 seconds");
  EXPECT_GT(otherTimerFired, 0) << "the window's timers went on firing while it waited";
  EXPECT_EQ(SpeechText(), "");
  EXPECT_EQ(t.TracesOf("Speak...SMode:"), std::vector<std::string>{" 2"});
}

// Nothing is waited for after the last call: mode 5 has to return only when its own text is done,
// and as the queue keeps its order, the two before it are done by then.
TEST_F(SpeechTest, TextsQueuedTogetherAreSpokenInOrderAndAWaiterWaitsForItsOwn) {
  ai.engine.ToPrint = "x";
  Speak(ai, "first text", 0, 0);
  Speak(ai, "second text", 0, -4);
  Speak(ai, "third text", 0, 5);
  EXPECT_EQ(Said(), (std::vector<std::string>{"first text", "second text", "third text"}));
  EXPECT_EQ(PlayedSamples(t.mem.sound).size(), 3u);
  EXPECT_EQ(SpeechText(), "");
}

TEST_F(SpeechTest, ShutdownEndsTheWorkerAndDropsTextsNotBegun) {
  ai.engine.ToPrint = "x";
  for (int i = 0; i < 5; ++i) Speak(ai, "a text that takes a while to say " + std::to_string(i), 0, 0);
  StopSpeech(ai);
  EXPECT_FALSE(ai.senses.SpeechWorker.joinable());
  // How many texts were begun depends on how far the worker got, so only the upper bound of five
  // is fixed.
  EXPECT_LT(Said().size(), 5u + 1);
  EXPECT_EQ(SpeechText(), "");
  // The count is taken after StopSpeech; the real 200 ms that follow would give a worker still
  // alive the time to say another text.
  const size_t said = Said().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Said().size(), said) << "nothing is said after the worker ended";
}

// espeak-ng pointed at a folder without voice data.
class SpeechWithoutVoices : public SpeechTest {
 protected:
  SpeechWithoutVoices() : SpeechTest(false) {}
};

// Mode 1 fails inline and mode 2 as a caller that would wait. Message boxes are switched on, so
// that none appears is Speak's doing and not the setting's.
TEST_F(SpeechWithoutVoices, TheTextIsRejectedIntoTheNextLogRecordWithoutABoxOrAWait) {
  const std::string error = "problem creating Com Object for speech, text rejected: hello there";
  ai.shell.LogActivity = 1;
  ai.shell.MessageBoxOn = 1;
  ai.log.DebugMode = 1;
  for (std::int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // Emptied for each mode, so that the second round can't pass on the text the first one left.
    ai.log.LogText[3].clear();
    Speak(ai, "hello there", 0, mode);
    EXPECT_EQ(ai.log.LogText[3], error);
    EXPECT_EQ(SpeechText(), "");
  }
  EXPECT_TRUE(t.mem.sound.Calls().empty());
  EXPECT_TRUE(t.mem.ui.messageBoxes.empty());
  // One trace for each of the two modes.
  EXPECT_EQ(t.TracesOf("Speak problem"), std::vector<std::string>(2, " creating Com Object for speech, text "
                                                                    "rejected: hello there text rejected: hello there"));
  // The rejection waits in LogText[3] until a record is written; only then does it reach the daily
  // log, with "error: " before it.
  LogToFile(ai);
  EXPECT_TRUE(testkit::HasLine(testkit::DailyLogLines(t.folder.path), "error: " + error));
}

// A worker that can't be started (no memory left for its stack): the box,
// and a mode-2 caller that does not wait for ever. Run in a child whose
// address space is nearly full.
TEST(SpeechWorker, AWorkerThatCannotStartIsToldAndNotWaitedFor) {
  // The address-space limit can't be allowed to touch the other tests, so only the child gets it.
  // The child answers through its exit status: 0 as expected, 1 a wrong box or text left over, 2
  // no limit set, 3 no pipe. If Speak waits for ever, the alarm kills the child, and WIFEXITED is
  // false in the parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);
    TestMind t;
    OpenTestAiWin(t, 240);
    t.ai.shell.MessageBoxOn = 1;
    t.ai.engine.ToPrint = "hello";
    // Threads that hold on to the stacks the process keeps for re-use: the
    // worker would need a new one.
    int never[2];
    // Nothing is ever written to the pipe, so the threads reading from it stay blocked for the
    // child's whole life.
    if (::pipe(never) != 0) ::_exit(3);
    for (int i = 0; i < 16; ++i)
      std::thread([fd = never[0]] {
        char c;
        // A read broken off by a signal is tried again, so the thread doesn't end and give its
        // stack back.
        while (::read(fd, &c, 1) < 0) {
        }
      }).detach();
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    // The first number of statm is the size of the address space in pages. The limit leaves 2 MiB
    // above it: enough for small allocations, too little for a thread stack of the usual 8 MiB.
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (2 << 20);
    const rlimit cap{room, room};
    if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(2);
    Speak(t.ai, "hello", 0, 2);
    const bool told = t.mem.ui.messageBoxes.size() == 1 &&
                      t.mem.ui.messageBoxes[0].text == "Error: could not create thread" &&
                      t.mem.ui.messageBoxes[0].title == "Error";
    const bool emptied = t.ai.senses.SpeechText.empty();
    ::_exit(told && emptied ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
