/*
 * Turns images into PNG and BMP bytes, and 24- and 32-bit BMP bytes back into images. For a PNG,
 * the rows are laid out as raw bytes, wrapped in a zlib stream without compression, and put into
 * chunks that each carry a length and a checksum. The save functions refuse an empty picture
 * before they encode it, since the encoders don't check the size themselves. BmpComplete stands
 * apart from the decoder: it only judges whether the pixel data is all there, also for run-length
 * coded pictures and other depths that DecodeBmp refuses.
 */
#include "platform/posix/image_files.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/common.h"

namespace plat {

namespace {

// Works out in advance what eight single-bit steps do to each possible low byte, so that Crc32
// needs one lookup per byte. The bits run lowest first, hence the shifts to the right.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Starts from all ones and inverts at the end, as PNG's checksum requires; empty input gives 0.
// The cast to unsigned char keeps bytes above 127 from being sign-extended before the XOR.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutBe32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the checksum covers the type and the data, so the two
// are joined first. The type must have at least four characters.
void PutChunk(std::string& out, const char* type, std::string_view data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body.append(data);
  out.append(body);
  PutBe32(out, Crc32(body));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string StoredZlib(std::string_view raw) {
  std::string out = "\x78\x01";
  size_t pos = 0;
  do {
    // A stored block holds its length in 16 bits, so 70000 bytes become a block of 65535 and a
    // last one of 4465. The loop tests at its end so that empty input still gets one final, empty
    // block.
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    // The length is followed by its complement, low byte first, which a reader uses to check it.
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw.substr(pos, n));
    pos += n;
  } while (pos < raw.size());
  // The Adler-32 checksum of the uncompressed bytes closes the stream, high byte first. For the
  // single byte 97, both a and b end as 98, giving 0x00620062.
  std::uint32_t a = 1, b = 0;
  for (char c : raw) {
    a = (a + static_cast<unsigned char>(c)) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(out, (b << 16) | a);
  return out;
}

// Reads a little-endian number from its highest byte down: 36 00 00 00 in hex gives 54. There is
// no bounds check, so callers must first make sure that at + bytes lies within the string.
std::uint32_t Le(const std::string& s, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

}  // namespace

std::string EncodePng(const Image& image) {
  std::string raw;
  // One filter byte and three colour bytes per pixel: a picture of 2 by 2 takes 14 bytes.
  raw.reserve(static_cast<size_t>(image.height) * (1 + 3 * static_cast<size_t>(image.width)));
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';  // filter: none
    for (int x = 0; x < image.width; ++x) {
      Rgb c = image.At(x, y);
      raw += static_cast<char>((c >> 16) & 0xFF);
      raw += static_cast<char>((c >> 8) & 0xFF);
      raw += static_cast<char>(c & 0xFF);
    }
  }
  std::string header;
  PutBe32(header, static_cast<std::uint32_t>(image.width));
  PutBe32(header, static_cast<std::uint32_t>(image.height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter, no interlace
  std::string png = "\x89PNG\r\n\x1a\n";
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", "");
  return png;
}

bool SavePng(const std::string& path, const Image& image) {
  // PNG allows no zero width or height, and a negative one would turn into a huge unsigned number
  // in the header.
  if (image.width <= 0 || image.height <= 0) return false;
  return common::WriteFileBytes(path, EncodePng(image));
}

std::string EncodeBmp(const Image& image) {
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16,
  // 4 pixels take 12 and need no padding.
  const std::uint32_t row = (3u * static_cast<std::uint32_t>(image.width) + 3u) & ~3u;
  const std::uint32_t data = row * static_cast<std::uint32_t>(image.height);
  std::string s;
  auto le = [&s](std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) s += static_cast<char>((v >> (8 * k)) & 255);
  };
  s += "BM";
  // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
  le(54 + data, 4);
  le(0, 4);
  le(54, 4);
  le(40, 4);
  le(static_cast<std::uint32_t>(image.width), 4);
  le(static_cast<std::uint32_t>(image.height), 4);
  le(1, 2);
  le(24, 2);
  le(0, 4);
  le(data, 4);
  le(2835, 4);  // 72 dots per inch
  le(2835, 4);
  le(0, 4);
  le(0, 4);
  // A positive height in the header means that the bottom row comes first, so the rows are written
  // upwards, each pixel as blue, green, red.
  for (int y = image.height - 1; y >= 0; --y) {
    const size_t start = s.size();
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = image.At(x, y);
      s += static_cast<char>(c & 255);
      s += static_cast<char>((c >> 8) & 255);
      s += static_cast<char>((c >> 16) & 255);
    }
    s.append(row - (s.size() - start), '\0');
  }
  return s;
}

bool SaveBmp(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0) return false;
  return common::WriteFileBytes(path, EncodeBmp(image));
}

namespace {

// Run-length coded rows (RLE8: compression 1, RLE4: 2) are whole when every
// pixel of every row is written: a jump ("delta"), a row ended early, a
// picture ended early or data that runs out leave pixels that nothing sets.
bool RleComplete(const std::string& s, std::uint32_t offset, std::int32_t width, std::int32_t height, bool four) {
  if (width <= 0 || height <= 0) return false;
  const auto rows = static_cast<std::uint64_t>(height);
  const auto columns = static_cast<std::uint64_t>(width);
  std::uint64_t x = 0, y = 0;
  size_t at = offset;
  while (y < rows) {
    if (at + 2 > s.size()) return false;
    const auto count = static_cast<unsigned char>(s[at]);
    const auto code = static_cast<unsigned char>(s[at + 1]);
    at += 2;
    // A run of equal or alternating pixels: only its length matters here, not its colours.
    if (count > 0) {
      x += count;
      continue;
    }
    if (code == 0 || code == 1) {
      // The end of a row, or of the picture: the row must be full, and the
      // picture must end with its last row.
      if (x < columns) return false;
      x = 0;
      ++y;
      // An end of picture counts only after the last row. If that row closes with code 0 instead,
      // the loop ends by itself and no end mark is needed.
      if (code == 1) return y == rows;
      continue;
    }
    if (code == 2) return false;
    // A literal run of `code` pixels, padded to a whole word.
    const size_t bytes = four ? (code + 1u) / 2u : code;
    // With code 5, RLE8 has 5 bytes and skips 6; RLE4 has 3 bytes and skips 4.
    at += (bytes + 1u) & ~size_t{1};
    if (at > s.size()) return false;
    x += code;
  }
  return true;
}

}  // namespace

bool BmpComplete(const std::string& s) {
  // Bytes that are no BMP are not judged here and count as complete.
  if (s.size() < 2 || s[0] != 'B' || s[1] != 'M') return true;
  if (s.size() < 30) return false;
  const std::uint32_t offset = Le(s, 10, 4);
  // Without this check the subtraction at the end would wrap round to a huge size.
  if (offset > s.size()) return false;
  const auto width = static_cast<std::int32_t>(Le(s, 18, 4));
  const auto height = static_cast<std::int32_t>(Le(s, 22, 4));
  const std::uint32_t bits = Le(s, 28, 2);
  const std::uint32_t compression = s.size() >= 34 ? Le(s, 30, 4) : 0;
  if (compression == 1 || compression == 2) return RleComplete(s, offset, width, height, compression == 2);
  // Other compressions: the decoder takes them or refuses them.
  if (compression != 0 && compression != 3) return true;
  if (width <= 0 || height == 0 || height == INT32_MIN || bits == 0 || bits > 32) return false;
  // Counts in bits because a pixel may be smaller than a byte: 33 pixels of 1 bit take 8 bytes.
  // The 64-bit type also holds the product with the largest row count.
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  return s.size() - offset >= stride * rows;
}

bool DecodeBmp(const std::string& s, Image& out) {
  if (s.size() < 54 || s[0] != 'B' || s[1] != 'M') return false;
  std::uint32_t offset = Le(s, 10, 4);
  auto width = static_cast<std::int32_t>(Le(s, 18, 4));
  auto height = static_cast<std::int32_t>(Le(s, 22, 4));
  std::uint32_t bits = Le(s, 28, 2), compression = Le(s, 30, 4);
  if ((bits != 24 && bits != 32) || (compression != 0 && compression != 3)) return false;
  // A negative height marks rows stored from the top down; otherwise the first stored row is the
  // bottom one.
  bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return false;
  size_t bytesPer = bits / 8;
  size_t stride = (static_cast<size_t>(width) * bytesPer + 3) & ~size_t{3};
  // All checks come before Resize, so refused bytes leave the caller's image as it was, and the
  // loops below stay within the data.
  if (offset > s.size() || s.size() - offset < stride * static_cast<size_t>(height)) return false;
  out.Resize(width, height);
  for (int row = 0; row < height; ++row) {
    size_t at = offset + stride * static_cast<size_t>(row);
    int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x, at += bytesPer) {
      auto b = static_cast<unsigned char>(s[at]), g = static_cast<unsigned char>(s[at + 1]),
           r = static_cast<unsigned char>(s[at + 2]);
      out.Set(x, y, MakeRgb(r, g, b));
    }
  }
  return true;
}

bool LoadBmpFile(const std::string& path, Image& out) {
  std::string bytes;
  return common::ReadFileBytes(path, bytes) && DecodeBmp(bytes, out);
}

}  // namespace plat
