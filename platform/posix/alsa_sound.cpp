#include "platform/posix/alsa_sound.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace plat {

namespace {

constexpr int kToneRate = 22050;
constexpr unsigned kLatencyUs = 200000;

void WaitAsLongAsPlaying(std::size_t frames, int rate) {
  if (rate <= 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(frames) * 1000000 / rate));
}

// Writes every frame, recovering from underruns; false on a lasting error.
bool WriteAll(snd_pcm_t* pcm, const std::int16_t* data, std::size_t frames, int channels) {
  while (frames > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, data, frames);
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) return false;
    data += static_cast<std::size_t>(n) * static_cast<std::size_t>(channels);
    frames -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<std::int16_t> ToneSamples(int frequencyHz, int durationMs, int rate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max(0, durationMs)) *
                                    static_cast<std::size_t>(rate) / 1000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(
        12000 * std::sin(2 * std::numbers::pi * frequencyHz * static_cast<double>(i) / rate));
  return samples;
}

bool AlsaSound::Beep(int frequencyHz, int durationMs) {
  return PlayPcm(ToneSamples(frequencyHz, durationMs, kToneRate), kToneRate, 1);
}

bool AlsaSound::PlayWave(const std::string&, bool) { return false; }

void AlsaSound::StopWave() {}

bool AlsaSound::PlayPcm(const std::vector<std::int16_t>& samples, int rate, int channels) {
  if (channels <= 0 || rate <= 0) return false;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  snd_pcm_t* pcm = nullptr;
  if (noDevice_ || snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
    noDevice_ = true;
    WaitAsLongAsPlaying(frames, rate);
    return false;
  }
  bool played = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED,
                                   static_cast<unsigned>(channels), static_cast<unsigned>(rate), 1,
                                   kLatencyUs) == 0 &&
                WriteAll(pcm, samples.data(), frames, channels);
  if (played) snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
  if (!played) WaitAsLongAsPlaying(frames, rate);
  return played;
}

}  // namespace plat
