// The tune player: tune texts read into timed MIDI messages, and the worker
// that sends them through the recording MIDI out as the test's clock moves.
#include <rtmidi/RtMidi.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cells/cells.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/midi.h"
#include "senses/senses.h"
#include "testing/test_brain.h"
#include "testing/test_mind.h"
#include "testing/wait_for.h"

namespace {

using plat::PackMidi;

// The defaults are the parser's own starting values, so a case names velocity or channel only
// where its tune sets them. Channels count from 0 here: "ch3" in a tune is ch 2, status 0x92.
TuneEvent On(std::int64_t at, int note, int velocity = 100, int ch = 0) {
  return {at, PackMidi(0x90 | ch, note, velocity)};
}
TuneEvent Off(std::int64_t at, int note, int ch = 0) { return {at, PackMidi(0x80 | ch, note, 0)}; }
TuneEvent Program(std::int64_t at, int program, int ch = 0) { return {at, PackMidi(0xC0 | ch, program, 0)}; }

// At the starting tempo of 120 a quarter lasts 240,000,000 / (120 * 4) = 500,000 microseconds, or
// 500 ms. In "d8. r16 e-" the dotted eighth takes 250 + 125 = 375 ms and the rest 125, so the last
// note starts at 500. The "c64" is held to length 32, which is 62.5 ms and rounds to 63. Where
// times are equal, the order in the list counts too: a note's end comes before the next program
// change or start.
TEST(ParseTune, TextsToTheirTimedMessages) {
  struct Case {
    const char* tune;
    std::vector<TuneEvent> events;
  } cases[] = {
      {"c", {On(0, 60), Off(500, 60)}},
      {"C D", {On(0, 60), Off(500, 60), On(500, 62), Off(1000, 62)}},
      {"t60 o5 c#8", {On(0, 73), Off(500, 73)}},
      {"d8. r16 e-", {On(0, 62), Off(375, 62), On(500, 63), Off(1000, 63)}},
      {"c4.. g+2", {On(0, 60), Off(875, 60), On(875, 68), Off(1875, 68)}},
      {"o3 c > c < < c", {On(0, 48), Off(500, 48), On(500, 60), Off(1000, 60), On(1000, 36), Off(1500, 36)}},
      {"ch3 v90 i12 e", {Program(0, 12, 2), On(0, 64, 90, 2), Off(500, 64, 2)}},
      {"i5 c i7 c", {Program(0, 5), On(0, 60), Off(500, 60), Program(500, 7), On(500, 60), Off(1000, 60)}},
      {"t240 a1 b32", {On(0, 69), Off(1000, 69), On(1000, 71), Off(1031, 71)}},
      // Held to their ranges: octave 9, velocity 127, tempo 20 and 400,
      // channel 16, length 32, and the lowest note 0.
      {"o12 b v300 a", {On(0, 127), Off(500, 127), On(500, 127, 127), Off(1000, 127)}},
      {"t5 c1", {On(0, 60), Off(12000, 60)}},
      {"t1000 c", {On(0, 60), Off(150, 60)}},
      {"ch99 c64", {On(0, 60, 100, 15), Off(63, 60, 15)}},
      {"o0 c-------------", {On(0, 0), Off(500, 0)}},
      // Skipped: unknown letters, stray digits and signs, "i" without a number.
      {"xyz!?9 h c -+ i", {On(0, 60), Off(500, 60)}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTune(c.tune), c.events) << "tune: \"" << c.tune << "\"";
}

TEST(ParseTune, GarbageAndLongTextsGiveABoundedOrderedList) {
  // A fixed seed, so each run reads the same garbage.
  std::mt19937 gen(7);
  std::string garbage(1000000, ' ');
  for (char& ch : garbage) ch = static_cast<char>(gen() & 255);
  // The second tune would need 200,000 messages. In the third, 30,000 rests of 3 seconds put the
  // note at 90,000,000 ms. In the last, the digits before the note are skipped and those after it
  // are a length held to 32.
  const std::vector<std::string> tunes = {garbage, std::string(100000, 'c'), "t20 " + std::string(30000, 'r') + "c1",
                                          std::string(5000, '9') + "c" + std::string(50, '9')};
  for (const std::string& tune : tunes) {
    const auto events = ParseTune(tune);
    EXPECT_LE(events.size(), kMaxTuneEvents);
    for (size_t i = 1; i < events.size(); ++i) ASSERT_LE(events[i - 1].atMs, events[i].atMs);
  }
  // Each note adds two messages and is begun only while both still fit, so the limit is reached
  // exactly; this holds for an even kMaxTuneEvents.
  EXPECT_EQ(ParseTune(std::string(100000, 'c')).size(), kMaxTuneEvents);
}

// Waits in real time for the worker (generous: a loaded machine).
using testkit::WaitFor;

// The worker sends from its own thread by the test's clock but looks at that clock in real time.
// So a test moves the clock first and then waits for the number of messages it expects.
class TunePlayerTest : public TestBrain {
 protected:
  std::vector<plat::MidiShort> Sent() { return t.mem.midiOut.Sent(); }
  bool SentCount(size_t n) {
    // Waits for at least n messages, then asks for exactly n, so a message too many fails as well.
    return WaitFor([&] { return Sent().size() >= n; }) && Sent().size() == n;
  }
  static std::vector<plat::MidiShort> AllNotesOff() {
    std::vector<plat::MidiShort> off;
    for (int ch = 0; ch < 16; ++ch) off.push_back(PackMidi(0xB0 | ch, 123, 0));
    return off;
  }
  // The recording MIDI out keeps no times, so the times are dropped for the comparison.
  static std::vector<plat::MidiShort> Messages(const std::vector<TuneEvent>& events) {
    std::vector<plat::MidiShort> m;
    for (const auto& e : events) m.push_back(e.message);
    return m;
  }
};

TEST_F(TunePlayerTest, NotesGoOutAtTheirTimes) {
  PlayTune(ai, "t120 c d");
  ASSERT_TRUE(SentCount(1)) << "the first note starts at once";
  t.mem.clock.Advance(499);
  // The worker sleeps at most 10 ms at a time, so in 50 real ms it has seen the clock at 499 and
  // still held the messages back.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Sent().size(), 1u);
  t.mem.clock.Advance(1);
  // At 500 ms the end of c and the start of d fall due together: 1 + 2 messages.
  ASSERT_TRUE(SentCount(3));
  t.mem.clock.Advance(500);
  ASSERT_TRUE(SentCount(4));
  EXPECT_EQ(Sent(), Messages(ParseTune("t120 c d")));
}

TEST_F(TunePlayerTest, ANewTuneReplacesTheOneStillPlayingAfterAllNotesOff) {
  PlayTune(ai, "c1 d1");
  ASSERT_TRUE(SentCount(1));
  // c1 lasts 2000 ms, so halfway through it the old tune still has messages left; that is what
  // makes the worker send all-notes-off before it starts the new one.
  t.mem.clock.Advance(1000);
  PlayTune(ai, "e");
  std::vector<plat::MidiShort> expected = {PackMidi(0x90, 60, 100)};
  for (auto m : AllNotesOff()) expected.push_back(m);
  expected.push_back(PackMidi(0x90, 64, 100));
  ASSERT_TRUE(SentCount(expected.size()));
  EXPECT_EQ(Sent(), expected);
  // The old tune's later notes never come.
  t.mem.clock.Advance(5000);
  // The clock now stands at 6000, past the old tune's end at 4000, yet only the end of e has been
  // added.
  ASSERT_TRUE(SentCount(expected.size() + 1));
  EXPECT_EQ(Sent().back(), PackMidi(0x80, 64, 0));
}

TEST_F(TunePlayerTest, PlaymidiModeThreeOnACellReturnsBeforeTheFirstNoteEnds) {
  EditCell(2001, [](CellRecord& c) {
    c.Translation1 = 3;
    c.Translation10 = "t60 c1";
  });
  // NNETagsPlayMidi is given no cell number, so the cell is read first; the record returned here
  // is not used.
  Cell(2001);
  NNETagsPlayMidi(ai);
  // The note would last 4000 ms at tempo 60, and a wait for it would show on the test's clock.
  EXPECT_EQ(t.mem.clock.Ticks(), 0) << "no time passed: it did not wait";
  ASSERT_TRUE(SentCount(1));
  EXPECT_EQ(Sent()[0], PackMidi(0x90, 60, 100));
}

TEST_F(TunePlayerTest, ShutdownStopsTheWorkerAndSilencesTheNotes) {
  PlayTune(ai, "c1 d1 e1");
  ASSERT_TRUE(SentCount(1));
  // StopTunes joins the worker first and then sends all-notes-off from this thread, so what was
  // sent can be compared without waiting.
  StopTunes(ai);
  EXPECT_FALSE(ai.senses.TuneWorker.joinable());
  std::vector<plat::MidiShort> expected = {PackMidi(0x90, 60, 100)};
  for (auto m : AllNotesOff()) expected.push_back(m);
  EXPECT_EQ(Sent(), expected);
  EXPECT_FALSE(t.mem.midiOut.IsOpen());
}

// PlayTune leaves before it stores a tune or starts a worker. The first failed try is remembered,
// so the second tune neither opens the device again nor repeats the line.
TEST_F(TunePlayerTest, WithoutMidiOutTunesAreDroppedAndThatIsSaidOnce) {
  t.mem.midiOut.present = false;
  PlayTune(ai, "c d e");
  PlayTune(ai, "f g");
  EXPECT_FALSE(ai.senses.TuneWorker.joinable());
  EXPECT_TRUE(Sent().empty());
  int said = 0;
  for (const auto& line : ai.log.ScrollLines) said += line == "MIDI:       no MIDI output device: tunes are not played";
  EXPECT_EQ(said, 1);
}

// Where the machine has an ALSA sequencer: a tune's notes reach a virtual
// port of the test through the system's MIDI out.
TEST(TuneSequencer, ATunesNotesReachAVirtualPort) {
  if (!std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer on this machine";
  std::unique_ptr<RtMidiIn> ears;
  try {
    ears = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "tune-test");
    ears->openVirtualPort("tune-test ears");
    // The notes are meant for the first port, so the test goes on only if that is its own virtual
    // one; otherwise they would reach some other device.
    RtMidiOut probe(RtMidi::LINUX_ALSA, "tune-test probe");
    if (probe.getPortCount() == 0 || probe.getPortName(0).find("tune-test") == std::string::npos)
      GTEST_SKIP() << "the first MIDI out port is another one";
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no virtual port: " << e.what();
  }
  std::unique_ptr<plat::MidiOut> system = plat::MakeSystemMidiOut();
  TestMind t;
  plat::Platform& m = t.mem.platform();
  // The test's platform with only MIDI out exchanged. The members are given by position, so this
  // list has to follow the order in plat::Platform.
  plat::Platform withSequencer{m.ui,     m.clock,  m.random,  m.launcher, m.debug,   m.channel, m.board, m.dmx,
                               m.media,  m.sound,  m.sockets, m.downloads, m.speech, m.midiIn,  *system, m.files, m.dictionary};
  Mind ai(withSequencer, t.folder.path);
  PlayTune(ai, "t120 c");
  const plat::MidiParts first = plat::SplitMidi(ParseTune("t120 c").front().message);
  std::vector<unsigned char> heard;
  ASSERT_TRUE(testkit::WaitFor([&] {
    // getMessage leaves the vector empty when nothing is waiting. The loop passes over other
    // messages and stops with the note still in `heard` for the velocity check below.
    while (ears->getMessage(&heard) >= 0 && !heard.empty())
      if (heard.size() == 3 && heard[0] == first.status && heard[1] == first.data1) return true;
    return false;
  })) << "the first note did not arrive";
  EXPECT_EQ(heard[2], first.data2);
  StopTunes(ai);
}

}  // namespace
