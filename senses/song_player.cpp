// The song player. Not written yet: no song is ever open; commands go
// straight to the platform's media player.
#include "common/common.h"
#include "platform/media.h"
#include "shell/mind.h"

void SongFinished(Mind& ai) {}

std::string MCISendString(Mind& ai, const std::string& command) {
  return common::Cut(ai.os.media.Command(command), common::kCellTextMax);
}

void PlayMP3(Mind& ai, const std::string& caller) {}

std::string MCIFileName(const std::string& file) {
  std::string name = "\"";
  for (char c : file)
    if (c != '"') name += c;
  return name + "\"";
}
