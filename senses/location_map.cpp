// The location map: a 320 x 240 grid of positions in a fixed-record file. A
// mover at one position looking in one direction casts a fan of 12 rays of
// 22 steps; the positions they pass are marked seen, the near ones marked,
// and those matching the calling cell's input code scored as hits. Hits fade
// each time the map is shown; positions hit often enough stay. The map is
// drawn point by point into the image window or the DX picture.
#include "senses/location_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "braindb/braindb.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/file_system.h"
#include "senses/image_tools.h"
#include "senses/senses.h"
#include "shell/shell.h"

using namespace mapfmt;

namespace {

constexpr std::int32_t kMapCell = 1613;
constexpr std::int32_t kMoverCell = 1624;
constexpr int kRays = 12;
constexpr int kRaySteps = 22;
// The ray whose points from its sixth step on make the list of positions ahead.
constexpr int kAheadRay = 6;
constexpr int kAheadMax = 99;
// Positions this near the start (in steps) get the near mark.
constexpr int kNearSteps = 7;
// A value that no longer fades; a green point above it turns red.
constexpr std::int32_t kLasting = 35;

std::int32_t LoadInt(const unsigned char* at) {
  return static_cast<std::int32_t>(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
                                   std::uint32_t{at[3]} << 24);
}

void StoreInt(unsigned char* at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The map file, read a block of records at a time when a record of the
// block is first asked for (so a show is one buffered pass over the file),
// and written back at the close: only the changed records of each block, in
// one write a block. Records past the file's end read as zeros.
class MapFile {
 public:
  explicit MapFile(plat::FileSystem& files) : files_(files) {}
  MapFile(const MapFile&) = delete;
  MapFile& operator=(const MapFile&) = delete;
  ~MapFile() {
    if (fd_ >= 0) files_.Close(fd_);
  }

  bool Open(const std::string& path) {
    fd_ = files_.Open(path, O_RDWR | O_CREAT, 0600);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size_ = st.st_size;
    return true;
  }

  // Record p of 1..76800.
  MapRecord Read(std::int32_t p) {
    const unsigned char* at = At(p);
    return at ? DecodeMapRecord(at) : MapRecord{};
  }

  void Write(std::int32_t p, const MapRecord& record) {
    unsigned char* at = At(p);
    if (!at) return;
    EncodeMapRecord(record, at);
    Block& b = blocks_[Index(p) / kBlockRecords];
    const int i = Index(p) % kBlockRecords;
    if (b.dirtyFrom < 0 || i < b.dirtyFrom) b.dirtyFrom = i;
    b.dirtyTo = std::max(b.dirtyTo, i + 1);
  }

  // Writes the changed records back and closes the file; false when a read
  // failed (nothing is written then), a write failed or the close did.
  bool Close() {
    bool ok = !readFailed_;
    for (size_t n = 0; ok && n < blocks_.size(); ++n) {
      const Block& b = blocks_[n];
      if (b.dirtyFrom < 0) continue;
      const std::int64_t first = static_cast<std::int64_t>(n) * kBlockRecords + b.dirtyFrom;
      ok = plat::WriteAllAt(files_, fd_, b.bytes.get() + b.dirtyFrom * kRecordSize, static_cast<size_t>((b.dirtyTo - b.dirtyFrom) * kRecordSize),
                    first * kRecordSize);
    }
    const int fd = fd_;
    fd_ = -1;
    return files_.Close(fd) == 0 && ok;
  }

 private:
  static constexpr int kBlockRecords = 1024;
  static constexpr size_t kBlockBytes = static_cast<size_t>(kBlockRecords * kRecordSize);
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    int dirtyFrom = -1;
    int dirtyTo = -1;
  };

  static int Index(std::int32_t p) { return p - 1; }

  unsigned char* At(std::int32_t p) {
    if (p < 1 || p > kRecordCount) return nullptr;
    Block& b = blocks_[Index(p) / kBlockRecords];
    if (!b.bytes) Load(Index(p) / kBlockRecords, b);
    return b.bytes.get() + (Index(p) % kBlockRecords) * kRecordSize;
  }

  void Load(int n, Block& b) {
    b.bytes = std::make_unique_for_overwrite<unsigned char[]>(kBlockBytes);
    const std::int64_t from = static_cast<std::int64_t>(n) * static_cast<std::int64_t>(kBlockBytes);
    size_t got = 0;
    if (from < size_) {
      const size_t want = static_cast<size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kBlockBytes), size_ - from));
      got = ReadAll(b.bytes.get(), want, from);
    }
    // Past the file's end (or what could be read of it) the records are zeros.
    std::memset(b.bytes.get() + got, 0, kBlockBytes - got);
  }

  // Reads up to `length` bytes; gives how many it read (fewer when the file
  // was cut short meanwhile; a failed read is noted).
  size_t ReadAll(unsigned char* data, size_t length, off_t at) {
    size_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(fd_, data + done, length - done, at + static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) readFailed_ = true;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

  plat::FileSystem& files_;
  int fd_ = -1;
  std::int64_t size_ = 0;
  bool readFailed_ = false;
  std::array<Block, (kRecordCount + kBlockRecords - 1) / kBlockRecords> blocks_;
};

std::int32_t Round(float value) { return common::RoundToInt32(value); }

// Character n (from 1) of the hit pattern is "1".
bool PatternHolds(const std::string& pattern, std::int32_t n) {
  return n >= 1 && static_cast<size_t>(n) <= pattern.size() && pattern[static_cast<size_t>(n) - 1] == '1';
}

void BuildMap(Mind& ai, MapFile& file, std::int32_t stride) {
  StatusText(ai, "LocationMap...building map...");
  MapRecord r;
  // The stride may be any number: counted wide, it never wraps.
  for (std::int64_t p = 1; p <= kRecordCount; p += stride) {
    file.Write(static_cast<std::int32_t>(p), r);
    if (++r.x > kColumns - 1) {
      r.x = 0;
      ++r.y;
    }
  }
  StatusText(ai, "LocationMap...building map...DONE");
}

struct Scan {
  std::int32_t position = kCentre;
  std::string pattern;
  bool hits = false;
  std::int32_t directionIndex = 0;
  std::int32_t aheadCount = 0;
};

// Visits the point of step s of ray k. A point off the map (a ray that runs
// past the top or bottom edge) is left alone.
void Visit(Mind& ai, MapFile& file, Scan& scan, int k, int s, std::int32_t point) {
  if (point < 1 || point > kRecordCount) return;
  MapRecord r = file.Read(point);
  if (k == kAheadRay && s > 5) {
    scan.aheadCount = std::min(scan.aheadCount + 1, kAheadMax);
    ai.senses.MapAheadList[static_cast<size_t>(scan.aheadCount)] = point;
  }
  r.state = kSeen;
  if (s <= kNearSteps && !common::Contains(r.marks, kNearMark)) r.marks += kNearMark;
  const std::int32_t band = std::clamp(common::RoundToInt32(s / 1.7), 5, 13) - 4;
  if (scan.hits && PatternHolds(scan.pattern, band) &&
      PatternHolds(scan.pattern, scan.directionIndex == 0 ? 1 : scan.directionIndex)) {
    r.colour = kGreen;
    r.state = kHit;
    r.value += 10;
  }
  r.step = s;
  r.origin = scan.position;
  file.Write(point, r);
}

// The four quarters of the fan: w is the direction less the quarter's start
// (0, 15, 30, 45); each step moves one unit of city-block distance, part
// across (u) and part along (v) the quarter's first direction.
enum class Quarter { A, B, C, D };
constexpr std::array<float, 4> kQuarterStart = {0, 15, 30, 45};

void CastRay(Mind& ai, MapFile& file, Scan& scan, int k, Quarter q, float d) {
  const float w = d - kQuarterStart[static_cast<size_t>(q)];
  const float f = w / 15.0f;
  float u = q == Quarter::B ? 15.0f : 0.0f;
  float v = 0;
  const std::int32_t p = scan.position;
  for (int s = 1; s <= kRaySteps; ++s) {
    std::int32_t point = 0;
    switch (q) {
      case Quarter::A:
        u += f;
        v += 15.0f - w;
        point = p - Round(v / 15.0f) * kColumns + Round(u);
        break;
      case Quarter::B:
        u += 1.0f - f;
        v += w;
        point = p + Round(v / 15.0f) * kColumns - Round(15.0f - u);
        break;
      case Quarter::C:
        u += f;
        v += 15.0f - w;
        point = p + Round(v / 15.0f) * kColumns - Round(u);
        break;
      case Quarter::D:
        u += 1.0f - f;
        v += w;
        point = p - Round(v / 15.0f) * kColumns - Round(u);
        break;
    }
    Visit(ai, file, scan, k, s, point);
  }
}

void ScanMap(Mind& ai, MapFile& file, std::int32_t position, float direction, const std::string& pattern, bool hits) {
  Scrole(ai, "position:" + common::NumText(position) + " Direction:" + RealText(direction));
  Scan scan;
  scan.position = position < 1 || position > kRecordCount ? kCentre : position;
  scan.pattern = pattern;
  scan.hits = hits;
  if (direction > 60) direction = 60;
  float d = direction - 5;
  if (d < 0) d += 60;
  std::int32_t rounded = Round(d);
  for (int k = 1; k <= kRays; ++k) {
    d = static_cast<float>(d + 0.72);
    if (d > 60) d -= 60;
    if (Round(d) != rounded) {
      ++scan.directionIndex;
      rounded = Round(d);
    }
    ai.engine.MiscVar =
        "position" + common::NumText(scan.position) + ", Direction" + RealText(d) + ", LVInt09" + common::NumText(scan.directionIndex);
    Scrole(ai, ai.engine.MiscVar);
    if (d < 16) CastRay(ai, file, scan, k, Quarter::A, d);
    if (d > 15 && d < 31) CastRay(ai, file, scan, k, Quarter::B, d);
    if (d >= 31 && d < 46) CastRay(ai, file, scan, k, Quarter::C, d);
    if (d >= 46 && d <= 60) CastRay(ai, file, scan, k, Quarter::D, d);
  }
}

// Where the points of a show go: the image window's picture (drawn, then
// set once) or the DX screen.
class MapCanvas {
 public:
  MapCanvas(Mind& ai, std::int32_t step) : ai_(ai), dx_(step >= 1) {
    const plat::WindowId w = ai.senses.ImageWin;
    if (dx_ || !ControlReady(ai, w, kImageWinCanvas)) return;
    window_ = w;
    picture_ = ai.os.ui.GetImage(w, kImageWinCanvas);
    if (picture_.width == 0) {
      const plat::WindowPlace place = ai.os.ui.ControlPlace(w, kImageWinCanvas);
      picture_.Resize(place.width, place.height);
    }
  }
  void Point(std::int32_t x, std::int32_t y, std::int32_t colour) {
    if (dx_)
      SetScreenPixel(ai_, x, y, colour);
    else if (window_ != 0)
      picture_.Set(x, y, RgbOfColour(colour));
  }
  void Done() {
    if (window_ != 0) ai_.os.ui.SetImage(window_, kImageWinCanvas, picture_);
  }

 private:
  Mind& ai_;
  bool dx_;
  plat::WindowId window_ = 0;
  plat::Image picture_;
};

void ShowMap(Mind& ai, MapFile& file, std::int32_t step, std::int32_t stride, bool fade) {
  ClearStatsPicture(ai, step);
  CellRecord mover;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai.bd.BrainDatabaseFile, kMoverCell, mover);
  }
  const bool blueRule = !mover.Translation11.Empty();
  MapCanvas canvas(ai, step);
  for (std::int64_t p = 1; p <= kRecordCount; p += stride) {
    MapRecord r = file.Read(static_cast<std::int32_t>(p));
    const bool blue = blueRule && common::Contains(r.marks, kNearMark);
    if (!fade) {
      const std::int32_t colour = blue ? kBlue : r.colour;
      if (colour != kBlack) canvas.Point(r.x, r.y, colour);
      continue;
    }
    const MapRecord was = r;
    if (r.value > 0 && r.value < kLasting) {
      if (--r.value < 1) r.colour = kBlack;
    } else if (r.colour == kGreen) {
      r.colour = r.value > kLasting ? kRed : kBlack;
    }
    if (!(r == was)) file.Write(static_cast<std::int32_t>(p), r);
    if (blue)
      canvas.Point(r.x, r.y, kBlue);
    else if (r.colour == kWhite || r.colour == kRed || r.colour == kGreen || r.state == kSeen)
      canvas.Point(r.x, r.y, r.colour);
  }
  canvas.Done();
}

}  // namespace

MapRecord DecodeMapRecord(const unsigned char* bytes) {
  MapRecord r;
  r.x = LoadInt(bytes + kXOffset);
  r.y = LoadInt(bytes + kYOffset);
  r.value = LoadInt(bytes + kValueOffset);
  const auto* marks = reinterpret_cast<const char*>(bytes + kMarksOffset);
  r.marks.assign(marks, strnlen(marks, kMarksSize));
  r.colour = LoadInt(bytes + kColourOffset);
  r.step = LoadInt(bytes + kStepOffset);
  r.reserved = LoadInt(bytes + kReservedOffset);
  r.origin = LoadInt(bytes + kOriginOffset);
  r.state = bytes[kStateOffset];
  return r;
}

void EncodeMapRecord(const MapRecord& record, unsigned char* bytes) {
  StoreInt(bytes + kXOffset, record.x);
  StoreInt(bytes + kYOffset, record.y);
  StoreInt(bytes + kValueOffset, record.value);
  const size_t length = std::min<size_t>(record.marks.size(), kMarksSize - 1);
  std::memcpy(bytes + kMarksOffset, record.marks.data(), length);
  std::memset(bytes + kMarksOffset + length, 0, kMarksSize - length);
  StoreInt(bytes + kColourOffset, record.colour);
  StoreInt(bytes + kStepOffset, record.step);
  StoreInt(bytes + kReservedOffset, record.reserved);
  StoreInt(bytes + kOriginOffset, record.origin);
  bytes[kStateOffset] = record.state;
  std::memset(bytes + kPaddingOffset, 0, kRecordSize - kPaddingOffset);
}

std::string LocationFilePath(const Mind& ai) { return common::StartPath(ai.StartFolder, "data\\LocationFile.dat"); }

std::int32_t LocationMap(Mind& ai, std::int32_t position, float direction, std::int32_t mode, std::int32_t step) {
  const std::string pattern = ai.bd.NNExpandedFields.InputCode.Str();
  ReadCellOrEmpty(ai, kMapCell);
  MapFile file(ai.os.files);
  if (!file.Open(LocationFilePath(ai))) {
    ShowMessage(ai, "Problem opening LVFileName", "Stop");
  } else {
    const std::int32_t stride = step > 1 ? step : 1;
    if (mode == 1) BuildMap(ai, file, stride);
    if (mode == 2 || mode == 4) ScanMap(ai, file, position, direction, pattern, mode == 2);
    if (mode == 2 || mode == 3) ShowMap(ai, file, step, stride, mode == 2);
    if (!file.Close()) ShowMessage(ai, "Problem writing LVFileName", "Stop");
  }
  if (step > 0) ai.engine.MiscInt = PresentDXScreen(ai);
  return 0;
}
