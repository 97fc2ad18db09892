// DMX output from the cells of channels 1 to 89, and MIDI input turned into
// cell activations: messages played on a thread of their own, as the MIDI
// device plays them, handled on the main thread.
#include <rtmidi/RtMidi.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/memory/recording_midi.h"
#include "platform/posix/simulated_devices.h"
#include "senses/senses.h"
#include "shell/test_periphery.h"
#include "testing/wait_for.h"

namespace {

class DmxOutput : public PeripheryTest {
 protected:
  void SetCode(std::int32_t cell, const std::string& code) {
    EditCell(cell, [&](CellRecord& r) { r.InputCode = code; });
  }
  std::vector<std::string> SentAfterActivating(std::int32_t cell) {
    t.mem.dmx.ClearCalls();
    NNActivateCell(ai, cell, "test");
    return t.mem.dmx.Calls();
  }
};

TEST_F(DmxOutput, AChannelCellSendsItsCodeAsTheLevelOfItsChannel) {
  struct Case {
    std::int32_t cell;
    const char* code;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {1520, "000001111", {"SetData(10, 15)"}},
      {1599, "000000011", {"SetData(89, 3)"}},
      {1511, "111111111", {"SetData(1, 255)"}},  // 511 is capped
      {1512, "", {}},                            // an empty code sends nothing
  };
  for (const Case& c : cases) {
    SetCode(c.cell, c.code);
    EXPECT_EQ(SentAfterActivating(c.cell), c.sent) << c.cell;
  }
  // The DMX setting is not asked: the interface was never started here.
  EXPECT_FALSE(t.mem.dmx.IsStarted());
}

TEST_F(DmxOutput, Cell1510SendsEveryChannelThatHasACode) {
  SetCode(1511, "000000001");
  SetCode(1513, "100000000");
  // The interface was not started at start-up: it carries no channels.
  EXPECT_EQ(SentAfterActivating(1510), std::vector<std::string>{});
  ai.senses.DMXChannelCount = 88;
  EXPECT_EQ(SentAfterActivating(1510), (std::vector<std::string>{"SetData(1, 1)", "SetData(3, 255)"}));
}

class MidiInput : public PeripheryTest {
 protected:
  plat::RecordingMidiIn& device() { return t.mem.midiIn; }

  // Plays the message from a thread of the test, as the device's own thread
  // would, then lets the main window take what was posted.
  bool PlayAndHandle(int status, int data1, int data2) {
    bool delivered = false;
    std::thread player([&] { delivered = device().Play(plat::PackMidi(status, data1, data2)); });
    player.join();
    ui.PumpMessages();
    return delivered;
  }
};

TEST_F(MidiInput, UnpackSplitsStatusAndTwoDataBytes) {
  MidiUnpack(ai, 0x643C90);
  EXPECT_EQ(ai.senses.MidiStatus, 144);
  EXPECT_EQ(ai.senses.MidiData1, 60);
  EXPECT_EQ(ai.senses.MidiData2, 100);
  // With the top bit set every part comes out below 0, so each becomes 0.
  MidiUnpack(ai, static_cast<std::int32_t>(0x80643C90u));
  EXPECT_EQ(ai.senses.MidiStatus, 0);
  EXPECT_EQ(ai.senses.MidiData1, 0);
  EXPECT_EQ(ai.senses.MidiData2, 0);
}

TEST_F(MidiInput, ANoteActivatesItsCellWithTheVelocityAsCode) {
  MidiStartInputWord(ai, "1630");
  ASSERT_TRUE(PlayAndHandle(144, 60, 100));
  EXPECT_EQ(Activated("MidiInProc"), std::vector<int32_t>{1690});
  EXPECT_EQ(Cell(1690).InputCode.Str(), "001100100");
  // The status is what the cell sees as ToPrint while it runs, and is gone after.
  EXPECT_TRUE(testkit::AnyHolds(t.mem.debug.lines, "NNActivateCell...EndOfRoutine...RQ: 0, ToPrint: 144"));
  EXPECT_EQ(ai.engine.ToPrint, "");
  EXPECT_TRUE(Traced("RX:  MIDI:  type: 144, value: 100, in: 001100100, ac: 1690"));
  EXPECT_EQ(ai.engine.EngineBusy, 0);

  // The note-off of the same key: the same cell, velocity 0.
  ASSERT_TRUE(PlayAndHandle(128, 60, 0));
  EXPECT_EQ(Activated("MidiInProc"), (std::vector<int32_t>{1690, 1690}));
  EXPECT_EQ(Cell(1690).InputCode.Str(), "000000000");

  // Notes 0 and 1 activate nothing, and still free the flag.
  ASSERT_TRUE(PlayAndHandle(144, 0, 90));
  ASSERT_TRUE(PlayAndHandle(144, 1, 90));
  EXPECT_EQ(Activated("MidiInProc").size(), 2u);
  EXPECT_EQ(ai.engine.EngineBusy, 0);
}

TEST_F(MidiInput, AMessageThatFindsTheFlagTakenIsDropped) {
  MidiStartInputWord(ai, "1630");
  // An input cycle holds the flag.
  ai.engine.EngineBusy = 1;
  ASSERT_TRUE(PlayAndHandle(144, 61, 100));
  ai.engine.EngineBusy = 0;
  ui.PumpMessages();
  EXPECT_EQ(Activated("MidiInProc"), std::vector<int32_t>{});

  // Two messages before the main thread gets to them: the second is dropped.
  std::thread player([&] {
    device().Play(plat::PackMidi(144, 62, 100));
    device().Play(plat::PackMidi(144, 63, 100));
  });
  player.join();
  ui.PumpMessages();
  ui.PumpMessages();
  EXPECT_EQ(Activated("MidiInProc"), std::vector<int32_t>{1692});
}

TEST_F(MidiInput, StartTakesTheOffsetOnlyInsideTheCells) {
  struct Case {
    const char* field7;
    std::int32_t offset;
  };
  const Case cases[] = {{"", 1630}, {"0", 1630}, {"1", 1630}, {"3000", 1630}, {"abc", 1630},
                        {"2", 2},   {"1700", 1700}, {"2999", 2999}, {"1699.5", 1700}};
  for (const Case& c : cases) {
    // Inside an input cycle: the cycle keeps the flag to its end.
    ai.engine.EngineBusy = 1;
    MidiStartInputWord(ai, c.field7);
    EXPECT_EQ(ai.senses.MidiNoteOffset, c.offset) << c.field7;
    EXPECT_EQ(ai.engine.EngineBusy, 1);
    EXPECT_TRUE(Traced("KEY: MIDI:  Start code: 0 1 0 0 0 0, start cell:" + common::NumText(c.offset)))
        << c.field7;
  }
  // Each start closes the input opened before it.
  const std::vector<std::string> calls = device().Calls();
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 8, calls.end()),
            (std::vector<std::string>{"stop", "reset", "unprepare", "close", "open 0", "prepare", "add", "start"}));
  EXPECT_TRUE(Traced("RX:  MIDI:  device: Memory MIDI In"));
  ai.engine.EngineBusy = 0;

  MidiStopInputWord(ai);
  EXPECT_TRUE(Traced("KEY: MIDI:  Stop code: 0 0 0 0"));
  EXPECT_FALSE(PlayAndHandle(144, 60, 100));
}

TEST_F(MidiInput, WithoutADeviceTheCallsAnswerTheirErrors) {
  device().devices = 0;
  MidiStartInputWord(ai, "");
  EXPECT_TRUE(Traced("RX:  MIDI:  device: NOTHING"));
  EXPECT_TRUE(Traced("KEY: MIDI:  Start code: 2 0 2 5 5 5, start cell: 1630"));
  MidiStopInputWord(ai);
  EXPECT_TRUE(Traced("KEY: MIDI:  Stop code: 5 5 5 5"));
}

}  // namespace

namespace {

// Where the machine has an ALSA sequencer: a note from a virtual port of the
// test reaches the Ai's input through the system's MIDI thread.
TEST(MidiSequencer, ANoteFromAVirtualPortReachesTheInput) {
  if (!std::filesystem::exists("/dev/snd/seq")) GTEST_SKIP() << "no ALSA sequencer on this machine";
  std::unique_ptr<RtMidiOut> out;
  try {
    out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "midi-test");
    out->openVirtualPort("midi-test keys");
  } catch (const std::exception& e) {
    GTEST_SKIP() << "no virtual port: " << e.what();
  }
  std::unique_ptr<plat::MidiIn> system = plat::MakeSystemMidiIn();
  std::string name;
  if (system->DeviceName(0, name) != plat::kMidiOk || name.find("midi-test") == std::string::npos)
    GTEST_SKIP() << "device 0 is another port: " << name;
  TestMind t;
  plat::Platform& m = t.mem.platform();
  plat::Platform withSequencer{m.ui,      m.clock,  m.random, m.launcher, m.debug,     m.channel, m.board,
                               m.dmx,     m.media,  m.sound,  m.sockets,  m.downloads, m.speech,  *system,
                               m.midiOut, m.files,     m.dictionary};
  Mind ai(withSequencer, t.folder.path);
  MidiStartInputWord(ai, "1630");
  const std::vector<unsigned char> note = {144, 60, 100};
  out->sendMessage(&note);
  // No cell lies past the offset in this empty brain: the message is split
  // and dropped, and the flag comes free.
  testkit::WaitForPumping(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        t.mem.ui.PumpMessages();
      },
      [&] { return ai.senses.MidiData1 == 60; });
  const bool arrived = ai.senses.MidiData1 == 60;
  EXPECT_TRUE(arrived);
  EXPECT_EQ(ai.senses.MidiStatus, 144);
  EXPECT_EQ(ai.senses.MidiData2, 100);
  EXPECT_EQ(ai.engine.EngineBusy, 0);
  MidiInputStop(ai);
}

}  // namespace
