// "imageaudio": the picture as a tune of beeps (mode 0), the pixel buffer as
// a WAV file (mode 3), a WAV file painted into the DX screen (mode 2), and a
// WAV file copied with the picture's samples in place of its own (mode 1).
#include <cstdint>
#include <string>
#include <string_view>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/sound.h"
#include "platform/whole_file.h"
#include "senses/image_tools.h"
#include "senses/senses.h"

namespace {

constexpr int kBeepMs = 98;
constexpr int kColumnsABeep = 10;
constexpr std::size_t kHeaderBytes = 44;
// After this many samples the status line shows the countdown, which drops
// by the mode's amount.
constexpr int kSamplesAPass = 2040;
constexpr std::int32_t kReadPassDrop = 4080;
constexpr std::int32_t kCopyPassDrop = 3060;
const char* const kTitle = "ImageAudio";

void PutLittleEndian(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 255);
}

std::int32_t LittleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// The header of a written file: 16-bit stereo at 44100 a second, its sizes
// taken from the picture, not from the samples that follow.
std::string WavHeader(int w, int h) {
  const std::uint32_t size = 2U * static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h) + 2048U;
  std::string out = "RIFF";
  PutLittleEndian(out, size, 4);
  out += "WAVEfmt ";
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 2, 2);
  PutLittleEndian(out, 44100, 4);
  PutLittleEndian(out, 176400, 4);
  PutLittleEndian(out, 4, 2);
  PutLittleEndian(out, 16, 2);
  out += "data";
  PutLittleEndian(out, size - 36, 4);
  return out;
}

void PutSample(std::string& out, std::int16_t sample) { PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2); }

// The pixels of the buffer as samples: rows from the bottom up, columns 1 to
// W - 1, the low 16 bits of each colour; every fourth positive sample of a
// call is negated.
class PictureSamples {
 public:
  explicit PictureSamples(Mind& ai) : ai_(ai), w_(DXWidth(ai)), row_(DXHeight(ai)) {}
  bool RowsLeft() const { return row_ >= 1; }
  bool AtRowEnd() const { return column_ >= w_; }
  void NextRow() {
    column_ = 1;
    --row_;
  }
  std::int16_t Next() {
    auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(BufferPixel(ai_, column_++, row_) & 0xFFFF));
    if (sample > 0 && positives_ > 2) {
      sample = static_cast<std::int16_t>(-sample);
      positives_ = 0;
    }
    if (sample > 0) ++positives_;
    return sample;
  }

 private:
  Mind& ai_;
  int w_;
  int row_;
  int column_ = 1;
  int positives_ = 0;
};

std::string FilePath(Mind& ai, const std::string& name) { return common::StartPath(ai.StartFolder, name); }

// After every 2041 samples the status line shows the countdown.
struct PassCounter {
  std::int32_t mode;
  std::int32_t countdown;
  std::int32_t drop;
  int samples = 0;
  void Count(Mind& ai) {
    if (++samples <= kSamplesAPass) return;
    countdown -= drop;
    StatusText(ai, "ImageAudio...mode:" + common::NumText(mode) + " pass:" + common::NumText(countdown));
    ai.os.ui.PumpMessages();
    samples = 0;
  }
};

std::int16_t SampleAt(std::string_view bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                                              (static_cast<unsigned char>(bytes[at + 1]) << 8)));
}

// The beeps: one for every tenth column, its pitch the colour most pixels
// of the column are dominated by (a tie keeps the last pitch).
void PlayTune(Mind& ai) {
  WaitForImageWorker(ai);
  const int w = DXWidth(ai), h = DXHeight(ai);
  int frequency = 1760;
  for (int x = 1; x <= w; x += kColumnsABeep) {
    int reds = 0, greens = 0, blues = 0;
    for (int y = 1; y <= h; ++y) {
      const ColourChannels c = ChannelsOf(BufferPixel(ai, x, y));
      if (c.red > c.green && c.red > c.blue) ++reds;
      if (c.green > c.red && c.green > c.blue) ++greens;
      if (c.blue > c.red && c.blue > c.green) ++blues;
    }
    if (reds > greens && reds > blues)
      frequency = 440;
    else if (greens > reds && greens > blues)
      frequency = 880;
    else if (blues > reds && blues > greens)
      frequency = 1320;
    WithLocksLetGo(ai, [&] { ai.os.sound.Beep(frequency, kBeepMs); });
  }
}

void WritePicture(Mind& ai, const std::string& output) {
  WaitForImageWorker(ai);
  const std::string path = FilePath(ai, output);
  std::string bytes = WavHeader(DXWidth(ai), DXHeight(ai));
  PictureSamples picture(ai);
  for (; picture.RowsLeft(); picture.NextRow()) {
    std::int16_t last = 0;
    while (!picture.AtRowEnd()) {
      last = picture.Next();
      PutSample(bytes, last);
    }
    PutSample(bytes, last);
  }
  PutSample(bytes, 0);
  ai.os.ui.PumpMessages();
  if (!plat::ReplaceFile(path, bytes)) ShowMessage(ai, "can't write file", kTitle);
  ai.os.ui.PumpMessages();
  ai.os.sound.PlayWave(path, false);
}

void PaintSound(Mind& ai, std::int32_t mode, const std::string& input) {
  std::string bytes;
  if (!common::ReadFileBytes(FilePath(ai, input), bytes)) {
    ShowMessage(ai, "can't read file", kTitle);
    return;
  }
  const int w = DXWidth(ai);
  PassCounter pass{mode, LittleEndian32(bytes, 4), kReadPassDrop};
  int row = DXHeight(ai), column = 0;
  for (std::size_t at = kHeaderBytes; at + 1 < bytes.size(); at += 2) {
    if (row > 0) {
      if (++column >= w) {
        column = 0;
        --row;
        ai.os.ui.PumpMessages();
      }
      SetScreenPixel(ai, column, row, static_cast<std::uint16_t>(SampleAt(bytes, at)));
    }
    pass.Count(ai);
  }
  ai.engine.MiscInt = PresentDXScreen(ai);
}

void CopyWithPicture(Mind& ai, std::int32_t mode, const std::string& input, const std::string& output) {
  const std::string path = FilePath(ai, output);
  plat::FileReplacer out;
  std::string in;
  if (!out.Begin(path)) {
    ShowMessage(ai, "can't write file", kTitle);
  } else if (!common::ReadFileBytes(FilePath(ai, input), in)) {
    ShowMessage(ai, "can't read file", kTitle);
    // The output is left empty, as its opening left it.
    if (!out.Commit()) ShowMessage(ai, "can't write file", kTitle);
  } else {
    WaitForImageWorker(ai);
    // The input's header is passed over; the output gets the picture's.
    std::string bytes = WavHeader(DXWidth(ai), DXHeight(ai));
    PassCounter pass{mode, LittleEndian32(bytes, 4), kCopyPassDrop};
    PictureSamples picture(ai);
    for (std::size_t at = kHeaderBytes; at + 1 < in.size(); at += 2) {
      std::int16_t sample = 0;
      if (picture.RowsLeft()) {
        if (picture.AtRowEnd()) {
          sample = SampleAt(in, at);
          picture.NextRow();
        } else {
          sample = picture.Next();
        }
      }
      PutSample(bytes, sample);
      pass.Count(ai);
    }
    if (!out.Write(bytes) || !out.Commit()) ShowMessage(ai, "can't write file", kTitle);
  }
  ai.os.sound.PlayWave(path, false);
}

}  // namespace

void ImageAudio(Mind& ai, std::int32_t mode, const std::string& inputFile, const std::string& outputFile) {
  switch (mode) {
    case 0: PlayTune(ai); break;
    case 1: CopyWithPicture(ai, mode, inputFile, outputFile); break;
    case 2: PaintSound(ai, mode, inputFile); break;
    case 3: WritePicture(ai, outputFile); break;
    default: break;
  }
}
