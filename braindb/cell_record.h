// The cell record: one 5108-byte record of the Brain Database file.
//
// Layout (little-endian; a text is 255 bytes holding at most 254 characters
// and a NUL; the bytes after the NUL are carried along unread):
//
//   offset  width  member
//   0       72     Node01ToCell, Node01ToNode .. Node09ToCell, Node09ToNode (int32 pairs)
//   72      4      OldCellNumber
//   76      9x255  InputCode, PreviousInputCode, OutputCode, PreviousOutputCode,
//                  WeightsFile, WeightsMiscVar01 .. WeightsMiscVar04
//   2371    1      reserved byte
//   2372    4x4    Translation1 .. Translation4 (fields 1 to 4: mode, operation, order, type)
//   2388    8x255  Translation5 .. Translation12 (fields 5 to 12)
//   4428    680    Weights, 170 float32
//
// A record is moved to and from the file by EncodeCell and DecodeCell: as one
// block where the record lies in memory exactly as in the file (a
// little-endian machine; checked when compiled), else field by field.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cellfmt {

inline constexpr int kRecordSize = 5108;
inline constexpr int kTextSize = 255;
inline constexpr int kWeightCount = 170;

inline constexpr int kNodesOffset = 0;  // node k: cell at 8(k-1), node at 8(k-1)+4
inline constexpr int kOldCellNumberOffset = 72;
inline constexpr int kInputCodeOffset = 76;
inline constexpr int kPreviousInputCodeOffset = 331;
inline constexpr int kOutputCodeOffset = 586;
inline constexpr int kPreviousOutputCodeOffset = 841;
inline constexpr int kWeightsFileOffset = 1096;
inline constexpr int kWeightsMiscVar01Offset = 1351;  // then 02, 03, 04 every 255 bytes
inline constexpr int kReservedOffset = 2371;
inline constexpr int kTranslation1Offset = 2372;  // then 2, 3, 4 every 4 bytes
inline constexpr int kTranslation5Offset = 2388;  // then 6 .. 12 every 255 bytes
inline constexpr int kTranslation6Offset = 2643;
inline constexpr int kTranslation12Offset = 4173;
inline constexpr int kWeightsOffset = 4428;

// The largest cell number: its record still lies wholly below byte 2^31,
// since file positions are signed 32-bit numbers.
inline constexpr std::int32_t kMaxCell = static_cast<std::int32_t>((std::int64_t{1} << 31) / kRecordSize);

}  // namespace cellfmt

// A 255-byte text field of a cell. Only the bytes before the first NUL count;
// storing a text cuts it to 254 characters and clears the rest of the field.
class CellText {
 public:
  CellText() { raw_.fill(0); }
  explicit CellText(std::string_view text) { Set(text); }
  CellText& operator=(std::string_view text) {
    Set(text);
    return *this;
  }
  CellText& operator=(const std::string& text) { return *this = std::string_view(text); }
  CellText& operator=(const char* text) { return *this = std::string_view(text); }

  void Set(std::string_view text);
  // The characters before the first NUL.
  std::string_view View() const;
  std::string Str() const { return std::string(View()); }
  operator std::string() const { return Str(); }
  bool Empty() const { return raw_[0] == 0; }
  size_t Length() const { return View().size(); }

  friend bool operator==(const CellText& a, std::string_view b) { return a.View() == b; }
  friend bool operator==(const CellText& a, const CellText& b) { return a.View() == b.View(); }

  // All 255 bytes, the unread ones after the NUL included.
  std::array<char, cellfmt::kTextSize>& Raw() { return raw_; }
  const std::array<char, cellfmt::kTextSize>& Raw() const { return raw_; }

 private:
  std::array<char, cellfmt::kTextSize> raw_;
};

std::string operator+(const std::string& a, const CellText& b);
std::string operator+(const CellText& a, const std::string& b);

// One cell. A record of all zero bytes is an empty cell.
struct CellRecord {
  std::int32_t Node01ToCell = 0, Node01ToNode = 0;
  std::int32_t Node02ToCell = 0, Node02ToNode = 0;
  std::int32_t Node03ToCell = 0, Node03ToNode = 0;
  std::int32_t Node04ToCell = 0, Node04ToNode = 0;
  std::int32_t Node05ToCell = 0, Node05ToNode = 0;
  std::int32_t Node06ToCell = 0, Node06ToNode = 0;
  std::int32_t Node07ToCell = 0, Node07ToNode = 0;
  std::int32_t Node08ToCell = 0, Node08ToNode = 0;
  std::int32_t Node09ToCell = 0, Node09ToNode = 0;
  std::int32_t OldCellNumber = 0;
  CellText InputCode;
  CellText PreviousInputCode;
  CellText OutputCode;
  CellText PreviousOutputCode;
  CellText WeightsFile;
  CellText WeightsMiscVar01;
  CellText WeightsMiscVar02;
  CellText WeightsMiscVar03;
  CellText WeightsMiscVar04;
  std::uint8_t Reserved = 0;
  std::int32_t Translation1 = 0;
  std::int32_t Translation2 = 0;
  std::int32_t Translation3 = 0;
  std::int32_t Translation4 = 0;
  CellText Translation5;
  CellText Translation6;
  CellText Translation7;
  CellText Translation8;
  CellText Translation9;
  CellText Translation10;
  CellText Translation11;
  CellText Translation12;
  std::array<float, cellfmt::kWeightCount> Weights{};

  // Node k (1..9): its link (a cell number) and the node number it points at.
  std::int32_t& NodeToCell(int k);
  std::int32_t& NodeToNode(int k);
  std::int32_t NodeToCell(int k) const { return const_cast<CellRecord*>(this)->NodeToCell(k); }
  std::int32_t NodeToNode(int k) const { return const_cast<CellRecord*>(this)->NodeToNode(k); }

  // Field k of 1..4 (Translation1..4) and 5..12 (Translation5..12).
  std::int32_t& NumberField(int k);
  std::int32_t NumberField(int k) const { return const_cast<CellRecord*>(this)->NumberField(k); }
  CellText& TextField(int k);
  const CellText& TextField(int k) const { return const_cast<CellRecord*>(this)->TextField(k); }
};

// Writes the record into kRecordSize bytes at `out`.
void EncodeCell(const CellRecord& cell, unsigned char* out);
// Fills the record from kRecordSize bytes at `in`.
void DecodeCell(const unsigned char* in, CellRecord& cell);
// A text field straight from an encoded record: the bytes before the first NUL.
std::string_view CellTextOf(const unsigned char* record, int offset);
// Field 6 (the cell word), field 12 (the detail) and field 4 (the type)
// straight from an encoded record.
std::string_view CellWordOf(const unsigned char* record);
std::string_view CellDetailOf(const unsigned char* record);
std::int32_t CellTypeOf(const unsigned char* record);
// Node k's linked cell (1..9) straight from an encoded record.
std::int32_t CellLinkOf(const unsigned char* record, int k);
// A number and a text stored straight into an encoded record; the text as a
// CellText stores it (cut at a NUL and to 254 characters, the rest of the
// field cleared).
std::int32_t CellIntAt(const unsigned char* record, int offset);
void PutCellInt(unsigned char* record, int offset, std::int32_t value);
void PutCellText(unsigned char* record, int offset, std::string_view text);
// The longest a text field of a sound cell is.
inline constexpr size_t kLongestCellText = 250;
// The fields of an encoded record out of bounds, each counting once, but its
// node links: texts longer than kLongestCellText, node numbers above 9,
// negative numbers.
int OutOfBoundFields(const unsigned char* record);
