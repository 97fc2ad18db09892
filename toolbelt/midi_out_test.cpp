/*
 * Checks the exact MIDI messages that opening the output and playing notes send to a recording
 * device, and the instrument names returned. State carries over from call to call within a test:
 * the last note, the previous note and the velocity decide what the next call sends. The last test
 * uses the machine's own devices and accepts either answer, present or absent.
 */
#include <gtest/gtest.h>

#include "toolbelt/library_fixture.h"

namespace toolbelt {
namespace {

using plat::PackMidi;

class MidiOut : public ::testing::Test, public LibraryFixture {};

TEST_F(MidiOut, OpenSetsVolumeAndProgramTen) {
  EXPECT_EQ(MidiOpen(lib), 1);
  EXPECT_EQ(midiOut->volumes, std::vector<std::uint32_t>{0xFFFF});
  // The velocity is still 0, and the program change carries it.
  EXPECT_EQ(midiOut->sent, std::vector<plat::MidiShort>{PackMidi(0xC0, 10, 0)});
  EXPECT_EQ(lib.InstrumentNames[0], "Grand Piano");
  EXPECT_EQ(lib.InstrumentNames[40], "Violin");
  EXPECT_EQ(lib.InstrumentNames[127], "Gunshot");
}

TEST_F(MidiOut, NoteSequences) {
  ASSERT_EQ(MidiOpen(lib), 1);
  // Drops the program change sent by MidiOpen, so that only messages from NewNote are compared.
  midiOut->sent.clear();

  EXPECT_EQ(NewNote(lib, 10, 60, 0, 0), "Music Box");
  // No note has been played yet, so the note-off names note 0. The velocity of 0 was turned into
  // 127 for all three messages.
  EXPECT_EQ(midiOut->sent, (std::vector<plat::MidiShort>{PackMidi(0x80, 0, 127), PackMidi(0xC0, 10, 127),
                                                           PackMidi(0x90, 60, 127)}));
  midiOut->sent.clear();

  EXPECT_EQ(NewNote(lib, 10, 64, 1, 90), "Music Box");  // 60 keeps sounding
  EXPECT_EQ(midiOut->sent, (std::vector<plat::MidiShort>{PackMidi(0xC0, 10, 90), PackMidi(0x90, 64, 90)}));
  // Mode 1 sends no note-off and leaves the previous note as it was.
  EXPECT_EQ(lib.MidiPreviousNote, 0);
  midiOut->sent.clear();

  EXPECT_EQ(NewNote(lib, 10, 64, 2, 0), "Music Box");
  EXPECT_EQ(midiOut->sent, std::vector<plat::MidiShort>{PackMidi(0x80, 64, 127)});
  midiOut->sent.clear();

  EXPECT_EQ(NewNote(lib, 200, 62, 0, 50), "Grand Piano");
  // Instrument 200 falls back to program 0. Note 64 is still the remembered note after mode 2, so
  // it is switched off once more and becomes the previous note.
  EXPECT_EQ(midiOut->sent, (std::vector<plat::MidiShort>{PackMidi(0x80, 64, 50), PackMidi(0xC0, 0, 50),
                                                           PackMidi(0x90, 62, 50)}));
  EXPECT_EQ(lib.MidiPreviousNote, 64);

  EXPECT_EQ(NewNote(lib, -1, 60, 0, 50), "Grand Piano");
  EXPECT_EQ(NewNote(lib, 41, 60, 0, 50), "Viola");
  EXPECT_EQ(NewNote(lib, 42, 60, 0, 50), "Cello");
}

TEST_F(MidiOut, WithoutDeviceNothingIsPlayedAndNamesAreEmpty) {
  midiOut->present = false;
  EXPECT_EQ(MidiOpen(lib), 0);
  EXPECT_EQ(lib.MidiOutResult, plat::kMidiBadDevice);
  // The names are filled in only by a successful open, so even a valid instrument gives an empty
  // text.
  EXPECT_EQ(NewNote(lib, 10, 60, 0, 0), "");
  EXPECT_TRUE(midiOut->sent.empty());
  EXPECT_NE(lib.MidiOutResult, plat::kMidiOk);
}

// The machine's own device: with or without a sequencer, no crash, and the
// answer says which.
TEST(SystemMidi, OpensOrSaysNoDevice) {
  auto out = plat::MakeSystemMidiOut();
  int opened = out->Open();
  EXPECT_TRUE(opened == plat::kMidiOk || opened == plat::kMidiBadDevice) << opened;
  EXPECT_EQ(out->IsOpen(), opened == plat::kMidiOk);
  if (!out->IsOpen()) {
    EXPECT_EQ(out->Send(PackMidi(0x90, 60, 100)), plat::kMidiInvalidHandle);
  }

  auto in = plat::MakeSystemMidiIn();
  int devices = in->DeviceCount();
  EXPECT_GE(devices, 0);
  // Only a machine without inputs gives codes that are known beforehand, so open and start are
  // tried just there.
  if (devices == 0) {
    EXPECT_EQ(in->Open(0, nullptr), plat::kMidiBadDevice);
    EXPECT_EQ(in->Start(), plat::kMidiInvalidHandle);
  }
}

}  // namespace
}  // namespace toolbelt
