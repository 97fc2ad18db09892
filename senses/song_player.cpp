// The song player. Not written yet: no song is ever open and the player answers nothing.
#include "shell/mind.h"

void SongFinished(Mind& ai) {}

std::string MCISendString(Mind& ai, const std::string& command) { return ""; }

void StopSong(Mind& ai) {}

void PlayMP3(Mind& ai, const std::string& caller) {}

std::string MCIFileName(const std::string& file) {
  std::string name = "\"";
  for (char c : file)
    if (c != '"') name += c;
  return name + "\"";
}
