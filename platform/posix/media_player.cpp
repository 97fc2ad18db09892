// The desktop's media player behind the command strings: MP3 files decoded
// with libmpg123, WAV files read directly; sound to ALSA's default device, as
// speech, waves and beeps (a sound server or a plugin serves without a sound
// card). The position is kept by the platform clock, so where the device
// can't be opened the song plays silently but keeps time.
#include <alsa/asoundlib.h>
#include <unistd.h>
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/common.h"
#include "common/regular_file.h"
#include "platform/media.h"
#include "platform/platform.h"

namespace plat {

namespace {

// Where a song's samples come from: 16-bit interleaved frames.
class Source {
 public:
  // The player owns its song through a pointer to this base, so the virtual destructor is what
  // lets each kind release its file.
  virtual ~Source() = default;
  long rate = 0;
  int channels = 0;
  // One frame holds a sample for each channel, so a length in time needs only the rate: 88200
  // frames at 44100 make 2000 ms.
  std::int64_t frames = 0;
  // The frame counts from the start of the song, not from the place reached so far.
  virtual bool Seek(std::int64_t frame) = 0;
  // Up to `count` frames into `out`; 0 at the end.
  virtual size_t Read(std::int16_t* out, size_t count) = 0;
};

class Mp3Source : public Source {
 public:
  ~Mp3Source() override {
    // Open can fail at any step, so each resource is released only if it was obtained. mpg123
    // leaves a descriptor it was handed open, hence the separate close.
    if (handle_) {
      mpg123_close(handle_);
      mpg123_delete(handle_);
    }
    if (fd_ >= 0) ::close(fd_);
  }

  bool Open(const std::string& path) {
    // The library gets a descriptor the bounded opener checked: a FIFO or a
    // device named as a song is refused before the library reads a byte.
    fd_ = common::OpenRegularFile(path);
    if (fd_ < 0) return false;
    int error = 0;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_) return false;
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open_fd(handle_, fd_) != MPG123_OK) return false;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) return false;
    // Always 16-bit samples at the file's own rate and channels.
    mpg123_format_none(handle_);
    // Pinning the format keeps Read's arithmetic of two bytes per sample true for the whole song.
    if (mpg123_format(handle_, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
    // Without a full scan the library may only estimate the length, for example of a file with a
    // variable bit rate. The scan makes the end of the song exact.
    if (mpg123_scan(handle_) != MPG123_OK) return false;
    const off_t length = mpg123_length(handle_);
    if (length <= 0) return false;
    frames = length;
    return true;
  }

  bool Seek(std::int64_t frame) override { return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0; }

  size_t Read(std::int16_t* out, size_t count) override {
    size_t done = 0;
    // The library counts bytes, not frames: 4096 stereo frames ask for 16384 bytes.
    const int r = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out), count * channels * 2, &done);
    // The last samples may arrive together with MPG123_DONE, so that result still counts what was
    // decoded.
    if (r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEW_FORMAT) return 0;
    return done / (2 * channels);
  }

 private:
  mpg123_handle* handle_ = nullptr;
  int fd_ = -1;
};

// Reads a little-endian number of up to four bytes from the highest byte down: 0x44 0xAC gives 172
// * 256 + 68 = 44100.
std::uint32_t Le(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v * 256 + p[k];
  return v;
}

// 16-bit PCM WAV files.
class WavSource : public Source {
 public:
  ~WavSource() override {
    if (file_) std::fclose(file_);
  }

  bool Open(const std::string& path) {
    file_ = common::OpenRegularStream(path);
    if (!file_) return false;
    unsigned char head[12];
    if (std::fread(head, 1, 12, file_) != 12 || std::string(reinterpret_cast<char*>(head), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
      return false;
    bool format = false;
    unsigned char chunk[8];
    // A WAV file is a row of chunks, each with a four-letter name and a size. The walk ends at the
    // data chunk, and a file that runs out before it is refused.
    while (std::fread(chunk, 1, 8, file_) == 8) {
      const std::string id(reinterpret_cast<char*>(chunk), 4);
      const std::uint32_t size = Le(chunk + 4, 4);
      if (id == "fmt ") {
        unsigned char f[16];
        if (size < 16 || std::fread(f, 1, 16, file_) != 16) return false;
        if (Le(f, 2) != 1 || Le(f + 14, 2) != 16) return false;  // 16-bit PCM only
        channels = static_cast<int>(Le(f + 2, 2));
        rate = static_cast<long>(Le(f + 4, 4));
        format = channels > 0 && rate > 0;
        // Skips what the format chunk holds beyond its first 16 bytes, plus the pad byte after an
        // odd size: a size of 18 skips 2, a size of 16 nothing.
        if (std::fseek(file_, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR) != 0) return false;
        continue;
      }
      if (id == "data") {
        // The size of a frame comes from the format chunk, so data that precedes it can't be
        // measured.
        if (!format) return false;
        data_ = std::ftell(file_);
        // 8000 bytes of stereo are 2000 frames; a partial frame at the end is dropped by the
        // division.
        frames = size / (2 * channels);
        return frames > 0;
      }
      if (std::fseek(file_, static_cast<long>(size + (size & 1)), SEEK_CUR) != 0) return false;
    }
    return false;
  }

  bool Seek(std::int64_t frame) override {
    at_ = frame;
    // Frame 100 of a stereo file lies 400 bytes after the start of the data.
    return std::fseek(file_, data_ + static_cast<long>(frame * 2 * channels), SEEK_SET) == 0;
  }

  size_t Read(std::int16_t* out, size_t count) override {
    // Stops at the end of the data chunk, so that chunks stored after it are not played as sound.
    count = static_cast<size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), frames - at_));
    const size_t got = std::fread(out, static_cast<size_t>(2 * channels), count, file_);
    at_ += static_cast<std::int64_t>(got);
    return got;
  }

 private:
  std::FILE* file_ = nullptr;
  long data_ = 0;
  std::int64_t at_ = 0;
};

std::unique_ptr<Source> OpenSource(const std::string& path) {
  if (!common::FileExists(path)) return nullptr;
  // The content decides the kind, not the file name's ending. Each reader starts with a fresh
  // object, so a failed WAV attempt leaves nothing behind for the MP3 one.
  auto wav = std::make_unique<WavSource>();
  if (wav->Open(path)) return wav;
  auto mp3 = std::make_unique<Mp3Source>();
  if (mp3->Open(path)) return mp3;
  return nullptr;
}

// The file name of an open command: between double quotes, or the word
// before " type" / " alias".
std::string OpenedName(const std::string& rest) {
  if (!rest.empty() && rest[0] == '"') {
    const size_t end = rest.find('"', 1);
    return end == std::string::npos ? rest.substr(1) : rest.substr(1, end - 1);
  }
  const std::string lower = common::Lower(rest);
  // The search runs on a lower-case copy but the cut is made in the original, so the name keeps
  // its case. A word that is absent gives npos, the largest value, so the minimum picks the
  // earlier one present, or the whole text.
  size_t end = lower.find(" type ");
  end = std::min(end, lower.find(" alias "));
  return common::Trim(rest.substr(0, end));
}

// Runs of spaces yield no empty words. Quotes mean nothing here, so a quoted file name with spaces
// falls apart into several words.
std::vector<std::string> Words(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == ' ') {
      if (!word.empty()) words.push_back(common::Lower(word));
      word.clear();
      continue;
    }
    word += c;
  }
  if (!word.empty()) words.push_back(common::Lower(word));
  return words;
}

// Plays one song at a time. The sound thread works on a bare pointer to the source, so it must be
// joined before the source is replaced or freed.
class FileMediaPlayer : public Media {
 public:
  FileMediaPlayer(Clock& clock, bool soundOut) : clock_(clock), soundOut_(soundOut) {
#if MPG123_API_VERSION < 46
    // Older releases of the library must be initialised before the first handle is made.
    mpg123_init();
#endif
  }
  ~FileMediaPlayer() override { StopSound(); }

  std::string Command(const std::string& command) override {
    // Held for the whole command, even while the sound thread is joined; that can't deadlock
    // because the thread does not take this lock.
    std::lock_guard<std::mutex> hold(lock_);
    const std::vector<std::string> w = Words(command);
    if (w.size() < 2) return "";
    // Comes before the alias check, since this command is what sets the alias.
    if (w[0] == "open") return Open(command);
    if (w[1] != alias_ && !(w[0] == "close" && w[1] == "all")) return "";
    if (w[0] == "close") return Close();
    // After a failed open the alias still matches, but there is no song to ask about.
    if (!source_) return "";
    if (w[0] == "status" && w.size() >= 3 && w[2] == "length") return common::BareNum(LengthMs());
    if (w[0] == "status" && w.size() >= 3 && w[2] == "position") return common::BareNum(PositionMs());
    if (w[0] == "status" && w.size() >= 3 && w[2] == "mode") return playing_ ? "playing" : "paused";
    if (w[0] == "info" && w.size() >= 3 && w[2] == "file") return file_;
    if (w[0] == "play") {
      // Without "from" the song goes on from where it is, which after a pause is the place it was
      // paused at.
      std::int64_t from = PositionMs();
      if (w.size() >= 4 && w[2] == "from") from = common::TextToInt(w[3]);
      Play(from);
      return "";
    }
    // Both keep the position; a stop does not rewind.
    if (w[0] == "pause" || w[0] == "stop") Pause();
    return "";
  }

 private:
  std::string Open(const std::string& command) {
    // The former song ends even if the new one then can't be opened.
    Close();
    std::string rest = command.substr(command.find(' ') + 1);
    while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    const std::string name = OpenedName(rest);
    const std::vector<std::string> w = Words(command);
    alias_ = "";
    // The last "alias" wins, because a file name containing that word comes earlier in the
    // command.
    for (size_t k = 0; k + 1 < w.size(); ++k)
      if (w[k] == "alias") alias_ = w[k + 1];
    if (alias_.empty()) return "";
    source_ = OpenSource(name);
    if (!source_) return "";
    file_ = name;
    position_ = 0;
    return "";
  }

  std::string Close() {
    StopSound();
    source_.reset();
    playing_ = false;
    position_ = 0;
    file_.clear();
    return "";
  }

  std::int64_t LengthMs() const { return source_->frames * 1000 / source_->rate; }

  std::int64_t PositionMs() const {
    if (!playing_) return position_;
    // Played from 1200 and asked 250 ms later, this gives 1450; past the end it stays at the
    // length.
    return std::min(LengthMs(), position_ + (clock_.Ticks() - startTicks_));
  }

  void Play(std::int64_t fromMs) {
    // The old thread has to be gone first: two threads would read the same source, and assigning
    // over a joinable std::thread ends the program.
    StopSound();
    position_ = std::clamp<std::int64_t>(fromMs, 0, LengthMs());
    startTicks_ = clock_.Ticks();
    playing_ = true;
    StartSound();
  }

  void Pause() {
    // Must be taken while playing_ is still true, or the time since the last start would be lost.
    position_ = PositionMs();
    playing_ = false;
    StopSound();
  }

  // Sound goes out on a thread of its own; the clock alone keeps the position.
  void StartSound() {
    if (!soundOut_) return;
    stop_ = false;
    Source* source = source_.get();
    // Milliseconds to frames: 500 ms at 44100 is frame 22050.
    const std::int64_t first = position_ * source->rate / 1000;
    sound_ = std::thread([this, source, first] { PlaySound(*source, first); });
  }

  void StopSound() {
    if (!sound_.joinable()) return;
    // The thread looks at this flag between writes, so the join waits for a write in progress to
    // return.
    stop_ = true;
    sound_.join();
  }

  void PlaySound(Source& source, std::int64_t first) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    // The 1 lets ALSA resample when the device lacks the song's rate; 200000 is the wanted latency
    // in microseconds.
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(source.channels),
                           static_cast<unsigned>(source.rate), 1, 200000) < 0 ||
        !source.Seek(first)) {
      snd_pcm_close(pcm);
      return;
    }
    std::vector<std::int16_t> buffer(4096 * static_cast<size_t>(source.channels));
    while (!stop_) {
      const size_t frames = source.Read(buffer.data(), 4096);
      if (frames == 0) break;
      size_t done = 0;
      // The device may accept fewer frames than offered, so the rest is offered again from where
      // it stopped.
      while (done < frames && !stop_) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, buffer.data() + done * source.channels, frames - done);
        // After an underrun or a suspend a successful recovery gives 0, so `done` stays put and
        // the same frames are written again.
        if (n < 0) n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
        if (n < 0) break;
        done += static_cast<size_t>(n);
      }
    }
    // A stop discards what the device still has queued; a song that ended by itself is heard out.
    if (stop_) {
      snd_pcm_drop(pcm);
    } else {
      snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
  }

  // Only a reference is kept, so the clock must outlive the player.
  Clock& clock_;
  const bool soundOut_;
  std::mutex lock_;
  std::string alias_;
  std::string file_;
  std::unique_ptr<Source> source_;
  bool playing_ = false;
  std::int64_t position_ = 0;    // ms played when playing_ began or stopped
  std::int64_t startTicks_ = 0;  // the clock when playing_ began
  std::thread sound_;
  std::atomic<bool> stop_{false};
};

}  // namespace

std::unique_ptr<Media> MakeSystemMedia(Clock& clock, bool soundOut) {
  return std::make_unique<FileMediaPlayer>(clock, soundOut);
}

}  // namespace plat
