// The song player. Not written yet: no song is ever open and the player answers nothing.
#include "shell/mind.h"

void SongFinished(Mind& ai) {}

std::string MCISendString(Mind& ai, const std::string& command) { return ""; }
