// The byte layout of a cell record.
#include "braindb/cell_record.h"
#include "gtest/gtest.h"

#include <cstring>
#include <vector>


namespace {

using namespace cellfmt;

// The bytes are joined low byte first, whatever the host's byte order. Each is widened to unsigned
// before its shift, so a top byte of 0x80 or more can't overflow a signed int; FF FF FF FF gives
// -1.
std::int32_t IntAt(const std::vector<unsigned char>& bytes, int offset) {
  return static_cast<std::int32_t>(std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
                                   std::uint32_t{bytes[offset + 2]} << 16 |
                                   std::uint32_t{bytes[offset + 3]} << 24);
}

// Stops at the first NUL, so the text must be terminated inside the buffer; what follows the NUL
// goes unseen here.
std::string TextAt(const std::vector<unsigned char>& bytes, int offset) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

// Every member gets a value of its own, so a member at a wrong offset shows.
CellRecord Distinct() {
  CellRecord c;
  for (int k = 1; k <= 9; ++k) {
    c.NodeToCell(k) = 1000 + k;
    c.NodeToNode(k) = -k;
  }
  // Four different bytes, so a swapped byte order can't pass.
  c.OldCellNumber = 0x01020304;
  c.InputCode = "101010101";
  c.PreviousInputCode = "pic";
  c.OutputCode = "oc";
  c.PreviousOutputCode = "poc";
  c.WeightsFile = "2001.nnt";
  c.WeightsMiscVar01 = "cell IN to cell OUT";
  c.WeightsMiscVar02 = "<f:1>";
  c.WeightsMiscVar03 = "spare";
  c.WeightsMiscVar04 = "<activate cell:5>";
  c.Reserved = 0xAB;
  for (int k = 1; k <= 4; ++k) c.NumberField(k) = -100 * k;
  for (int k = 5; k <= 12; ++k) c.TextField(k) = "field" + std::to_string(k);
  for (int i = 0; i < kWeightCount; ++i) c.Weights[i] = static_cast<float>(i) + 0.5f;
  return c;
}

TEST(CellRecordLayout, EveryMemberLiesAtItsOffset) {
  const CellRecord c = Distinct();
  // The filler is not zero, so each text's terminating NUL has to come from EncodeCell.
  std::vector<unsigned char> bytes(kRecordSize, 0xEE);
  EncodeCell(c, bytes.data());

  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(IntAt(bytes, 8 * (k - 1)), 1000 + k) << "Node" << k << "ToCell";
    EXPECT_EQ(IntAt(bytes, 8 * (k - 1) + 4), -k) << "Node" << k << "ToNode";
  }
  EXPECT_EQ(IntAt(bytes, 72), 0x01020304);
  EXPECT_EQ(bytes[72], 0x04) << "little-endian";
  // Neighbouring texts lie 255 bytes apart (76 + 255 = 331). The gap after 2116 holds the reserved
  // byte at 2371 and four integers from 2372; the text at 4173 ends where the weights start, at
  // 4428.
  const std::pair<int, std::string> texts[] = {
      {76, "101010101"}, {331, "pic"},   {586, "oc"},    {841, "poc"},
      {1096, "2001.nnt"}, {1351, "cell IN to cell OUT"}, {1606, "<f:1>"}, {1861, "spare"},
      {2116, "<activate cell:5>"}, {2388, "field5"}, {2643, "field6"}, {2898, "field7"},
      {3153, "field8"}, {3408, "field9"}, {3663, "field10"}, {3918, "field11"}, {4173, "field12"},
  };
  for (const auto& [offset, text] : texts) EXPECT_EQ(TextAt(bytes, offset), text) << "offset " << offset;
  EXPECT_EQ(bytes[2371], 0xAB);
  EXPECT_EQ(IntAt(bytes, 2372), -100);
  EXPECT_EQ(IntAt(bytes, 2376), -200);
  EXPECT_EQ(IntAt(bytes, 2380), -300);
  EXPECT_EQ(IntAt(bytes, 2384), -400);
  for (int i : {0, 1, 162, 169}) {
    float w;
    // The float is rebuilt from its bit pattern. Halves this small are exact in a float, so plain
    // equality holds.
    const std::int32_t raw = IntAt(bytes, 4428 + 4 * i);
    std::memcpy(&w, &raw, 4);
    EXPECT_EQ(w, static_cast<float>(i) + 0.5f) << "weight " << i;
  }
  EXPECT_EQ(IntAt(bytes, kRecordSize - 4), IntAt(bytes, 4428 + 4 * 169)) << "the last weight ends the record";
}

TEST(CellRecordLayout, DecodingGivesBackEveryByte) {
  std::vector<unsigned char> bytes(kRecordSize);
  // The pattern passes through all 256 byte values before repeating. Its first zero is at byte 219
  // (219 * 7 + 3 = 1536), inside the text at 76, so nonzero bytes follow a NUL there.
  for (int i = 0; i < kRecordSize; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 3);
  CellRecord c;
  DecodeCell(bytes.data(), c);
  std::vector<unsigned char> again(kRecordSize, 0);
  EncodeCell(c, again.data());
  EXPECT_EQ(again, bytes) << "bytes after a NUL, the reserved byte and odd weights are carried along";
}

TEST(CellText, KeepsAtMost254CharactersAndReadsUpToTheNul) {
  CellText t;
  t = std::string(300, 'x');
  EXPECT_EQ(t.Length(), 254u);
  EXPECT_EQ(t.Raw()[254], '\0');

  std::array<char, kTextSize> raw{};
  // The length is given because the literal has a NUL in its middle.
  std::memcpy(raw.data(), "ab\0cd", 5);
  t.Raw() = raw;
  EXPECT_EQ(t.Str(), "ab");
  EXPECT_TRUE(t == "ab");
}

TEST(CellRecordLayout, FieldSixReadsStraightFromTheBytes) {
  CellRecord c;
  c.Translation6 = "zebra";
  std::vector<unsigned char> bytes(kRecordSize);
  EncodeCell(c, bytes.data());
  EXPECT_EQ(CellWordOf(bytes.data()), "zebra");
  // 420415 * 5108 = 2147479820, which is 3828 below 2^31, so one more record would cross it.
  EXPECT_EQ(kMaxCell, 420415) << "the last record lies wholly below byte 2^31";
}

}  // namespace
