/*
 * Drives MIDI input through a recording device and checks both the status texts and what reaches a
 * window on the in-memory desktop. MiDiInVars sets the window title and note offset, MidiInStartUp
 * opens the device, and each played message then runs through the callback to the window's
 * collected texts. Title and offset are read anew for each message, so they may be set before or
 * after the start.
 */
#include <gtest/gtest.h>

#include "toolbelt/library_fixture.h"

namespace toolbelt {
namespace {

using plat::PackMidi;

class MidiIn : public ::testing::Test, public LibraryFixture {};

TEST_F(MidiIn, StartAndStopReportEveryStep) {
  // The fields are device number, device count, then the codes of open, prepare, add and start.
  EXPECT_EQ(MidiInStartUp(lib), " 0 1 0 0 0 0");
  EXPECT_EQ(lib.MidiInCaps, "Memory MIDI In");
  EXPECT_EQ(MiDiInStopInput(lib), " 0 0 0 0");
  EXPECT_EQ(midiIn->Calls(), (std::vector<std::string>{"open 0", "prepare", "add", "start", "stop", "reset",
                                                        "unprepare", "close"}));
  EXPECT_FALSE(midiIn->IsOpen());
}

TEST_F(MidiIn, WithoutDeviceEveryStepFailsAndNothingBreaks) {
  midiIn->devices = 0;
  // The open fails with 2 and the steps after it with 5, yet each is still tried and adds its
  // code.
  EXPECT_EQ(MidiInStartUp(lib), " 0 0 2 5 5 5");
  EXPECT_EQ(MiDiInStopInput(lib), " 5 5 5 5");
}

TEST_F(MidiIn, SecondStartReportsTheOpenDevice) {
  ASSERT_EQ(MidiInStartUp(lib), " 0 1 0 0 0 0");
  // The first start still holds the device and its queued buffer, so open gives 4 and prepare and
  // add give 65. The handle of the first start stays, and the stop below works normally.
  EXPECT_EQ(MidiInStartUp(lib), " 0 1 4 65 65 0");
  EXPECT_EQ(MiDiInStopInput(lib), " 0 0 0 0");
}

TEST_F(MidiIn, NotesAndControllersBecomeCellTexts) {
  OpenWindow("Ai window");
  EXPECT_EQ(MiDiInVars(lib, "Ai window", 1630), 0);
  ASSERT_EQ(MidiInStartUp(lib), " 0 1 0 0 0 0");
  midiIn->Play(PackMidi(0x90, 60, 100));  // note-on
  midiIn->Play(PackMidi(0x80, 60, 0));    // note-off
  midiIn->Play(PackMidi(0xB0, 7, 100));   // controller 7
  midiIn->Play(PackMidi(0x90, 0, 100));   // note 0: nothing
  // The status byte plays no part in the text. Velocity 100 is 001100100 in nine bits, note 60
  // becomes 60 + 1630 = 1690, and controller 7 becomes 1637.
  EXPECT_EQ(texts, (std::vector<std::string>{"in:001100100 ac:1690pw:", "in:000000000 ac:1690pw:",
                                                            "in:001100100 ac:1637pw:"}));
  MiDiInStopInput(lib);
}

TEST_F(MidiIn, NothingIsSentWithoutAWindow) {
  OpenWindow("Ai window");
  ASSERT_EQ(MidiInStartUp(lib), " 0 1 0 0 0 0");
  midiIn->Play(PackMidi(0x90, 60, 100));  // no title yet: not even a look-up
  EXPECT_TRUE(desktop.channel.sent.empty());
  MiDiInVars(lib, "Nobody", 0);
  midiIn->Play(PackMidi(0x90, 60, 100));  // a title no window has
  // With a title set the send is tried, and recorded as not delivered.
  ASSERT_EQ(desktop.channel.sent.size(), 1u);
  EXPECT_FALSE(desktop.channel.sent[0].delivered);
  EXPECT_TRUE(texts.empty());
  MiDiInStopInput(lib);
}

// A system-exclusive buffer coming back is no short message: it must not be
// taken apart as one and activate some cell.
TEST_F(MidiIn, SystemExclusiveDataSendsNothing) {
  OpenWindow("Ai window");
  MiDiInVars(lib, "Ai window", 1630);
  ASSERT_EQ(MidiInStartUp(lib), " 0 1 0 0 0 0");
  EXPECT_TRUE(midiIn->PlaySysEx(std::string("\xF0\x7E\x7F\x06\x01\xF7", 6)));
  EXPECT_EQ(MiDiInStopInput(lib), " 0 0 0 0");
  EXPECT_TRUE(texts.empty());
}

TEST_F(MidiIn, SplitMidiMessage) {
  // The status is the lowest byte, followed by the first and second data bytes.
  SplitMidiMessage(lib, 144 + 256 * 60 + 65536 * 100);
  EXPECT_EQ((std::vector<std::int32_t>{lib.MidiStatus, lib.MidiData1, lib.MidiData2}),
            (std::vector<std::int32_t>{144, 60, 100}));
  SplitMidiMessage(lib, 0xFFFFFFFFu);  // negative as a whole number: every part 0
  EXPECT_EQ((std::vector<std::int32_t>{lib.MidiStatus, lib.MidiData1, lib.MidiData2}),
            (std::vector<std::int32_t>{0, 0, 0}));
}

}  // namespace
}  // namespace toolbelt
