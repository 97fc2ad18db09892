// Every command word of the interpreter run through a real keyword cell whose
// fields hold hostile values: the extreme numbers, and names of a FIFO, a
// device, a folder, a missing file, a symlink loop and a sparse 3 GB file.
// Each case runs in a child of its own under a memory cap and a time limit;
// it must end, and the child must take the next typed input afterwards. The
// sweep runs in parts, one test of its own each, so that no test holds more
// than a short share of it: the command words in pairs with the other
// values, and one by one with the sparse file, which a word that reads or
// copies a file whole takes to its end (seconds a case).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "keywords/test_keywords.h"
#include "testing/test_mind.h"
#include "testing/test_names.h"

namespace {

// The room a case may take beyond what the process held before it.
constexpr std::uint64_t kMemoryRoom = std::uint64_t{1} << 30;
// A case that is still running after this long is taken for hung.
constexpr unsigned kCaseSeconds = 120;
// Cases run side by side.
constexpr size_t kAtOnce = 4;
// Command words per test with the other values (a case takes up to seconds
// under the sanitizers), and per test with the sparse file (a word that
// copies it whole takes most of a minute there).
constexpr size_t kGroupWords = 2;
constexpr size_t kSparseWords = 1;
// Words that replace or rewrite a whole file of the start folder that the
// children share (the database, the CSV export): they run alone, since a
// sibling would find the database changed under it, as from outside.
bool RunsAlone(const std::string& word) { return word == "sortbrain" || word == "exportbraintocsv"; }

struct Hostile {
  std::string label;
  // The text of fields 6 to 12, and the number of fields 1 to 4.
  std::string text;
  std::int32_t value;
  bool sparse = false;
};

// A test's share of the sweep: command words first to end, with either the
// sparse file alone or every other value.
struct Part {
  size_t first, end;
  bool sparse;
};

// The command words and the parts, made once: gtest names every part in
// every process of the test program, whichever tests it runs.
const std::vector<std::string>& Words() {
  static const std::vector<std::string> words = KeywordWords();
  return words;
}

const std::vector<Part>& Parts() {
  static const std::vector<Part> parts = [] {
    std::vector<Part> made;
    const size_t words = Words().size();
    for (const bool sparse : {false, true}) {
      const size_t step = sparse ? kSparseWords : kGroupWords;
      for (size_t first = 0; first < words; first += step) made.push_back({first, std::min(words, first + step), sparse});
    }
    return made;
  }();
  return parts;
}

class HostileFields : public KeywordsTest, public ::testing::WithParamInterface<size_t> {
 protected:
  void SetUp() override {
    KeywordsTest::SetUp();
    const std::string fifo = t.Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(common::MakeFolder(t.Path("folder")));
    // The device is reached through a link of the start folder: a writer
    // that replaced the name would replace the link, never /dev/zero itself
    // (the tests may run as root).
    ASSERT_EQ(::symlink("/dev/zero", t.Path("zero").c_str()), 0);
    const std::string loop = t.Path("loop");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const std::string sparse = t.Path("sparse.txt");
    const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{3} << 30), 0);
    ::close(fd);
  }

  std::vector<Hostile> Values() {
    std::vector<Hostile> values;
    for (const std::int32_t n : {INT_MIN, INT_MAX, -1, 0})
      values.push_back({"number " + std::to_string(n), std::to_string(n), n});
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a FIFO", t.Path("pipe")},           {"/dev/zero", t.Path("zero")},
        {"a folder", t.Path("folder")},       {"a missing file", t.Path("missing.txt")},
        {"a symlink loop", t.Path("loop")},   {"a sparse 3 GB file", t.Path("sparse.txt")}};
    // A name comes with fields 1 to 4 at 0, 1 and 2: the modes of the words
    // that read or write it.
    for (const auto& [label, path] : names)
      for (const std::int32_t mode : {0, 1, 2})
        values.push_back({label + ", mode " + std::to_string(mode), path, mode, path == t.Path("sparse.txt")});
    return values;
  }

  // The case, in the child: the keyword, then a typed line; 4 when the line
  // was not taken. Children side by side each have a keyword cell of their
  // own.
  int Case(const std::string& word, const Hostile& v, std::int32_t cell) {
    EditCell(cell, [&](CellRecord& c) {
      c = CellRecord{};
      c.Translation5 = word;
      for (int k = 1; k <= 4; ++k) c.NumberField(k) = v.value;
      for (int k = 6; k <= 12; ++k) c.TextField(k) = v.text;
    });
    return KeywordThenNextLine(cell);
  }
};

TEST_P(HostileFields, EveryKeywordEndsAndTheNextInputIsTaken) {
  const std::vector<std::string>& all = Words();
  ASSERT_GT(all.size(), 200u);
  const Part part = Parts()[GetParam()];
  const std::vector<std::string> words(all.begin() + static_cast<std::ptrdiff_t>(part.first),
                                       all.begin() + static_cast<std::ptrdiff_t>(part.end));
  std::vector<Hostile> values = Values();
  std::erase_if(values, [&](const Hostile& v) { return v.sparse != part.sparse; });
  ASSERT_EQ(values.size(), part.sparse ? 3u : 19u);
  // Case k: word k / values.size() with value k % values.size().
  auto word = [&](size_t k) -> const std::string& { return words[k / values.size()]; };
  auto value = [&](size_t k) -> const Hostile& { return values[k % values.size()]; };
  std::vector<std::string> faults;
  EXPECT_TRUE(RunSideBySide(
      words.size() * values.size(), kAtOnce, kMemoryRoom, kCaseSeconds,
      [&](size_t k, int slot) { return Case(word(k), value(k), kCell + slot); },
      [&](size_t k, const std::string& what) {
        if (!what.empty()) faults.push_back("\"" + word(k) + "\" with " + value(k).label + ": " + what);
      },
      [&](size_t k) { return RunsAlone(word(k)); }));
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Named by the part's first command word, and "sparse" for the sparse file.
INSTANTIATE_TEST_SUITE_P(Words, HostileFields, ::testing::Range(size_t{0}, Parts().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           const Part part = Parts()[info.param];
                           return std::to_string(info.param) + "_" + testkit::TestName(Words()[part.first]) +
                                  (part.sparse ? "_sparse" : "");
                         });

}  // namespace
