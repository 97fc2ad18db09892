// Notes on MIDI channel 1 of the default output, with the General MIDI
// instrument names.
#include "toolbelt/library.h"

namespace toolbelt {
namespace {

// The low four bits of these status bytes are the channel, and 0 there means channel 1.
constexpr int kProgramChange = 0xC0;
constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;

// The position in the table is the program number, 0 to 127, so the order must not change. An
// entry too few would leave a null pointer at the end, which BuildInstrumentNames would then
// assign to a string.
constexpr std::array<const char*, 128> kInstrumentNames = {
    "Grand Piano", "Bright Grand", "Electric Grand", "Honky Tonk", "Rhodes", "Chorus Piano",
    "Harpsichord", "Clavinet", "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba",
    "Xylophone", "Tubular Bells", "Dulcimer", "Hammond Organ", "Percussion Organ", "Rock Organ",
    "Church Organ", "Reed Organ", "Accordion", "Harmonica", "Tango Accordion",
    "Accoustic Nylon Guitar", "Accoustic Steel Guitar", "Electric Jazz Guitar",
    "Electric Clean Guitar", "Electric Mute Guitar", "Overdrive Guitar", "Distorted Guitar",
    "Guitar Harmonic", "Accoustic Bass", "Electric Bass Finger", "Electric Bass Pick",
    "Fretless Bass", "Slap Bass One", "Slap Bass Two", "Synth Bass One", "Synth Bass Two", "Violin",
    "Viola", "Cello", "Contrabass", "Tremolo Strings", "Pizzicato Strings", "Orchestra Harp",
    "Timpani", "String Ensemble One", "String Ensemble Two", "Synth Strings One",
    "Synth Strings Two", "Choir Ahhs", "Voice Oohs", "Synth Voice", "Orchestra Hit", "Trumpet",
    "Trombone", "Tuba", "Mute Trumpet", "French Horn", "Brass Section", "Synth Brass One",
    "Synth Brass Two", "Soprano Sax", "Alto Sax", "Tenor Sax", "Bari Sax", "Oboe", "English Horn",
    "Bassoon", "Clarinet", "Piccolo", "Flute", "Recorder", "Pan Flute", "Bottle Blow", "Shakuhachi",
    "Whistle", "Ocarina", "Square Wave", "Sawtooth", "Caliope", "Chiff Lead", "Charang",
    "Solo Synth VX", "Brite Saw", "Brass and Lead", "Fantasia Pad", "Warm Pad", "Poly Synth Pad",
    "Space Vox Pad", "Bowd Glas Pad", "Metal Pad", "Halo Pad", "Sweep Pad", "Ice Rain",
    "Sound Track", "Crystal", "Atmosphere", "Brightness", "Goblin", "Echo Drops", "Star Theme",
    "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai", "Tinkle Bell",
    "Agogo", "Steel Drums", "Wood Block", "Taiko Drum", "Melodic Tom", "Synth Drum", "Rev Cymbal",
    "Guitar Fret Noise", "Breath Noise", "Sea Shore", "Bird Tweet", "Phone Ring", "Helicopter",
    "Applause", "Gunshot"};

// Every message carries MidiVelocity as its second data byte. Without an open
// output the send fails quietly; only MidiOutResult keeps the code.
void SendShort(Library& lib, int status, std::int32_t data1) {
  if (!lib.MidiOutHandle) {
    lib.MidiOutResult = plat::kMidiInvalidHandle;
    return;
  }
  lib.MidiOutResult = lib.MidiOutHandle->Send(plat::PackMidi(status, data1, lib.MidiVelocity));
}

}  // namespace

// Called from MidiOpen only after the output has opened; until then the names are empty, and so is
// the text NewNote returns.
void BuildInstrumentNames(Library& lib) {
  for (size_t k = 0; k < kInstrumentNames.size(); ++k) lib.InstrumentNames[k] = kInstrumentNames[k];
}

// Returns 1 with an open output and 0 without. After a failure MidiOutResult keeps the code of
// Open; after a success it ends with the code of the program change, which overwrites that of the
// volume call.
std::int32_t MidiOpen(Library& lib) {
  lib.MidiOutResult = lib.midiOutDevice->Open();
  // IsOpen decides here, not the code from Open, so an output that is open already keeps its
  // handle whatever Open returned.
  lib.MidiOutHandle = lib.midiOutDevice->IsOpen() ? lib.midiOutDevice.get() : nullptr;
  if (!lib.MidiOutHandle) return 0;
  lib.MidiOutResult = lib.MidiOutHandle->SetVolume(0xFFFF);
  lib.MidiInstrument = 10;
  lib.MidiProgram = 10;
  SendShort(lib, kProgramChange, lib.MidiProgram);
  BuildInstrumentNames(lib);
  return 1;
}

// Stops whatever MidiNote holds, so a caller that wants another note stopped must store it there
// first.
void NoteOff(Library& lib) { SendShort(lib, kNoteOff, lib.MidiNote); }

// Mode 2 stops the given note, mode 1 adds a note to the one sounding, any
// other mode replaces the sounding note. Returns the instrument's name.
std::string NewNote(Library& lib, std::int32_t instrument, std::int32_t note, std::int32_t mode,
                    std::int32_t velocity) {
  // In MIDI a note-on with velocity 0 counts as a note-off, so 0 is turned into full velocity.
  // This comes first because SendShort reads the velocity from the library for each message below.
  lib.MidiVelocity = velocity == 0 ? 127 : velocity;
  // Keeps the index into InstrumentNames valid: 200 and -1 both become 0, "Grand Piano".
  lib.MidiInstrument = (instrument >= 0 && instrument <= 127) ? instrument : 0;
  if (mode == 2) {
    lib.MidiNote = note;
    NoteOff(lib);
    return lib.InstrumentNames[lib.MidiInstrument];
  }
  // The old note must be stopped before MidiNote is overwritten. On the first call that is note 0.
  // Only the latest note is remembered, so one left sounding by mode 1 needs a mode 2 call of its
  // own to stop.
  if (mode != 1) {
    NoteOff(lib);
    lib.MidiPreviousNote = lib.MidiNote;
  }
  lib.MidiProgram = lib.MidiInstrument;
  // The program goes out before the note-on, since a program change applies to notes started after
  // it.
  SendShort(lib, kProgramChange, lib.MidiProgram);
  lib.MidiNote = note;
  SendShort(lib, kNoteOn, note);
  return lib.InstrumentNames[lib.MidiInstrument];
}

}  // namespace toolbelt
