// The media player, driven by command strings: "open <file> type MpegVideo
// alias mymp3", "play mymp3 from 5000", "status mymp3 position" (answered
// in milliseconds), "pause mymp3", "close mymp3". Each command returns its
// answer text, empty when it has none or failed; callers look at no error.
//
// NoMediaDevice is the player of a desktop without one: it answers nothing.
// RecordingMedia keeps every command and answers from a table a test fills.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class Media {
 public:
  virtual ~Media() = default;
  virtual std::string Command(const std::string& command) = 0;
};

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
