// The Brain Database file behind a read-only shared map, with its indexes.
#include "braindb/cell_store.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <utility>

using namespace cellfmt;

namespace {

// The map covers every byte a cell number can address, so the file can grow
// under it without a new map.
constexpr size_t kMapLength = static_cast<size_t>(kMaxCell) * kRecordSize;
constexpr size_t kSmallMap = size_t{64} << 20;

bool WriteAll(int fd, const unsigned char* data, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t done = pwrite(fd, data, length, offset);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += done;
    length -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

bool ReadAll(int fd, unsigned char* data, size_t length, off_t offset) {
  while (length > 0) {
    const ssize_t done = pread(fd, data, length, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    length -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

// Other programs may read the file but no other writer may hold it. The lock
// belongs to this open file, not to the process, so another file handle of
// this process (a copy, a backup) can't drop it by closing.
bool LockForWriting(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The types whose cells the store lists.
constexpr std::array<std::int32_t, 7> kListedTypes = {32, 60, 61, 135, 136, 137, 138};

int ListOf(std::int32_t type) {
  for (size_t i = 0; i < kListedTypes.size(); ++i)
    if (kListedTypes[i] == type) return static_cast<int>(i);
  return -1;
}

void InsertSorted(std::vector<std::int32_t>& cells, std::int32_t n) {
  if (cells.empty() || cells.back() < n) {
    cells.push_back(n);
    return;
  }
  const auto at = std::lower_bound(cells.begin(), cells.end(), n);
  if (at == cells.end() || *at != n) cells.insert(at, n);
}

void EraseSorted(std::vector<std::int32_t>& cells, std::int32_t n) {
  const auto at = std::lower_bound(cells.begin(), cells.end(), n);
  if (at != cells.end() && *at == n) cells.erase(at);
}

// The bits of a text's mark: one for each character, one for each pair
// (both in the first half of the mark), one for each three characters (in
// the second half).
template <typename Fn>
void ForEachMarkBit(std::string_view text, Fn set) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    set((a * 131u + 17u) & 255u);
    if (i + 1 < text.size()) {
      const auto b = static_cast<unsigned char>(text[i + 1]);
      set(((a * 257u + b) * 2654435761u) >> 24);
      if (i + 2 < text.size()) {
        const auto c = static_cast<unsigned char>(text[i + 2]);
        set(256u + ((((a * 257u + b) * 263u + c) * 2246822519u) >> 24));
      }
    }
  }
}

// The bits of a text in a block's summary (see CellStore::detailBlocks_):
// one for each character, pair and three characters, out of many more bits
// than a record's mark has, so that the summary of a block of records stays
// telling.
template <typename Fn>
void ForEachSummaryBit(std::string_view text, Fn set) {
  constexpr unsigned kBits = 4096;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    std::uint32_t h = a * 2654435761u;
    set((h >> 20) % kBits);
    if (i + 1 < text.size()) {
      h = (h ^ static_cast<unsigned char>(text[i + 1])) * 2246822519u;
      set((h >> 20) % kBits);
      if (i + 2 < text.size()) {
        h = (h ^ static_cast<unsigned char>(text[i + 2])) * 3266489917u;
        set((h >> 20) % kBits);
      }
    }
  }
}

template <size_t Words>
std::array<std::uint64_t, Words> MarkOf(std::string_view text) {
  std::array<std::uint64_t, Words> mark{};
  ForEachMarkBit(text, [&](unsigned bit) { mark[bit >> 6] |= std::uint64_t{1} << (bit & 63); });
  return mark;
}

}  // namespace

bool CellStore::Open(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (!LockForWriting(fd) || fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  fileSize_ = st.st_size;
  if (!MapAtLeast(static_cast<size_t>(fileSize_))) {
    Close();
    return false;
  }
  count_ = static_cast<std::int32_t>(std::min<std::int64_t>(fileSize_ / kRecordSize, kMaxCell));
  partialAtOpen_ = fileSize_ != static_cast<std::int64_t>(count_) * kRecordSize;
#ifdef MADV_POPULATE_READ
  // Fault the pages in now, all at once, rather than one by one when the
  // start-up checks read every cell.
  if (count_ > 0) madvise(const_cast<unsigned char*>(map_), static_cast<size_t>(count_) * kRecordSize, MADV_POPULATE_READ);
#endif
  // One pass over the records fills every index. They are read in large
  // blocks: a copy costs less than reading scattered fields through the map.
  for (auto& column : detailMarks_) column.resize(static_cast<size_t>(count_));
  detailBlocks_.assign(((static_cast<size_t>(count_) >> kBlockShift) + 1) * kSummaryWords, 0);
  facts_.resize(static_cast<size_t>(count_));
  byWord_.Reset(count_);
  constexpr std::int32_t kBlockRecords = 256;
  std::vector<unsigned char> block(static_cast<size_t>(kBlockRecords) * kRecordSize);
  for (std::int32_t first = 1; first <= count_; first += kBlockRecords) {
    const std::int32_t records = std::min(kBlockRecords, count_ - first + 1);
    const bool read = ReadAll(fd_, block.data(), static_cast<size_t>(records) * kRecordSize,
                              static_cast<off_t>(first - 1) * kRecordSize);
    for (std::int32_t i = 0; i < records; ++i)
      IndexRecord(first + i, read ? block.data() + static_cast<size_t>(i) * kRecordSize : RecordBytes(first + i));
  }
  CheckRecord1();
  return true;
}

bool CellStore::MapAtLeast(size_t length) {
  if (map_ != nullptr && mapLength_ >= length) return true;
  // The whole addressable range at once where the address space allows it;
  // else room for the file and as much again.
  size_t want = kMapLength;
  void* map = mmap(nullptr, want, PROT_READ, MAP_SHARED, fd_, 0);
  if (map == MAP_FAILED) {
    want = std::min(kMapLength, std::max(length * 2, kSmallMap));
    map = mmap(nullptr, want, PROT_READ, MAP_SHARED, fd_, 0);
  }
  if (map == MAP_FAILED) return false;
  guard_.Release();
  if (map_ != nullptr) munmap(const_cast<unsigned char*>(map_), mapLength_);
  map_ = static_cast<const unsigned char*>(map);
  mapLength_ = want;
  guard_.Guard(map_, mapLength_, &cutShort_);
  return true;
}

void CellStore::Close() {
  guard_.Release();
  if (map_ != nullptr) munmap(const_cast<unsigned char*>(map_), mapLength_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  map_ = nullptr;
  mapLength_ = 0;
  count_ = 0;
  fileSize_ = 0;
  partialAtOpen_ = false;
  record1Damaged_ = false;
  cutShort_.store(false);
  wholeAt_.store(0);
  byWord_.Reset();
  for (auto& cells : byType_) std::vector<std::int32_t>().swap(cells);
  std::vector<std::int32_t>().swap(newCodes_);
  for (auto& column : detailMarks_) std::vector<std::uint64_t>().swap(column);
  std::vector<std::uint64_t>().swap(detailBlocks_);
  std::vector<RecordFacts>().swap(facts_);
  tracking_ = false;
  std::vector<std::int32_t>().swap(written_);
}

void CellStore::TrackWrites() {
  tracking_ = fd_ >= 0;
  written_.clear();
}

bool CellStore::TakeWrites(std::vector<std::int32_t>& written) {
  const bool kept = tracking_;
  tracking_ = false;
  written.swap(written_);
  written_.clear();
  return kept;
}

void CellStore::CheckRecord1() {
  record1Damaged_ = false;
  if (count_ < 1) return;
  CellRecord header;
  DecodeCell(RecordBytes(1), header);
  auto outside = [&](std::int32_t v) { return v < 0 || v > count_; };
  record1Damaged_ = outside(header.Node01ToNode);
  for (int k = 1; k <= 9; ++k) record1Damaged_ = record1Damaged_ || outside(header.NodeToCell(k));
}

namespace {

// How long a pass trusts a size found whole.
constexpr std::int64_t kTrustedNs = 4'000'000;

std::int64_t CoarseNowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

bool CellStore::SizeHolds() const {
  if (fd_ < 0 || CutShort()) return false;
  const bool inPass = passes_.load(std::memory_order_relaxed) > 0;
  const std::int64_t now = inPass ? CoarseNowNs() : 0;
  if (inPass) {
    const std::int64_t at = wholeAt_.load(std::memory_order_relaxed);
    if (at != 0 && now - at < kTrustedNs) return true;
  }
  struct stat st {};
  // One system call: the map past the file's end must never be read.
  if (fstat(fd_, &st) == 0 && st.st_size >= static_cast<std::int64_t>(count_) * kRecordSize) {
    if (inPass) wholeAt_.store(now, std::memory_order_relaxed);
    return true;
  }
  cutShort_.store(true);
  return false;
}

namespace {

// Makes the test of the cut flag come after the reads of the map before it:
// the flag is set by a handler on this same thread.
void AfterMapReads() { std::atomic_signal_fence(std::memory_order_seq_cst); }

}  // namespace

void CellStore::BeginPass() const {
  // The pass's first read checks.
  if (passes_.fetch_add(1) == 0) wholeAt_.store(0);
}

void CellStore::EndPass() const {
  passes_.fetch_sub(1);
}

bool CellStore::Read(std::int32_t n, CellRecord& cell) const {
  if (fd_ < 0 || n < 1 || n > count_ || CutShort()) return false;
  DecodeCell(RecordBytes(n), cell);
  AfterMapReads();
  if (CutShort()) return false;
  if (n == 1 && record1Damaged_) {
    cell.Node01ToNode = std::clamp(cell.Node01ToNode, 0, count_);
    for (int k = 1; k <= 9; ++k) cell.NodeToCell(k) = std::clamp(cell.NodeToCell(k), 0, count_);
  }
  return true;
}

bool CellStore::Write(std::int32_t n, const CellRecord& cell) {
  if (fd_ < 0 || n < 1 || n > kMaxCell || !SizeHolds()) return false;
  unsigned char bytes[kRecordSize];
  EncodeCell(cell, bytes);
  const off_t offset = static_cast<off_t>(n - 1) * kRecordSize;
  // A record written as it stands changes nothing: no write.
  const bool same = n <= count_ && std::memcmp(RecordBytes(n), bytes, kRecordSize) == 0;
  AfterMapReads();
  if (CutShort()) return false;
  if (same && !(n == 1 && record1Damaged_)) return true;
  if (tracking_) written_.push_back(n);
  if (n <= count_) {
    const Indexed before = IndexedOf(n);
    const bool ok = WriteAll(fd_, bytes, kRecordSize, offset);
    // Even a failed write may have changed part of the record.
    Reindex(before, n);
    if (n == 1 && ok) record1Damaged_ = false;
    return ok;
  }
  const bool ok = WriteAll(fd_, bytes, kRecordSize, offset);
  // A failed addition (a full disk, a size limit) may have written part of
  // the record: the file goes back to its whole records.
  if (!ok && ftruncate(fd_, fileSize_) != 0) return false;
  struct stat st {};
  Grown(fstat(fd_, &st) == 0 ? st.st_size : fileSize_);
  if (n == 1 && ok) record1Damaged_ = false;
  return ok;
}

void CellStore::Grown(std::int64_t newSize) {
  if (newSize <= fileSize_) return;
  if (!MapAtLeast(static_cast<size_t>(std::min<std::int64_t>(newSize, kMapLength)))) return;
  fileSize_ = newSize;
  const auto newCount = static_cast<std::int32_t>(std::min<std::int64_t>(fileSize_ / kRecordSize, kMaxCell));
  // Records between the old end and the one written read as they lie in the
  // file (all zero, unless a trailing part of a record was there).
  while (count_ < newCount) {
    ++count_;
    IndexRecord(count_, RecordBytes(count_));
  }
}

bool CellStore::Sync() {
  return fd_ >= 0 && fsync(fd_) == 0;
}

CellStore::Indexed CellStore::IndexedOf(std::int32_t n) const {
  const unsigned char* record = RecordBytes(n);
  return {std::string(CellWordOf(record)), CellTypeOf(record)};
}

void CellStore::IndexRecord(std::int32_t n, const unsigned char* record) {
  byWord_.Add(CellWordOf(record), n);
  const int list = ListOf(CellTypeOf(record));
  if (list >= 0) InsertSorted(byType_[list], n);
  MarkDetail(n, record);
  NoteFacts(n, record);
}

void CellStore::MarkDetail(std::int32_t n, const unsigned char* record) {
  const std::string_view detail = CellDetailOf(record);
  // A block's summary only gains bits: one left by an older text of a record
  // costs a look at the block, never a record missed.
  const size_t block = static_cast<size_t>(n - 1) >> kBlockShift;
  if (detailBlocks_.size() < (block + 1) * kSummaryWords) detailBlocks_.resize((block + 1) * kSummaryWords);
  std::uint64_t* summary = detailBlocks_.data() + block * kSummaryWords;
  ForEachSummaryBit(detail, [&](unsigned bit) { summary[bit >> 6] |= std::uint64_t{1} << (bit & 63); });
  const DetailMark mark = MarkOf<kMarkWords>(detail);
  for (int k = 0; k < kMarkWords; ++k) {
    std::vector<std::uint64_t>& column = detailMarks_[static_cast<size_t>(k)];
    if (column.size() < static_cast<size_t>(n)) column.resize(static_cast<size_t>(n));
    column[static_cast<size_t>(n) - 1] = mark[static_cast<size_t>(k)];
  }
}

void CellStore::NoteFacts(std::int32_t n, const unsigned char* record) {
  if (facts_.size() < static_cast<size_t>(n)) facts_.resize(static_cast<size_t>(n));
  RecordFacts& facts = facts_[static_cast<size_t>(n) - 1];
  facts.type = CellTypeOf(record);
  facts.badFields = static_cast<std::uint8_t>(OutOfBoundFields(record));
  facts.largestLink = 0;
  facts.selfLinks = 0;
  for (int k = 1; k <= 9; ++k) {
    const std::int32_t link = CellLinkOf(record, k);
    facts.largestLink = std::max(facts.largestLink, link);
    facts.selfLinks += link == n;
  }
  char name[16];
  const auto end = std::to_chars(name, name + sizeof name, n).ptr;
  const std::string_view training = CellTextOf(record, kWeightsFileOffset);
  facts.ownTrainingFile = training.size() == static_cast<size_t>(end - name) + 4 &&
                          training.starts_with(std::string_view(name, static_cast<size_t>(end - name))) &&
                          training.ends_with(".nnt");
  facts.userWindowTags = CellTextOf(record, kWeightsMiscVar01Offset + 3 * kTextSize).find("uw") != std::string_view::npos;
  const bool newCode = CellTextOf(record, kInputCodeOffset) != CellTextOf(record, kPreviousInputCodeOffset) ||
                       CellTextOf(record, kOutputCodeOffset) != CellTextOf(record, kPreviousOutputCodeOffset);
  if (newCode) {
    InsertSorted(newCodes_, n);
  } else {
    EraseSorted(newCodes_, n);
  }
}

void CellStore::Unindex(const Indexed& was, std::int32_t n) {
  byWord_.Remove(was.word, n);
  const int list = ListOf(was.type);
  if (list >= 0) EraseSorted(byType_[list], n);
}

void CellStore::Reindex(const Indexed& was, std::int32_t n) {
  const unsigned char* record = RecordBytes(n);
  if (CellWordOf(record) != was.word || CellTypeOf(record) != was.type) {
    Unindex(was, n);
    IndexRecord(n, record);
  } else {
    MarkDetail(n, record);
    NoteFacts(n, record);
  }
}

bool CellStore::TypeListed(std::int32_t type) { return ListOf(type) >= 0; }

std::int32_t CellStore::NextOfType(std::int32_t type, std::int32_t after, std::int32_t last) const {
  const int list = ListOf(type);
  if (list < 0 || CutShort()) return 0;
  const auto& cells = byType_[list];
  const auto at = std::upper_bound(cells.begin(), cells.end(), after);
  return at == cells.end() || *at > last ? 0 : *at;
}

std::int32_t CellStore::NextWithNewCode(std::int32_t after, std::int32_t last) const {
  if (CutShort()) return 0;
  const auto at = std::upper_bound(newCodes_.begin(), newCodes_.end(), after);
  return at == newCodes_.end() || *at > last ? 0 : *at;
}

std::int32_t CellStore::LastDetailHolding(std::string_view text, std::int32_t first, std::int32_t last) const {
  if (text.empty() || CutShort()) return 0;
  first = std::max(first, 1);
  last = std::min(last, count_);
  const DetailMark want = MarkOf<kMarkWords>(text);
  // The column where the text's mark has the most bits lets the fewest
  // records through.
  size_t best = 0;
  for (size_t k = 1; k < want.size(); ++k)
    if (std::popcount(want[k]) > std::popcount(want[best])) best = k;
  const std::uint64_t* column = detailMarks_[best].data();
  const std::uint64_t wanted = want[best];
  // The words of the text's summary bits: a block lacking one of them holds
  // no record with the text.
  std::vector<std::pair<size_t, std::uint64_t>> summaryWants;
  {
    std::array<std::uint64_t, kSummaryWords> summary{};
    ForEachSummaryBit(text, [&](unsigned bit) { summary[bit >> 6] |= std::uint64_t{1} << (bit & 63); });
    for (size_t k = 0; k < summary.size(); ++k)
      if (summary[k] != 0) summaryWants.emplace_back(k, summary[k]);
  }
  for (std::int32_t n = last; n >= first;) {
    const size_t block = static_cast<size_t>(n - 1) >> kBlockShift;
    const std::int32_t blockFirst = std::max(first, static_cast<std::int32_t>(block << kBlockShift) + 1);
    const std::uint64_t* summary = detailBlocks_.data() + block * kSummaryWords;
    bool mayHold = true;
    for (size_t i = 0; i < summaryWants.size() && mayHold; ++i)
      mayHold = (summary[summaryWants[i].first] & summaryWants[i].second) == summaryWants[i].second;
    if (!mayHold) {
      n = blockFirst - 1;
      continue;
    }
    for (; n >= blockFirst; --n) {
      if ((column[n - 1] & wanted) != wanted) continue;
      bool holds = true;
      for (size_t k = 0; k < want.size() && holds; ++k)
        holds = (detailMarks_[k][static_cast<size_t>(n) - 1] & want[k]) == want[k];
      if (!holds) continue;
      const bool found = CellDetailOf(RecordBytes(n)).find(text) != std::string_view::npos;
      AfterMapReads();
      if (CutShort()) return 0;
      if (found) return n;
    }
  }
  return 0;
}

std::int32_t CellStore::FindWord(std::string_view word, std::int32_t first, std::int32_t last) const {
  if (CutShort()) return 0;
  const std::int32_t found = byWord_.Find(word, first, last);
  AfterMapReads();
  return CutShort() ? 0 : found;
}

size_t CellStore::IndexBytes() const {
  size_t bytes = byWord_.HeapBytes() + facts_.capacity() * sizeof(RecordFacts);
  for (const auto& column : detailMarks_) bytes += column.capacity() * sizeof(std::uint64_t);
  bytes += detailBlocks_.capacity() * sizeof(std::uint64_t);
  for (const auto& cells : byType_) bytes += cells.capacity() * sizeof(std::int32_t);
  bytes += newCodes_.capacity() * sizeof(std::int32_t);
  return bytes;
}
