// The recording media player of the tests.
#include "platform/media.h"

namespace plat {

// The answer is looked up by the whole command text, so a difference in case or spacing finds
// none. The command is logged either way, and one without an answer gives an empty string.
std::string RecordingMedia::Command(const std::string& command) {
  std::lock_guard<std::mutex> hold(lock_);
  commands_.push_back(command);
  auto it = answers_.find(command);
  return it == answers_.end() ? std::string() : it->second;
}

std::vector<std::string> RecordingMedia::Commands() const {
  std::lock_guard<std::mutex> hold(lock_);
  return commands_;
}

// Clears only the log; the preset answers stay.
void RecordingMedia::ClearCommands() {
  std::lock_guard<std::mutex> hold(lock_);
  commands_.clear();
}

void RecordingMedia::SetAnswer(const std::string& command, const std::string& answer) {
  std::lock_guard<std::mutex> hold(lock_);
  if (answer.empty()) {
    answers_.erase(command);
    return;
  }
  answers_[command] = answer;
}

}  // namespace plat
