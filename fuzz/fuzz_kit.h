// What the fuzz targets share: the test kit's fixtures made usable outside a
// test run (a Mind on a temporary start folder, its Brain Database open, set
// up the way the ordinary tests set it up; fuzz/fuzz_bench.h makes one per
// process and puts it back after each input), and the splitting of one input
// into the lines a target hands out to several places.
//
// Every target runs on the in-memory platform: its sockets only record, its
// launcher only records, its clock moves only when told. Files are written
// in the temporary start folder; fuzz/run.sh also runs the target where the
// rest of the machine is read-only and there is no network.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/common.h"
#include "mind/mind.h"
#include "cells/test_cells.h"
#include "testing/test_brain.h"

namespace fuzzkit {

// A fixture of the test kit (TestBrain or one of its children), set up at
// construction and torn down at destruction.
template <class Fixture>
class Fixed : public Fixture {
 public:
  Fixed() { this->SetUp(); }
  ~Fixed() override { this->TearDown(); }
  void TestBody() override {}

  // Runs again the part of the fixture's set-up that is the Mind's state
  // and not the Brain Database (for a Mind made anew over the same database).
  void ResetState() {
    if constexpr (requires { this->SetUpState(); }) this->SetUpState();
  }

  Mind& mind() { return this->ai; }
  TestMind& test() { return this->t; }
  using Fixture::EditCell;
  using Fixture::SetHeader;
  using Fixture::SetLastCell;
  using Fixture::FillWords;
  using Fixture::PutWord;
};

// A TestBrain whose Brain Database stays shut until the target opens it.
class ShutBrain : public TestBrain {
 public:
  ShutBrain() : TestBrain(false) {}
};

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at each line end ("\n"; a "\r" before it stays).
inline std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(from));
      return lines;
    }
    lines.emplace_back(text.substr(from, end - from));
    from = end + 1;
  }
}

// A Brain Database of 2003 cells, the words "w2000" to "w2002" in its last
// cells: room for imports to change cells and add new ones.
class WordBrain : public TestBrain {
 public:
  void SetUp() override {
    TestBrain::SetUp();
    SetLastCell(2003);
    FillWords(2000, 2002);
  }
};

// The cells fixture's database holding every one of its 4000 cells (the last
// one written empty): cells written later change the file, not its length.
class FullCellsTest : public CellsTest {
 public:
  void SetUp() override {
    CellsTest::SetUp();
    EditCell(kLast, [](CellRecord&) {});
  }
};

// Puts the lines into the fields, in order, as far as there are lines.
inline void FillFields(const std::vector<std::string>& lines, std::initializer_list<CellText*> fields) {
  std::size_t k = 0;
  for (CellText* field : fields) {
    if (k == lines.size()) return;
    *field = lines[k++];
  }
}

// Writes the input as a file of the start folder.
inline void PutFile(TestMind& t, const std::string& name, const std::uint8_t* data, std::size_t size) {
  common::WriteFileBytes(t.Path(name), Text(data, size));
}

}  // namespace fuzzkit
