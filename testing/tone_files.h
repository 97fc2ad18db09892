// Song files for the player's tests: a WAV file of a tone, and an MP3 made
// from it by lame.
#pragma once

#include <string>

namespace testkit {

// A 16-bit mono 44.1 kHz WAV file of a 440 Hz tone; false when it can't be written.
bool WriteToneWav(const std::string& path, int milliseconds);
// The WAV file as an MP3 (lame); false when lame failed.
bool WavToMp3(const std::string& wav, const std::string& mp3);

}  // namespace testkit
