// The settings file "data/DaRevidazo.dat": fixed 260-byte records, no header.
//
// Record n (from 1) lies at byte (n - 1) * 260:
//   offset 0, 4 bytes:   value, signed 32-bit little-endian (check box 0/1, RQ slider 0..9)
//   offset 4, 256 bytes: text, the characters of an edit, ended by a NUL (at most 255)
// The record number is also the id of the Settings window control that shows it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/whole_file.h"

inline constexpr int kSettingsRecordSize = 260;
inline constexpr int kSettingsTextSize = 256;
inline constexpr const char* kSettingsFileName = "data\\DaRevidazo.dat";

// One settings record as it passes through the shared record buffer.
struct DaRevidazoRecord {
  int32_t value = 0;
  std::string text;  // at most 255 characters
};

// Record numbers (= Settings window control ids) of the settings.
namespace rec {
inline constexpr int kInputFocusOption = 2;
inline constexpr int kLearningGroup = 3;
inline constexpr int kSmallDisplay = 6;
inline constexpr int kSendToTray = 8;
inline constexpr int kNoOutput = 10;
inline constexpr int kFirewall = 12;
inline constexpr int kAutoInputOff = 13;
inline constexpr int kSetInputFocus = 15;
inline constexpr int kCreateHTML = 16;
inline constexpr int kAutoAi = 17;
inline constexpr int kEnableUDP = 18;
inline constexpr int kUDPTXOn = 19;
inline constexpr int kUDPRXOn = 20;
inline constexpr int kSCLearning = 21;
inline constexpr int kLogActivity = 22;
inline constexpr int kLogScroll = 23;
inline constexpr int kStatsOn = 24;
inline constexpr int kImageWindowOn = 25;
inline constexpr int kBrainEditorOn = 26;
inline constexpr int kOutputToClipboardOn = 27;
inline constexpr int kUSBBoardOn = 28;
inline constexpr int kDMXBoardOn = 29;
inline constexpr int kTimerLoopText = 31;
inline constexpr int kOwnPass = 33;
inline constexpr int kTimerText = 34;
inline constexpr int kSTMSizeText = 35;
inline constexpr int kAiName = 37;
inline constexpr int kWinXText = 38;
inline constexpr int kWinYText = 39;
inline constexpr int kPeerPass = 40;
inline constexpr int kSendToIp = 41;
inline constexpr int kUDPPort = 42;
inline constexpr int kReceiveFromIp = 43;
inline constexpr int kWinWidth = 44;
inline constexpr int kWinHeight = 45;
inline constexpr int kTrackText = 46;
inline constexpr int kMaxGenerationsText = 47;
inline constexpr int kMessageBoxOn = 90;
// RQSlider[i] is record 90 + i (i = 1..38); RQ slider s is record 100 + s.
inline constexpr int kRQSliderBase = 90;
inline constexpr int kRQSliderCount = 38;
// LearnSwitch[i] is record 209 + i (i = 1..16).
inline constexpr int kLearnSwitchBase = 209;
inline constexpr int kLearnSwitchCount = 16;
}  // namespace rec

// The one open settings file; records are read and written field by field.
// The file is read whole when it is opened; the records written go to that
// copy, and the close replaces the file whole with it (a program stopped
// half way through a save keeps the settings of before, every record of
// them). A new file (CreateNew) is written whole at the close too, under its
// name only where no file is.
class SettingsRecordFile {
 public:
  SettingsRecordFile() = default;
  ~SettingsRecordFile() { Close(); }
  SettingsRecordFile(const SettingsRecordFile&) = delete;
  SettingsRecordFile& operator=(const SettingsRecordFile&) = delete;

  // Opens for reading only (the file must exist), or for reading and writing,
  // created when missing with owner-only access (the file holds passes).
  // Only a regular file is opened, and the open never waits. The file is
  // written through `files` (without it, the machine's own file system).
  bool Open(plat::FileSystem& files, const std::string& path, bool forWriting);
  bool Open(const std::string& path, bool forWriting);
  // Creates a new file, owner-only; fails when the file exists (the close
  // fails when one was made meanwhile).
  bool CreateNew(const std::string& path);
  bool IsOpen() const { return open_; }
  // False when what was written could not be made to reach the disk (or, for
  // a new file, be put under its name whole).
  bool Close();
  // Reads record n. A record wholly or partly beyond the end of the file
  // reads its missing bytes as 0: value 0, an empty text.
  bool Read(int record, DaRevidazoRecord& out);
  // Writes record n, extending the file when needed.
  bool Write(int record, const DaRevidazoRecord& in);

 private:
  std::unique_ptr<plat::FileSystem> ownFiles_;
  plat::FileSystem* files_ = nullptr;
  std::string path_;
  std::string bytes_;
  // The file's replacement, begun by an open for writing.
  std::unique_ptr<plat::FileReplacer> out_;
  bool open_ = false;
  bool forWriting_ = false;
  // A new file, written whole at the close.
  bool whole_ = false;
};

// Writes a new settings file from a text table of "record | value | text"
// lines ('#' starts a comment line). Nothing is written when the settings
// file exists already or the table has a bad line; `report` says what happened.
bool WriteFirstSettings(const std::string& tablePath, const std::string& settingsPath,
                        std::string& report);
