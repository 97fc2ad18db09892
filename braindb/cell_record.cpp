// The cell record and its encoding, little-endian.
#include "braindb/cell_record.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

using namespace cellfmt;

// The field is cleared before the copy, so `text` must not be a view into this same field.
// Clearing all 255 bytes also means that equal texts stored this way have equal raw bytes.
void CellText::Set(std::string_view text) {
  raw_.fill(0);
  // Only the part before a NUL could ever be read back.
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  // At most 254 characters are taken, which leaves the last byte as the closing NUL: a text of 300
  // characters is cut to 254, an empty one leaves the field all zero.
  const size_t n = std::min(text.size(), static_cast<size_t>(kTextSize - 1));
  std::copy_n(text.data(), n, raw_.data());
}

// The result points into the field and copies nothing, so it must not be kept past the next change
// of the field. Raw bytes without a NUL, as a decoded record may hold, give all 255 characters.
std::string_view CellText::View() const {
  const auto end = std::find(raw_.begin(), raw_.end(), '\0');
  return std::string_view(raw_.data(), static_cast<size_t>(end - raw_.begin()));
}

std::string operator+(const std::string& a, const CellText& b) {
  std::string out = a;
  out += b.View();
  return out;
}

std::string operator+(const CellText& a, const std::string& b) {
  std::string out(a.View());
  out += b;
  return out;
}

std::int32_t& CellRecord::NodeToCell(int k) {
  std::int32_t* cells[] = {&Node01ToCell, &Node02ToCell, &Node03ToCell, &Node04ToCell, &Node05ToCell,
                           &Node06ToCell, &Node07ToCell, &Node08ToCell, &Node09ToCell};
  // A k out of range is pulled to the nearest end instead of reading past the table: 0 gives node
  // 1, 12 gives node 9.
  return *cells[std::clamp(k, 1, 9) - 1];
}

std::int32_t& CellRecord::NodeToNode(int k) {
  std::int32_t* nodes[] = {&Node01ToNode, &Node02ToNode, &Node03ToNode, &Node04ToNode, &Node05ToNode,
                           &Node06ToNode, &Node07ToNode, &Node08ToNode, &Node09ToNode};
  return *nodes[std::clamp(k, 1, 9) - 1];
}

std::int32_t& CellRecord::NumberField(int k) {
  std::int32_t* fields[] = {&Translation1, &Translation2, &Translation3, &Translation4};
  return *fields[std::clamp(k, 1, 4) - 1];
}

CellText& CellRecord::TextField(int k) {
  CellText* fields[] = {&Translation5, &Translation6, &Translation7,  &Translation8,
                        &Translation9, &Translation10, &Translation11, &Translation12};
  // Field 5 sits at index 0 and field 12 at index 7; a k below 5 gives field 5, one above 12 gives
  // field 12.
  return *fields[std::clamp(k, 5, 12) - 5];
}

namespace {

// Writes the lowest byte first whatever the machine's own order: 5108 (hex 13F4) becomes F4 13 00
// 00. The shifts work on the unsigned value, so a negative number keeps its bit pattern.
void PutInt(unsigned char* at, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
  at[2] = static_cast<unsigned char>(v >> 16);
  at[3] = static_cast<unsigned char>(v >> 24);
}

std::int32_t GetInt(const unsigned char* at) {
  // Each byte is widened to 32 unsigned bits before its shift, as a top byte of 128 or more would
  // not fit a signed int shifted by 24. Four bytes FF come back as -1.
  const std::uint32_t v = std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) |
                          (std::uint32_t{at[2]} << 16) | (std::uint32_t{at[3]} << 24);
  return static_cast<std::int32_t>(v);
}

// Takes the whole field, the bytes after the NUL included, so a record that is decoded and encoded
// again keeps them.
void PutText(unsigned char* at, const CellText& text) {
  std::memcpy(at, text.Raw().data(), kTextSize);
}

void GetText(const unsigned char* at, CellText& text) {
  std::memcpy(text.Raw().data(), at, kTextSize);
}

// The texts of the record in file order, from offset 76 and from offset 2388.
template <typename Record, typename Fn>
void ForEachText(Record& cell, Fn fn) {
  // decltype makes these pointers to const when the record is const, so one template serves both
  // encoding and decoding.
  decltype(&cell.InputCode) first[] = {&cell.InputCode,        &cell.PreviousInputCode, &cell.OutputCode,
                   &cell.PreviousOutputCode, &cell.WeightsFile,     &cell.WeightsMiscVar01,
                   &cell.WeightsMiscVar02, &cell.WeightsMiscVar03,  &cell.WeightsMiscVar04};
  // The ninth text starts at 76 + 8 * 255 = 2116 and ends just before the reserved byte at 2371,
  // hence the second run with its own start.
  for (int i = 0; i < 9; ++i) fn(kInputCodeOffset + i * kTextSize, *first[i]);
  for (int k = 5; k <= 12; ++k) fn(kTranslation5Offset + (k - 5) * kTextSize, cell.TextField(k));
}

// On a little-endian machine a record lies in memory as it lies in the file:
// every member at its offset, nothing between them. It is then moved as one
// block, through the widest registers the processor has: a whole-database
// scan moves every record, and the moving is all it costs.
constexpr bool kRecordAsInTheFile =
    std::endian::native == std::endian::little && sizeof(CellRecord) == kRecordSize &&
    offsetof(CellRecord, OldCellNumber) == kOldCellNumberOffset && offsetof(CellRecord, InputCode) == kInputCodeOffset &&
    offsetof(CellRecord, WeightsFile) == kWeightsFileOffset && offsetof(CellRecord, Reserved) == kReservedOffset &&
    offsetof(CellRecord, Translation1) == kTranslation1Offset &&
    offsetof(CellRecord, Translation5) == kTranslation5Offset &&
    offsetof(CellRecord, Translation12) == kTranslation12Offset && offsetof(CellRecord, Weights) == kWeightsOffset;

#if defined(__x86_64__) && defined(__GNUC__)
// Only this function is built with AVX2 instructions, so it may be called only after the processor
// was found to have them. The loads and stores are the unaligned kind: neither address needs a
// 32-byte boundary.
__attribute__((target("avx2"))) void MoveRecordWide(unsigned char* to, const unsigned char* from) {
  size_t i = 0;
  // For 5108 bytes this loop runs 39 times and moves 4992.
  for (; i + 128 <= kRecordSize; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i + 96));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 32), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 64), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 96), d);
  }
  // Three more steps of 32 bytes reach 5088.
  for (; i + 32 <= kRecordSize; i += 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
  // The last 20 bytes are too few for a wide register; a further 32-byte step would run past both
  // records.
  std::memcpy(to + i, from + i, kRecordSize - i);
}
#endif

// The record in pieces of at most 255 bytes: one large copy would be made
// with a string instruction, slower on the machines measured.
void MoveRecordInPieces(unsigned char* to, const unsigned char* from) {
  // Twenty pieces of 255 bytes make 5100; the min cuts the last piece to the 8 bytes left.
  for (size_t i = 0; i < kRecordSize; i += kTextSize) std::memcpy(to + i, from + i, std::min<size_t>(kTextSize, kRecordSize - i));
}

// Both addresses must have kRecordSize bytes behind them, and the two blocks must not overlap.
void MoveRecord(void* to, const void* from) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
#if defined(__x86_64__) && defined(__GNUC__)
  // Asked at run time, so the same program also runs on an x86-64 processor without AVX2.
  if (__builtin_cpu_supports("avx2")) return MoveRecordWide(out, in);
#endif
  MoveRecordInPieces(out, in);
}

}  // namespace

// Both ways must give the same bytes: a member added or moved needs its offset, the layout check
// and the field-by-field code below changed together.
void EncodeCell(const CellRecord& cell, unsigned char* out) {
  if constexpr (kRecordAsInTheFile) {
    MoveRecord(out, &cell);
    return;
  }

  for (int k = 1; k <= 9; ++k) {
    // Node k takes 8 bytes, the cell first: node 3 has its cell at 16 and its node number at 20.
    PutInt(out + kNodesOffset + 8 * (k - 1), cell.NodeToCell(k));
    PutInt(out + kNodesOffset + 8 * (k - 1) + 4, cell.NodeToNode(k));
  }
  PutInt(out + kOldCellNumberOffset, cell.OldCellNumber);
  ForEachText(cell, [&](int offset, const CellText& text) { PutText(out + offset, text); });
  out[kReservedOffset] = cell.Reserved;
  PutInt(out + kTranslation1Offset, cell.Translation1);
  PutInt(out + kTranslation1Offset + 4, cell.Translation2);
  PutInt(out + kTranslation1Offset + 8, cell.Translation3);
  PutInt(out + kTranslation1Offset + 12, cell.Translation4);
  if constexpr (std::endian::native == std::endian::little) {
    // The weights are stored as this machine holds them: one copy.
    std::memcpy(out + kWeightsOffset, cell.Weights.data(), sizeof cell.Weights);
  } else {
    // The float's bits are moved as an integer, so no value is converted or rounded on the way.
    for (int i = 0; i < kWeightCount; ++i)
      PutInt(out + kWeightsOffset + 4 * i, std::bit_cast<std::int32_t>(cell.Weights[i]));
  }
}

// Overwrites every member and checks none; OutOfBoundFields can judge the encoded bytes.
void DecodeCell(const unsigned char* in, CellRecord& cell) {
  if constexpr (kRecordAsInTheFile) {
    MoveRecord(&cell, in);
    return;
  }
  for (int k = 1; k <= 9; ++k) {
    cell.NodeToCell(k) = GetInt(in + kNodesOffset + 8 * (k - 1));
    cell.NodeToNode(k) = GetInt(in + kNodesOffset + 8 * (k - 1) + 4);
  }
  cell.OldCellNumber = GetInt(in + kOldCellNumberOffset);
  ForEachText(cell, [&](int offset, CellText& text) { GetText(in + offset, text); });
  cell.Reserved = in[kReservedOffset];
  cell.Translation1 = GetInt(in + kTranslation1Offset);
  cell.Translation2 = GetInt(in + kTranslation1Offset + 4);
  cell.Translation3 = GetInt(in + kTranslation1Offset + 8);
  cell.Translation4 = GetInt(in + kTranslation1Offset + 12);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(cell.Weights.data(), in + kWeightsOffset, sizeof cell.Weights);
  } else {
    for (int i = 0; i < kWeightCount; ++i)
      cell.Weights[i] = std::bit_cast<float>(GetInt(in + kWeightsOffset + 4 * i));
  }
}

std::string_view CellTextOf(const unsigned char* record, int offset) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  const void* nul = std::memchr(text, 0, kTextSize);
  // Without a NUL the text ends with its field, so the view never runs into the next one. It
  // points into `record` and is valid only as long as those bytes are.
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : kTextSize;
  return std::string_view(text, n);
}

std::string_view CellWordOf(const unsigned char* record) { return CellTextOf(record, kTranslation6Offset); }

std::string_view CellDetailOf(const unsigned char* record) { return CellTextOf(record, kTranslation12Offset); }

// The type is Translation4, the fourth of the 4-byte numbers, hence 12 bytes past Translation1.
std::int32_t CellTypeOf(const unsigned char* record) { return GetInt(record + kTranslation1Offset + 12); }

// Unlike NodeToCell, k is not clamped here: the caller must keep it within 1 to 9.
std::int32_t CellLinkOf(const unsigned char* record, int k) { return GetInt(record + kNodesOffset + 8 * (k - 1)); }

std::int32_t CellIntAt(const unsigned char* record, int offset) { return GetInt(record + offset); }

void PutCellInt(unsigned char* record, int offset, std::int32_t value) { PutInt(record + offset, value); }

// The text is first copied into a CellText of its own, so it may even be a view into the same
// record.
void PutCellText(unsigned char* record, int offset, std::string_view text) { PutText(record + offset, CellText(text)); }

int OutOfBoundFields(const unsigned char* r) {
  // Looks for the NUL in the first 251 bytes: a text of 250 characters has it at index 250 and
  // passes, one of 251 counts as too long.
  auto tooLong = [&](int offset) { return std::memchr(r + offset, 0, kLongestCellText + 1) == nullptr; };
  int bad = 0;
  for (int offset : {kInputCodeOffset, kPreviousInputCodeOffset, kOutputCodeOffset, kPreviousOutputCodeOffset,
                     kWeightsFileOffset})
    bad += tooLong(offset);
  for (int i = 0; i < 4; ++i) bad += tooLong(kWeightsMiscVar01Offset + i * kTextSize);
  for (int k = 5; k <= 12; ++k) bad += tooLong(kTranslation5Offset + (k - 5) * kTextSize);
  // Only the upper bound of a node number is tested; the cell it is paired with is not looked at.
  for (int k = 1; k <= 9; ++k) bad += GetInt(r + kNodesOffset + 8 * (k - 1) + 4) > 9;
  bad += GetInt(r + kOldCellNumberOffset) < 0;
  for (int k = 1; k <= 4; ++k) bad += GetInt(r + kTranslation1Offset + 4 * (k - 1)) < 0;
  // Between 0 and 31: 17 texts, 9 node numbers, the old cell number and 4 number fields.
  return bad;
}
