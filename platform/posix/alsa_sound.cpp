/*
 * Plays tones, 16-bit samples and wave files through ALSA. Beep builds a sine tone and hands it to
 * PlayPcm, which keeps its caller for the length of the sound even when the device fails. PlayWave
 * parses the file into a WaveSound, opens and configures the device, then runs PlayFrames either
 * on the calling thread or on a background one. waveLock_ guards the two handles through which
 * StopWave reaches a running wave, and noDevice_ makes both ways of playing give up before opening
 * anything.
 */
#include "platform/posix/alsa_sound.h"

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <numbers>
#include <system_error>
#include <thread>

#include "common/regular_file.h"

namespace plat {

namespace {

constexpr int kToneRate = 22050;
constexpr unsigned kLatencyUs = 200000;

// Stands in for a sound that could not be played, so a caller that paces itself by the sound keeps
// its timing: 11025 frames at 22050 Hz sleep half a second.
void WaitAsLongAsPlaying(std::size_t frames, int rate) {
  if (rate <= 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<std::int64_t>(frames) * 1000000 / rate));
}

// Writes every frame, recovering from underruns; false on a lasting error.
bool WriteAll(snd_pcm_t* pcm, const std::int16_t* data, std::size_t frames, int channels) {
  while (frames > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, data, frames);
    // A successful recovery returns 0, so data and frames stay put and the same frames are written
    // again on the next round.
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) return false;
    data += static_cast<std::size_t>(n) * static_cast<std::size_t>(channels);
    frames -= static_cast<std::size_t>(n);
  }
  return true;
}

// ---- Wave files --------------------------------------------------------------------

constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint16_t kFloatTag = 3;
constexpr std::uint16_t kExtensibleTag = 0xFFFE;
constexpr int kMostChannels = 32;
constexpr int kHighestRate = 768000;

// Reads an unsigned little-endian number of up to four bytes; the bytes 44 AC (hex) give 44100.
// The caller must have checked that they lie inside b.
std::uint32_t Little(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v * 256 + static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
  return v;
}

// The whole file, when it is a regular file no larger than kMaxWaveBytes.
bool ReadWhole(const std::string& path, std::string& bytes) {
  std::int64_t size = 0;
  const int fd = common::OpenRegularFile(path, &size);
  if (fd < 0) return false;
  bool read = size >= 0 && static_cast<std::uint64_t>(size) <= kMaxWaveBytes;
  if (read) bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (read && got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // The file may have shrunk since its size was taken, so only the bytes that arrived are kept;
  // after a refused size that is none.
  bytes.resize(got);
  return read;
}

// The "fmt " chunk's body: the sample format, channels and rate.
bool ReadFormat(const std::string& b, std::size_t at, std::uint32_t size, WaveSound& out) {
  if (size < 16) return false;
  std::uint32_t tag = Little(b, at, 2);
  // The extensible form keeps the real sample format in the first two bytes of its sub-format
  // field, 24 bytes into the body. A body too short for that field keeps the extensible tag and is
  // refused below.
  if (tag == kExtensibleTag && size >= 40) tag = Little(b, at + 24, 2);
  out.channels = static_cast<int>(Little(b, at + 2, 2));
  // Capped one above the highest rate, so a huge value can't turn negative in the int and still
  // fails the range check below.
  out.rate = static_cast<int>(std::min<std::uint32_t>(Little(b, at + 4, 4), kHighestRate + 1));
  out.bits = static_cast<int>(Little(b, at + 14, 2));
  out.floating = tag == kFloatTag;
  const bool known = (tag == kPcmTag && (out.bits == 8 || out.bits == 16 || out.bits == 24 || out.bits == 32)) ||
                     (tag == kFloatTag && out.bits == 32);
  return known && out.channels >= 1 && out.channels <= kMostChannels && out.rate >= 1 && out.rate <= kHighestRate;
}

// Expects a wave that ReadFormat accepted, so the default case can only be 32-bit whole numbers.
// Eight-bit wave samples are unsigned, and 24-bit ones are packed in three bytes.
snd_pcm_format_t FormatOf(const WaveSound& w) {
  if (w.floating) return SND_PCM_FORMAT_FLOAT_LE;
  switch (w.bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default: return SND_PCM_FORMAT_S32_LE;
  }
}

// Never 0 for a format ReadFormat accepted, which the divisions by it rely on. Two channels of 16
// bits make 4 bytes.
std::size_t FrameBytes(const WaveSound& w) {
  return static_cast<std::size_t>(w.channels) * static_cast<std::size_t>(w.bits / 8);
}

// Plays the wave's frames on the open device, a slice at a time so that a
// stop is seen soon, then lets the device empty; closes the device. True
// when every frame played.
bool PlayFrames(snd_pcm_t* pcm, const WaveSound& wave, std::stop_token stop) {
  const std::size_t frameBytes = FrameBytes(wave);
  const std::size_t frames = wave.data.size() / frameBytes;
  // A twentieth of a second, 2205 frames at 44100 Hz; at least one frame, since rates below 20
  // would round down to 0 and the loop would never advance.
  const std::size_t slice = std::max<std::size_t>(1, static_cast<std::size_t>(wave.rate) / 20);
  std::size_t done = 0;
  bool failed = false;
  while (done < frames && !stop.stop_requested()) {
    const std::size_t count = std::min(slice, frames - done);
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, wave.data.data() + done * frameBytes, count);
    if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
    if (n < 0) {
      failed = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // What the device still holds plays out, unless a stop comes first.
  while (!failed && !stop.stop_requested() && snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING) {
    snd_pcm_sframes_t left = 0;
    if (snd_pcm_delay(pcm, &left) < 0 || left <= 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const bool played = !failed && !stop.stop_requested();
  // Drops whatever is still queued, so a stop cuts the sound off instead of letting the buffer run
  // out.
  snd_pcm_drop(pcm);
  snd_pcm_close(pcm);
  return played;
}

}  // namespace

// Walks the chunks until the sound data. out is meaningful only when the result is true, as a
// failure can leave a format without data in it.
bool ReadWaveFile(const std::string& path, WaveSound& out) {
  out = WaveSound{};
  std::string b;
  if (!ReadWhole(path, b)) return false;
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
  bool format = false;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    const std::uint32_t size = Little(b, at + 4, 4);
    const std::size_t body = at + 8;
    // A data chunk may claim more than the file holds; what is there is still played. A cut-off
    // format chunk is refused instead.
    const std::size_t there = std::min<std::size_t>(size, b.size() - body);
    if (id == "fmt ") {
      if (there < size || !ReadFormat(b, body, size, out)) return false;
      format = true;
    } else if (id == "data") {
      // The format must come first, because the frame size is needed to trim the data.
      if (!format) return false;
      // Leaves out a frame cut off at the end: 10 bytes with 4-byte frames keep 8.
      const std::size_t whole = there - there % FrameBytes(out);
      out.data = b.substr(body, whole);
      return whole > 0;
    }
    // Chunks start at even offsets, so an odd size is followed by a padding byte: a body of 5
    // bytes moves on by 6.
    at = body + static_cast<std::size_t>(size) + (size & 1);
  }
  return false;
}

// A negative duration gives no samples. The peak of 12000 stays well inside the 16-bit range.
std::vector<std::int16_t> ToneSamples(int frequencyHz, int durationMs, int rate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max(0, durationMs)) *
                                    static_cast<std::size_t>(rate) / 1000);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(
        12000 * std::sin(2 * std::numbers::pi * frequencyHz * static_cast<double>(i) / rate));
  return samples;
}

bool AlsaSound::Beep(int frequencyHz, int durationMs) {
  if (!BoundTone(frequencyHz, durationMs)) return false;
  return PlayPcm(ToneSamples(frequencyHz, durationMs, kToneRate), kToneRate, 1);
}

AlsaSound::~AlsaSound() { StopWave(); }

bool AlsaSound::PlayWave(const std::string& path, bool wait) {
  StopWave();
  WaveSound wave;
  if (noDevice_ || !ReadWaveFile(path, wave)) return false;
  // Opened without waiting: a device that another program holds is not
  // waited for.
  snd_pcm_t* pcm = nullptr;
  const int opened = snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (opened < 0) {
    // A busy device may be free next time; any other error is remembered and later plays fail at
    // once.
    if (opened != -EBUSY && opened != -EAGAIN) noDevice_ = true;
    return false;
  }
  // Back to blocking mode, so that writes in PlayFrames wait for room in the buffer instead of
  // failing when it is full.
  if (snd_pcm_nonblock(pcm, 0) < 0 ||
      snd_pcm_set_params(pcm, FormatOf(wave), SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(wave.channels),
                         static_cast<unsigned>(wave.rate), 1, kLatencyUs) < 0) {
    snd_pcm_close(pcm);
    return false;
  }
  if (wait) {
    std::stop_source stop;
    {
      // Published under the lock so that StopWave on another thread can end this wait.
      std::lock_guard hold(waveLock_);
      waiting_ = stop;
    }
    const bool played = PlayFrames(pcm, wave, stop.get_token());
    std::lock_guard hold(waveLock_);
    // Another waiting play may have put its own source here meanwhile; only this call's is
    // cleared.
    if (waiting_ == stop) waiting_ = std::stop_source(std::nostopstate);
    return played;
  }
  std::lock_guard hold(waveLock_);
  // Once the thread starts, PlayFrames owns the device and closes it. The thread uses nothing of
  // this object, so joining it under the lock can't deadlock.
  try {
    // The thread of a play begun meanwhile is stopped and joined here.
    wavePlayer_ = std::jthread([pcm, wave = std::move(wave)](std::stop_token stop) { PlayFrames(pcm, wave, stop); });
  } catch (const std::system_error&) {
    // No thread took the device over, so it is closed here.
    snd_pcm_close(pcm);
    return false;
  }
  return true;
}

// Returns once the background player has ended; a play waiting on another thread is only asked to
// stop and may finish a little later.
void AlsaSound::StopWave() {
  std::jthread ended;
  {
    std::lock_guard hold(waveLock_);
    if (waiting_.stop_possible()) waiting_.request_stop();
    ended = std::move(wavePlayer_);
  }
  // Stopped and joined outside the lock: the player never takes it.
}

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
  // Blocks until the queued frames have been heard; closing straight away would cut off the end.
  if (played) snd_pcm_drain(pcm);
  snd_pcm_close(pcm);
  if (!played) WaitAsLongAsPlaying(frames, rate);
  return played;
}

}  // namespace plat
