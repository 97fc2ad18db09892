// The song player. Not written yet: no song is ever open; commands go
// straight to the platform's media player.
#include "common/common.h"
#include "mind/mind.h"
#include "platform/media.h"
#include "senses/senses.h"

void SongFinished(Mind& ai) {}

std::string MCISendString(Mind& ai, const std::string& command) {
  return common::Cut(ai.os.media.Command(command), common::kCellTextMax);
}

std::string MsToMinSec(Mind& ai, const std::string& milliseconds) {
  const long long ms = static_cast<long long>(common::TextToNumber(milliseconds));
  const long long seconds = (ms < 0 ? -ms : ms) / 1000;
  const long long rest = seconds % 60;
  std::string text = ms < 0 && seconds > 0 ? "-" : "";
  text += common::BareNum(seconds / 60) + ":" + (rest < 10 ? "0" : "") + common::BareNum(rest);
  return text;
}

void PlayMP3(Mind& ai, const std::string& caller) {}

std::string MCIFileName(const std::string& file) {
  std::string name = "\"";
  for (char c : file)
    if (c != '"') name += c;
  return name + "\"";
}
