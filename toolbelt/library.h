// The function library from the inside: its state and its routines.
//
// A process that loads libTOOLBELT.so gets one `Library`, made when the
// library is attached and destroyed when it is detached (exports.cpp); the
// exported functions of toolbelt.h run the routines below on it. Tests make
// Library objects of their own with recording devices, so two of them never
// touch.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi.h"
#include "platform/platform.h"

namespace toolbelt {

// ---- Cell records -------------------------------------------------------------
// The library edits Brain Database cell records in place: 5108 bytes,
// little-endian 32-bit integers, 255-byte texts ending at their first NUL.
inline constexpr size_t kRecordSize = 5108;
inline constexpr size_t kRecordTextSize = 255;
using Record = std::array<unsigned char, kRecordSize>;

// Offsets of the members the library uses.
inline constexpr size_t NodeToCellOffset(int k) { return 8 * (k - 1); }  // k = 1..9
inline constexpr size_t kTranslation7Offset = 2898;
inline constexpr size_t kTranslation8Offset = 3153;
inline constexpr size_t kTranslation9Offset = 3408;

std::int32_t RecordInt(const unsigned char* record, size_t offset);
void SetRecordInt(unsigned char* record, size_t offset, std::int32_t value);
// The text of a 255-byte field: the bytes before its first NUL.
std::string RecordText(const unsigned char* record, size_t offset);
// Stores a text (cut to 254 bytes) and its NUL; the bytes after the NUL stay.
void SetRecordText(unsigned char* record, size_t offset, const std::string& text);

// ---- The library's state ---------------------------------------------------------

// Shows a modal box with an exclamation icon and an OK button; returns when
// it is closed.
using MessageBoxHook = std::function<void(const std::string& text, const std::string& caption)>;

// One result block per export that returns a text or a record: a result stays
// valid until the caller's next call of the same export.
struct Results {
  Record AddCellToCell{};
  Record BDVariableSwop{};
  std::string ConvertToBinary, ConvertToBinary09, ConvertToBinary24;
  std::string FileShuffler, HtmlExtractor, InputFiltreNew, MinAddToTime;
  std::string MiDiInStopInput, MidiInStartUp, NewNote;
  std::string RC4, RC4MixUp, Reverse;
};

inline constexpr int kShuffleSlots = 10000;
inline constexpr size_t kMidiInBufferSize = 48;

struct Library {
  Library(std::unique_ptr<plat::MidiOut> midiOut, std::unique_ptr<plat::MidiIn> midiIn,
          plat::Channel& channel, MessageBoxHook messageBox, std::string startFolder);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The desktop: MIDI devices, the window-message channel, the message box,
  // and the folder that relative file names start from.
  std::unique_ptr<plat::MidiOut> midiOutDevice;
  std::unique_ptr<plat::MidiIn> midiInDevice;
  plat::Channel& channel;
  MessageBoxHook messageBox;
  std::string StartFolder;

  // BDVariableSwop works on a record of its own.
  Record SwopRecord{};

  // MIDI output.
  plat::MidiOut* MidiOutHandle = nullptr;  // the open output, or none
  int MidiOutResult = 0;
  std::int32_t MidiInstrument = 0;
  std::int32_t MidiProgram = 0;
  std::int32_t MidiNote = 0;
  std::int32_t MidiPreviousNote = 0;
  std::int32_t MidiVelocity = 0;
  std::array<std::string, 128> InstrumentNames;

  // MIDI input. The device calls MidiInCallback on its own thread, so what
  // the callback shares with the exports is kept under midiInLock.
  plat::MidiIn* MidiInHandle = nullptr;  // the open input device, or none
  plat::MidiInHeader MidiInHeader;
  std::array<char, kMidiInBufferSize> MidiInBuffer{};
  std::string MidiInCaps;
  std::int32_t MidiStatus = 0;
  std::int32_t MidiData1 = 0;
  std::int32_t MidiData2 = 0;
  std::string MidiInTitle;
  std::int32_t MidiInOffset = 0;
  std::mutex midiInLock;

  // File utilities: the shuffle slots 1..10000 (entry 0 unused) and the
  // generator of the shuffle, seeded at its first draw.
  std::vector<std::string> ShuffleSlots;
  std::uint32_t RandomSeed = 0;
  bool RandomSeeded = false;

  Results results;
};

// ---- Cell records (cell_links.cpp) ----------------------------------------------
// ">" links the cell at the first empty node link, "<" clears every link to
// it, anything else changes nothing.
void AddCellToCell(unsigned char* record, std::int32_t cell, const std::string& operation);
// Shows fields 7 and 8 in the message box; returns the library's copy of the
// record with field 9 set to "hello from keywords".
const Record& BDVariableSwop(Library& lib, const unsigned char* record);

// ---- Code conversions (code_conversion.cpp) ----------------------------------------
std::string ConvertToBinary09(std::int32_t value);
std::string ConvertToBinary(std::int32_t value);
std::string ConvertToBinary24(std::int32_t value);
std::int32_t Convert9bitBase2ToB10(const std::string& code);
std::int32_t ConvertBase2ToB10(const std::string& code);
std::int32_t HexToDec(const std::string& text);

// ---- Text, time and colour utilities (text_utilities.cpp) ---------------------------
std::string Reverse(const std::string& text, std::int32_t flag);
std::string InputFiltreNew(const std::string& text);
std::string HtmlExtractor(const std::string& text, const std::string& tag);
std::string MinAddToTime(std::int32_t minutes, const std::string& time);
std::int32_t ICSFunction(std::int32_t colour, std::int32_t selector);

// ---- File utilities (file_utilities.cpp) -------------------------------------------
// 0 when every line was copied; -1 when a file could not be opened or when
// lines too long to wrap were left out.
std::int32_t FileCopyAdd(Library& lib, const std::string& source, const std::string& target,
                         const std::string& prefix, const std::string& suffix, std::int32_t append);
std::string FileShuffler(Library& lib, const std::string& listFile, const std::string& prefix,
                         const std::string& suffix);
// One draw of the shuffle's generator: 0..65535.
std::uint32_t NextRandom(Library& lib);

// ---- RC4 (rc4.cpp) ---------------------------------------------------------------
std::string RC4(const std::string& text, const std::string& key);
std::string RC4MixUp(const std::string& text, const std::string& key);

// ---- MIDI output (midi_out.cpp) ----------------------------------------------------
std::int32_t MidiOpen(Library& lib);
std::string NewNote(Library& lib, std::int32_t instrument, std::int32_t note, std::int32_t mode,
                    std::int32_t velocity);
void NoteOff(Library& lib);
void BuildInstrumentNames(Library& lib);

// ---- MIDI input (midi_in.cpp) --------------------------------------------------------
std::string MidiInStartUp(Library& lib);
std::string MiDiInStopInput(Library& lib);
std::int32_t MiDiInVars(Library& lib, const std::string& title, std::int32_t offset);
void MidiInCallback(Library& lib, const plat::MidiInEvent& event);
void SplitMidiMessage(Library& lib, plat::MidiShort message);
void SendTextToWindow(Library& lib, const std::string& text);

}  // namespace toolbelt
