#include "platform/posix/alsa_sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace plat {
namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kLatencyUs = 100000;
constexpr double kAmplitude = 8000.0;
constexpr int kLongestMs = 60000;

// The tone's samples, faded in and out over 2 ms so that it does not click.
std::vector<std::int16_t> ToneSamples(int frequencyHz, int durationMs) {
  const size_t count = static_cast<size_t>(kRate) * static_cast<size_t>(durationMs) / 1000;
  const size_t fade = std::min<size_t>(count / 2, kRate / 500);
  std::vector<std::int16_t> samples(count);
  const double step = 2.0 * M_PI * frequencyHz / kRate;
  for (size_t i = 0; i < count; ++i) {
    double gain = 1.0;
    if (fade > 0 && i < fade) gain = static_cast<double>(i) / fade;
    if (fade > 0 && count - 1 - i < fade) gain = static_cast<double>(count - 1 - i) / fade;
    samples[i] = static_cast<std::int16_t>(kAmplitude * gain * std::sin(step * static_cast<double>(i)));
  }
  return samples;
}

}  // namespace

bool AlsaSound::Beep(int frequencyHz, int durationMs) {
  if (frequencyHz <= 0 || durationMs <= 0) return true;
  durationMs = std::min(durationMs, kLongestMs);
  std::lock_guard<std::mutex> hold(lock_);
  snd_pcm_t* pcm = nullptr;
  // Opened without waiting: a device that is busy or missing answers at once.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
  bool ok = snd_pcm_nonblock(pcm, 0) == 0 &&
            snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, kLatencyUs) == 0;
  if (ok) {
    const std::vector<std::int16_t> samples = ToneSamples(frequencyHz, durationMs);
    snd_pcm_uframes_t done = 0;
    while (ok && done < samples.size()) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm, samples.data() + done, samples.size() - done);
      if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
      if (n < 0) {
        ok = false;
      } else {
        done += static_cast<snd_pcm_uframes_t>(n);
      }
    }
    if (ok) snd_pcm_drain(pcm);
  }
  snd_pcm_close(pcm);
  return ok;
}

}  // namespace plat
