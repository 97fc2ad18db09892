// The settings file and the settings globals loaded from it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <utility>

#include "braindb/settings_file.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/file_system.h"
#include "platform/whole_file.h"

// ---- The record file ---------------------------------------------------------

namespace {

// Far more than the records of any settings file.
constexpr size_t kLongestSettingsFile = size_t{4} << 20;

// Records count from 1 and lie end to end: at 260 bytes each, record 3 starts at byte 520.
off_t RecordOffset(int record) { return static_cast<off_t>(record - 1) * kSettingsRecordSize; }

// Reads the file open at `fd` whole; false when it is no regular file or
// can't be read.
bool ReadSettingsBytes(int fd, std::string& bytes) {
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kLongestSettingsFile;
  bytes.clear();
  char piece[1 << 14];
  // Reads until a read gives 0 bytes. A call broken off by a signal is tried again, and the bound
  // is checked after each piece too, as the file may have grown since fstat.
  while (ok) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    bytes.append(piece, static_cast<size_t>(n));
    ok = bytes.size() <= kLongestSettingsFile;
  }
  return ok;
}

}  // namespace

bool SettingsRecordFile::Open(const std::string& path, bool forWriting) {
  if (!ownFiles_) ownFiles_ = plat::MakeRealFileSystem();
  return Open(*ownFiles_, path, forWriting);
}

// Opened without waiting: a named pipe or a device in the file's place is
// refused at once rather than holding the program.
bool SettingsRecordFile::Open(plat::FileSystem& files, const std::string& path, bool forWriting) {
  Close();
  if (!forWriting) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool read = ReadSettingsBytes(fd, bytes_);
    ::close(fd);
    if (!read) return false;
  } else {
    // The file is read as it is and replaced whole at the close: a save
    // stopped at any point (a kill, a power cut) leaves the settings of
    // before or of after, never some records of each. The new file is
    // owner-only (it holds the UDP passes), whatever the old one was.
    struct stat st {};
    // Only ENOENT counts as a new file. Anything else at the name must open and read whole, or a
    // save would replace contents it never saw; a link to nothing is found by lstat and then fails
    // the open.
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) {
      const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return false;
      const bool read = ReadSettingsBytes(fd, bytes_);
      ::close(fd);
      if (!read) return false;
    }
    out_ = std::make_unique<plat::FileReplacer>(files);
    // Begun here, not at the close, so that a place that can't be written fails the open before
    // any record is changed.
    if (!out_->Begin(path, 0600)) {
      out_.reset();
      bytes_.clear();
      return false;
    }
  }
  files_ = &files;
  path_ = path;
  open_ = true;
  forWriting_ = forWriting;
  return true;
}

// Starts an empty record file in memory only. A name already taken, even by a link to nothing, or
// a missing folder is refused; the disk is first written to in Close.
bool SettingsRecordFile::CreateNew(const std::string& path) {
  Close();
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 || ::stat(plat::FolderOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  if (!ownFiles_) ownFiles_ = plat::MakeRealFileSystem();
  files_ = ownFiles_.get();
  path_ = path;
  bytes_.clear();
  open_ = forWriting_ = whole_ = true;
  return true;
}

// Writes bytes_ out and forgets them. Closing a closed file is a success, and so is closing one
// opened for reading, where neither branch below runs.
bool SettingsRecordFile::Close() {
  if (!open_) return true;
  bool ok = true;
  if (whole_) {
    plat::FileReplacer out(*files_);
    ok = out.Begin(path_, 0600) && out.Write(bytes_) && out.CommitNew();
  } else if (out_) {
    // The old file stays until the new one is whole and on the disk.
    ok = out_->Write(bytes_) && out_->Commit();
    out_.reset();
  }
  // Cleared after a failure too: the records are dropped, and a second Close returns true without
  // trying again.
  open_ = forWriting_ = whole_ = false;
  bytes_.clear();
  return ok;
}

// Gives false, `out` untouched, when nothing is open or the number is below 1. A record past the
// end is no failure: its bytes stay zero, so it reads as value 0 and an empty text.
bool SettingsRecordFile::Read(int record, DaRevidazoRecord& out) {
  if (!open_ || record < 1) return false;
  std::array<unsigned char, kSettingsRecordSize> bytes{};
  const auto at = static_cast<size_t>(RecordOffset(record));
  for (size_t i = 0; i < bytes.size() && at + i < bytes_.size(); ++i) bytes[i] = static_cast<unsigned char>(bytes_[at + i]);
  uint32_t value = 0;
  // Lowest byte first in the file, so the loop goes from byte 3 down: FE FF FF FF becomes
  // 0xFFFFFFFE, which is -2.
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[i];
  out.value = static_cast<int32_t>(value);
  out.text.clear();
  for (int i = 4; i < 4 + kSettingsTextSize - 1 && bytes[i] != 0; ++i) {
    out.text += static_cast<char>(bytes[i]);
  }
  return true;
}

bool SettingsRecordFile::Write(int record, const DaRevidazoRecord& in) {
  if (!open_ || !forWriting_ || record < 1) return false;
  // Starts all zero, so a shorter text leaves nothing of a longer one that the record held before.
  std::array<unsigned char, kSettingsRecordSize> bytes{};
  uint32_t value = static_cast<uint32_t>(in.value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  std::string text = common::Cut(in.text, kSettingsTextSize - 1);
  for (size_t i = 0; i < text.size(); ++i) bytes[4 + i] = static_cast<unsigned char>(text[i]);
  const auto at = static_cast<size_t>(RecordOffset(record));
  // Grows the contents with zeros up to this record: record 3 written to an empty file makes 780
  // bytes, and records 1 and 2 read as value 0 without text.
  if (bytes_.size() < at + bytes.size()) bytes_.resize(at + bytes.size(), '\0');
  bytes_.replace(at, bytes.size(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

// ---- The shared file variable and record buffer ----------------------------

bool SettingsFileOpen(Mind& ai, bool forWriting) {
  ai.bd.SettingsPath = common::StartPath(ai.StartFolder, kSettingsFileName);
  return ai.bd.SettingsFile.Open(ai.os.files, ai.bd.SettingsPath, forWriting);
}

// The result is dropped: with no file open, DaRevidazoRecord keeps what it held.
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
  // A value out of range gives the default, not the nearest bound: 60001 and 499 both give 3000.
  // Without the lower bound 499 stays 499, and 0 stays 0.
  if (ms > kMainTimerMaxMs || (lowerBound && ms < kMainTimerMinMs)) return kMainTimerDefaultMs;
  return ms;
}

int32_t ScaledMainTimer(int32_t ms, int32_t factor) {
  if (factor <= 0) return ms;
  // Here the nearest bound is taken: 30000 times 3 gives 60000. The product is made in 64 bits,
  // since 60000 times 100000 would not fit in 32.
  const int64_t scaled = static_cast<int64_t>(ms) * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, kMainTimerMinMs, kMainTimerMaxMs));
}

void StoreSettingsRecord(Mind& ai, int record) {
  Shell& sh = ai.shell;
  const DaRevidazoRecord& r = ai.bd.DaRevidazoRecord;
  // 300 becomes 44 and -1 becomes 255, so a check box compared with 1 is on only for a low byte of
  // 1.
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
  // Both arrays are filled from index 1: record 91 is slider 1 and record 128 is slider 38. The
  // range test keeps other records from writing outside the array.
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
  // Worked out after the loop, when all the texts these values come from are loaded.
  ai.senses.PlayListTrack = TextToInt32(sh.TrackText);
  if (sh.WinWidth < 200 || sh.WinWidth > 2000) sh.WinWidth = 630;
  if (sh.WinHeight < 40 || sh.WinHeight > 2000) sh.WinHeight = 240;
  // A left edge of -4 keeps the window where it is.
  int32_t left = TextToInt32(sh.WinXText);
  // With -4 the top edge is not taken either; both keep their values.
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
  // Set even without a file, from the globals as they stand. Only 1 shows the window; a stored -1,
  // loaded as 255, does not.
  sh.StatsShown = sh.StatsOn == 1 ? 1 : 0;
  sh.ImageWindowShown = sh.ImageWindowOn == 1 ? 1 : 0;
}
