// The media player, driven by command strings: "open <file> type MpegVideo
// alias mymp3", "play mymp3 from 5000", "status mymp3 position" (answered
// in milliseconds), "pause mymp3", "close mymp3". Each command returns its
// answer text, empty when it has none or failed; callers look at no error.
//
// MakeSystemMedia is the desktop's player (MP3 and WAV files). NoMediaDevice
// answers nothing. RecordingMedia keeps every command and answers from a
// table a test fills.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class Media {
 public:
  virtual ~Media() = default;
  virtual std::string Command(const std::string& command) = 0;
};

class Clock;  // platform/platform.h

// Plays MP3 files (libmpg123) and 16-bit PCM WAV files under the alias of
// their open command. Its answers: "status <alias> length" and "status
// <alias> position" in milliseconds, "info <alias> file" the file; "play
// <alias> [from <ms>]", "pause <alias>", "close <alias>" answer "". The
// position follows `clock` while the song plays. A file it cannot read
// leaves nothing open, so every question about it answers "". With soundOut
// the samples go to ALSA's default device, when the machine has one.
std::unique_ptr<Media> MakeSystemMedia(Clock& clock, bool soundOut = true);

class NoMediaDevice : public Media {
 public:
  std::string Command(const std::string& command) override { return ""; }
};

// Calls from any thread.
class RecordingMedia : public Media {
 public:
  std::string Command(const std::string& command) override;

  // Every command in order.
  std::vector<std::string> Commands() const;
  void ClearCommands();
  // The answer to an exact command from now on ("" removes it).
  void SetAnswer(const std::string& command, const std::string& answer);

 private:
  mutable std::mutex lock_;
  std::vector<std::string> commands_;
  std::map<std::string, std::string> answers_;
};

}  // namespace plat
