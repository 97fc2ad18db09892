// midibridge: notes from MIDI input device 0 become texts for the cell engine
// of another program's window: "in:" + the velocity's 9-bit code + " ac:" +
// (offset + note number) + "pw:", sent over the window-message channel to the
// window whose title stands in edit 5. A four-line setup file keeps the
// window's place, the title and the offset.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/midi.h"
#include "platform/platform.h"

namespace midibridge {

inline constexpr const char* kCaption = "midibridge";
inline constexpr const char* kSetupFile = "midibridgeINI.txt";
inline constexpr int kWidth = 350;
inline constexpr int kHeight = 280;
// The window's private messages from the MIDI thread: a short message
// (wParam) and the device's open notice.
inline constexpr unsigned kMidiData = 0x8201;
inline constexpr unsigned kMidiOpened = 0x8202;

// Control ids.
enum : int {
  kStart = 1,
  kStop = 2,
  kLog = 3,
  kStatus = 4,
  kTitle = 5,
  kOffset = 6,
};

// Window-thread state: the MIDI thread only posts to the window.
struct BridgeState {
  plat::WindowId Window = 0;
  std::string ProgramFolder;
  plat::Ui* ui = nullptr;
  plat::Channel* channel = nullptr;
  plat::MidiIn* device = nullptr;
  // The system-exclusive buffer lent to the device; its contents are not used.
  std::array<char, 48> Buffer{};
  plat::MidiInHeader Header;
  // The parts of the last short message.
  std::int32_t Status = 0, Data1 = 0, Data2 = 0;
  std::string StatusText;
  std::string SentText;
  std::int32_t Left = 0, Top = 0;
};

// Makes the window hidden, centres and shows it, loads the setup and opens
// the input: the start of the program.
void OpenBridge(BridgeState& b, plat::Ui& ui, plat::Channel& channel, plat::MidiIn& device,
                const std::string& programFolder);
// The end: the input closed, the setup saved, the window gone.
void CloseBridge(BridgeState& b);

void OpenMidiInput(BridgeState& b);
void CloseMidiInput(BridgeState& b);
// The ten oldest lines of the log list go (all when there are fewer).
void DropOldLogLines(BridgeState& b);
void LoadBridgeSetup(BridgeState& b);
// False (and said in the status bar) when the file could not be written.
bool SaveBridgeSetup(BridgeState& b);

// The device's callback, on the MIDI thread: it only posts to the window.
void MidiInProc(BridgeState& b, const plat::MidiInEvent& event);
// The window's half: splits the message, shows it and sends its text.
void TakeMidiMessage(BridgeState& b, std::int32_t message);

std::intptr_t BridgeHandler(BridgeState& b, const plat::Event& e);

}  // namespace midibridge
