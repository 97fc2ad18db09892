/*
 * The cell helpers work through one shared buffer, the Mind's own record: each write fills it and
 * hands it to WriteCell, each read refills it. A reference from Cell therefore shows another
 * cell's content after the next helper call.
 */
#include "testing/test_brain.h"

#include <sys/stat.h>

void TestBrain::PutWord(std::int32_t n, const std::string& word, std::int32_t type, const std::string& marks) {
  buf() = CellRecord{};
  buf().Translation6 = word;
  buf().Translation4 = type;
  buf().WeightsMiscVar02 = marks;
  ASSERT_TRUE(WriteCell(ai, n));
}

const CellRecord& TestBrain::Cell(std::int32_t n) {
  ReadCell(ai, n);
  return buf();
}

void TestBrain::SetHeader(std::int32_t last, std::int32_t sortLast, std::initializer_list<std::int32_t> zones) {
  buf() = CellRecord{};
  buf().Node01ToCell = last;
  buf().Node01ToNode = sortLast;
  // Zones go in from index 2 upwards: {10, 20} puts 10 in NodeToCell(2) and 20 in NodeToCell(3),
  // and the rest stay as the cleared record has them.
  int k = 2;
  for (std::int32_t z : zones) buf().NodeToCell(k++) = z;
  ASSERT_TRUE(WriteCell(ai, 1));
}

void TestBrain::SetLastCell(std::int32_t last) {
  SetHeader(last);
  buf() = CellRecord{};
  ASSERT_TRUE(WriteCell(ai, last));
  FindNNELastEntry(ai);
}

void TestBrain::FillWords(std::int32_t from, std::int32_t to) {
  for (std::int32_t n = from; n <= to; ++n) PutWord(n, "w" + std::to_string(n));
}

std::int64_t TestBrain::FileSize(const std::string& name) {
  struct stat st {};
  return ::stat(t.Path(name).c_str(), &st) == 0 ? st.st_size : -1;
}
