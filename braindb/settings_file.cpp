// The settings file and the settings globals loaded from it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "braindb/settings_file.h"
#include "common/common.h"
#include "mind/mind.h"

// ---- The record file ---------------------------------------------------------

bool SettingsRecordFile::Open(const std::string& path, bool forWriting) {
  Close();
  // Opened without waiting: a named pipe or a device in the file's place is
  // refused at once rather than holding the program.
  const int fd = ::open(path.c_str(), (forWriting ? O_RDWR | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC, 0600);
  struct stat st {};
  if (fd < 0) return false;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return false;
  }
  if (!forWriting) {
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) ::close(fd);
    return file_ != nullptr;
  }
  return OpenDescriptor(fd);
}

bool SettingsRecordFile::CreateNew(const std::string& path) {
  Close();
  return OpenDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
}

bool SettingsRecordFile::OpenDescriptor(int fd) {
  if (fd < 0) return false;
  // The file holds the UDP passes: owner-only, also when an older file was not.
  ::fchmod(fd, 0600);
  file_ = ::fdopen(fd, "r+b");
  if (file_ == nullptr) ::close(fd);
  return file_ != nullptr;
}

bool SettingsRecordFile::Close() {
  const bool ok = file_ == nullptr || std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

namespace {

off_t RecordOffset(int record) { return static_cast<off_t>(record - 1) * kSettingsRecordSize; }

}  // namespace

bool SettingsRecordFile::Read(int record, DaRevidazoRecord& out) {
  if (file_ == nullptr || record < 1) return false;
  std::array<unsigned char, kSettingsRecordSize> bytes{};
  if (::fseeko(file_, RecordOffset(record), SEEK_SET) == 0) {
    (void)std::fread(bytes.data(), 1, bytes.size(), file_);
  }
  std::clearerr(file_);
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  out.value = static_cast<int32_t>(value);
  out.text.clear();
  for (int i = 4; i < 4 + kSettingsTextSize - 1 && bytes[i] != 0; ++i) {
    out.text += static_cast<char>(bytes[i]);
  }
  return true;
}

bool SettingsRecordFile::Write(int record, const DaRevidazoRecord& in) {
  if (file_ == nullptr || record < 1) return false;
  std::array<unsigned char, kSettingsRecordSize> bytes{};
  uint32_t value = static_cast<uint32_t>(in.value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  std::string text = common::Cut(in.text, kSettingsTextSize - 1);
  for (size_t i = 0; i < text.size(); ++i) bytes[4 + i] = static_cast<unsigned char>(text[i]);
  if (::fseeko(file_, RecordOffset(record), SEEK_SET) != 0) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
  return std::fflush(file_) == 0 && ok;
}

// ---- The shared file variable and record buffer ----------------------------

bool SettingsFileOpen(Mind& ai, bool forWriting) {
  ai.bd.SettingsPath = common::StartPath(ai.StartFolder, kSettingsFileName);
  return ai.bd.SettingsFile.Open(ai.bd.SettingsPath, forWriting);
}

void SettingsGet(Mind& ai, int record) { ai.bd.SettingsFile.Read(record, ai.bd.DaRevidazoRecord); }

bool SettingsPut(Mind& ai, int record) {
  return ai.bd.SettingsFile.Write(record, ai.bd.DaRevidazoRecord);
}

bool SettingsFileClose(Mind& ai) { return ai.bd.SettingsFile.Close(); }

// ---- Settings globals ------------------------------------------------------

namespace {

// Check boxes: the low 8 bits of the value.
constexpr std::pair<int, uint8_t Shell::*> kByteGlobals[] = {
    {rec::kSmallDisplay, &Shell::SmallDisplay},
    {rec::kSendToTray, &Shell::SendToTray},
    {rec::kNoOutput, &Shell::NoOutput},
    {rec::kFirewall, &Shell::Firewall},
    {rec::kAutoInputOff, &Shell::AutoInputOff},
    {rec::kSetInputFocus, &Shell::SetInputFocus},
    {rec::kCreateHTML, &Shell::CreateHTML},
    {rec::kAutoAi, &Shell::AutoAi},
    {rec::kEnableUDP, &Shell::EnableUDP},
    {rec::kUDPTXOn, &Shell::UDPTXOn},
    {rec::kUDPRXOn, &Shell::UDPRXOn},
    {rec::kSCLearning, &Shell::SCLearning},
    {rec::kLogActivity, &Shell::LogActivity},
    {rec::kLogScroll, &Shell::LogScroll},
    {rec::kStatsOn, &Shell::StatsOn},
    {rec::kImageWindowOn, &Shell::ImageWindowOn},
    {rec::kBrainEditorOn, &Shell::BrainEditorOn},
    {rec::kOutputToClipboardOn, &Shell::OutputToClipboardOn},
    {rec::kUSBBoardOn, &Shell::USBBoardOn},
    {rec::kDMXBoardOn, &Shell::DMXBoardOn},
    {rec::kMessageBoxOn, &Shell::MessageBoxOn},
};

// Edits: the text.
constexpr std::pair<int, std::string Shell::*> kTextGlobals[] = {
    {rec::kTimerLoopText, &Shell::TimerLoopText},
    {rec::kOwnPass, &Shell::OwnPass},
    {rec::kTimerText, &Shell::TimerText},
    {rec::kSTMSizeText, &Shell::STMSizeText},
    {rec::kAiName, &Shell::AiName},
    {rec::kWinXText, &Shell::WinXText},
    {rec::kWinYText, &Shell::WinYText},
    {rec::kPeerPass, &Shell::PeerPass},
    {rec::kSendToIp, &Shell::SendToIp},
    {rec::kUDPPort, &Shell::UDPPort},
    {rec::kReceiveFromIp, &Shell::ReceiveFromIp},
    {rec::kTrackText, &Shell::TrackText},
    {rec::kMaxGenerationsText, &Shell::MaxGenerationsText},
};

}  // namespace

int32_t TextToInt32(std::string_view text) { return common::RoundToInt32(common::TextToNumber(text)); }

int32_t MainTimerFromText(std::string_view text, bool lowerBound) {
  const int32_t ms = TextToInt32(text);
  if (ms > kMainTimerMaxMs || (lowerBound && ms < kMainTimerMinMs)) return kMainTimerDefaultMs;
  return ms;
}

int32_t ScaledMainTimer(int32_t ms, int32_t factor) {
  if (factor <= 0) return ms;
  const int64_t scaled = static_cast<int64_t>(ms) * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, kMainTimerMinMs, kMainTimerMaxMs));
}

void StoreSettingsRecord(Mind& ai, int record) {
  Shell& sh = ai.shell;
  const DaRevidazoRecord& r = ai.bd.DaRevidazoRecord;
  const uint8_t low = static_cast<uint8_t>(r.value & 255);
  if (record == rec::kInputFocusOption) sh.InputFocusOption = r.value;
  if (record == rec::kWinWidth) sh.WinWidth = TextToInt32(r.text);
  if (record == rec::kWinHeight) sh.WinHeight = TextToInt32(r.text);
  for (const auto& [n, global] : kByteGlobals) {
    if (n == record) sh.*global = low;
  }
  for (const auto& [n, global] : kTextGlobals) {
    if (n == record) sh.*global = r.text;
  }
  int slider = record - rec::kRQSliderBase;
  if (slider >= 1 && slider <= rec::kRQSliderCount) sh.RQSlider[slider] = low;
  int learn = record - rec::kLearnSwitchBase;
  if (learn >= 1 && learn <= rec::kLearnSwitchCount) sh.LearnSwitch[learn] = low;
}

namespace {

// The records LoadSettings reads, in its order (3 and 32 are not read).
std::vector<int> RecordsToLoad() {
  std::vector<int> records = {1, 2};
  auto range = [&records](int from, int to) {
    for (int n = from; n <= to; ++n) records.push_back(n);
  };
  range(4, 31);
  range(33, 47);
  range(90, 128);
  range(210, 225);
  return records;
}

void ReadSettingsFile(Mind& ai) {
  Shell& sh = ai.shell;
  for (int record : RecordsToLoad()) {
    SettingsGet(ai, record);
    StoreSettingsRecord(ai, record);
  }
  ai.senses.PlayListTrack = TextToInt32(sh.TrackText);
  if (sh.WinWidth < 200 || sh.WinWidth > 2000) sh.WinWidth = 630;
  if (sh.WinHeight < 40 || sh.WinHeight > 2000) sh.WinHeight = 240;
  // A left edge of -4 keeps the window where it is.
  int32_t left = TextToInt32(sh.WinXText);
  if (left != -4) {
    sh.WinX = left;
    sh.WinY = TextToInt32(sh.WinYText);
  }
  sh.MainTimerMs = MainTimerFromText(sh.TimerText);
}

}  // namespace

void LoadSettings(Mind& ai) {
  Shell& sh = ai.shell;
  if (SettingsFileOpen(ai, false)) {
    ReadSettingsFile(ai);
    SettingsFileClose(ai);
  }
  sh.StatsShown = sh.StatsOn == 1 ? 1 : 0;
  sh.ImageWindowShown = sh.ImageWindowOn == 1 ? 1 : 0;
}
