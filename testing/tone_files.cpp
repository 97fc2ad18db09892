/*
 * Builds a whole WAV file in memory, header first and then the samples, writes it in one go, and
 * leaves the MP3 version to the lame program run through the shell.
 */
#include "testing/tone_files.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>

#include "common/common.h"

namespace testkit {

bool WriteToneWav(const std::string& path, int milliseconds) {
  constexpr std::uint32_t kRate = 44100;
  // The product is taken in 64 bits, as it would outgrow 32 for long tones; 100 ms gives 4410
  // frames.
  const auto frames = static_cast<std::uint32_t>(static_cast<std::uint64_t>(kRate) * milliseconds / 1000);
  std::string s;
  // Appends the low byte first, as WAV wants it: 44100 in four bytes is 44 AC 00 00 in hex.
  auto le = [&s](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 255);
  };
  s += "RIFF";
  // The size counts everything after this field: 36 header bytes and two per frame, so 8856 for
  // 4410 frames.
  le(36 + 2 * frames, 4);
  s += "WAVEfmt ";
  le(16, 4);
  le(1, 2);  // PCM
  le(1, 2);  // mono
  le(kRate, 4);
  le(kRate * 2, 4);
  le(2, 2);
  le(16, 2);
  s += "data";
  le(2 * frames, 4);
  for (std::uint32_t i = 0; i < frames; ++i)
    le(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate))), 2);
  return common::WriteFileBytes(path, s);
}

bool WavToMp3(const std::string& wav, const std::string& mp3) {
  const std::string command = "lame --quiet '" + wav + "' '" + mp3 + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testkit
