// "imagesave": the picture as an uncompressed 24-bit BMP file.
#include <cstdint>
#include <string>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"
#include "senses/senses.h"

namespace {

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 255);
  out += static_cast<char>((v >> 8) & 255);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

void ImageSaveHTML(Mind& ai, std::int32_t source) {
  const bool fromBuffer = source == 1;
  StatusText(ai, fromBuffer ? "Saving image from variable..." : "Saving image from window...");
  if (fromBuffer) WaitForImageWorker(ai);
  const int w = DXWidth(ai), h = DXHeight(ai);
  const std::uint32_t data = static_cast<std::uint32_t>(w * h * 3);
  std::string bytes;
  bytes.reserve(54 + data);
  bytes += "BM";
  Put32(bytes, 54 + data);
  Put16(bytes, 0);
  Put16(bytes, 0);
  Put32(bytes, 54);
  Put32(bytes, 40);
  Put32(bytes, static_cast<std::uint32_t>(w));
  Put32(bytes, static_cast<std::uint32_t>(h));
  Put16(bytes, 1);
  Put16(bytes, 24);
  Put32(bytes, 0);
  Put32(bytes, data);
  for (int i = 0; i < 4; ++i) Put32(bytes, 0);
  // Bottom row first; each pixel blue, green, red.
  for (int y = h; y >= 1; --y)
    for (int x = 1; x <= w; ++x) {
      const std::int32_t c = fromBuffer ? BufferPixel(ai, x, y) : ScreenPixel(ai, x, y);
      bytes += static_cast<char>((c >> 16) & 255);
      bytes += static_cast<char>((c >> 8) & 255);
      bytes += static_cast<char>(c & 255);
    }
  const std::string& name = ai.kw.SendToCreateAReply02;
  // A name without a folder lies in the start folder, as every file name
  // of a cell does.
  if (name.empty() || !plat::ReplaceFile(common::StartPath(ai.StartFolder, name), bytes)) {
    ShowMessage(ai, "Can't create file", "ImageSaveHTML");
    StatusText(ai, "Image not saved");
    return;
  }
  StatusText(ai, "Finished");
}
