// The sort against a straightforward reference: a generated brain is sorted,
// and the database file must equal, byte for byte, the records of a plain
// ordering worked out here (cells grouped pass by pass in old-number order,
// each link and reference looked up), and the training files must be where a
// plain simulation of the moves puts them: each file set aside under its name
// with "x" appended, then moved to its new name in new-number order, files no
// cell brought at claimed names moved out of the way, every old file no cell
// took over copied back. The brain has chains and cycles of moves, cells
// without their file, shared and untrained files, files kept outside the
// folder "weights", stray files at new names and records past the last cell.
//
// The brain of 400,000 cells (2 GB of database and a training file for most
// cells) runs only when the environment says MINDCORE_TEST_LARGE=1: it takes
// minutes and gigabytes.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "gtest/gtest.h"
#include "mind/mind.h"
#include "testing/test_mind.h"

namespace {

const std::int32_t kTypes[] = {0,  2,   7,   32,  32,  135, 136, 137, 138, 60,  40,
                               72, 96,  118, 119, 120, 121, 132, 133, 5,   -1};
constexpr std::string_view kTags[] = {"<activate cell:", "<activate-cell:", "<i=cell:", "<ifpi=i-ac:", "<o-udp-cell:"};

struct Generated {
  std::int32_t last = 0;     // record 1's last cell
  std::int32_t records = 0;  // records in the file (some past the last cell)
};

// Lays down the brain in the start folder: records and files.
Generated Generate(TestMind& t, unsigned seed, std::int32_t last) {
  std::mt19937 random(seed);
  auto pick = [&](std::int32_t n) { return static_cast<std::int32_t>(random() % static_cast<unsigned>(n)); };
  Generated g;
  g.last = last;
  g.records = last + 1 + pick(20);
  const std::string weights = common::StartPath(t.folder.path, "weights/");
  const std::string nets = common::StartPath(t.folder.path, "nets/");
  common::MakeFolder(nets);
  common::WriteFileBytes(weights + "defalt.nnt", "default pairs");
  std::FILE* out = std::fopen(t.Path("data/BrainDatabase.dat").c_str(), "wb");
  EXPECT_NE(out, nullptr);
  if (out == nullptr) return g;
  unsigned char bytes[cellfmt::kRecordSize];
  auto file = [&](const std::string& path, std::int32_t n) {
    common::WriteFileBytes(path, "pairs of cell " + std::to_string(n) + " seed " + std::to_string(seed));
  };
  for (std::int32_t n = 1; n <= g.records; ++n) {
    CellRecord c;
    if (n == 1) {
      c.Node01ToCell = last;
      c.Translation6 = "brain_length";
    } else if (n > 2000 || pick(10) == 0) {
      // Records past the last cell are word cells an earlier sort took.
      c.Translation4 = n > last ? -1 : n > 2000 ? kTypes[pick(sizeof kTypes / sizeof kTypes[0])] : 0;
      c.Translation6 = "w" + std::to_string(n);
      for (int k = 1; k <= 9; ++k) {
        if (pick(3) == 0) c.NodeToCell(k) = 1 + pick(last + 40);
        c.NodeToNode(k) = pick(10);
      }
      CellText* texts[] = {&c.WeightsMiscVar04, &c.Translation7, &c.Translation8, &c.Translation10,
                           &c.Translation11, &c.Translation12};
      for (CellText* text : texts) {
        if (pick(3) != 0) continue;
        std::string value = "say ";
        for (int k = 0, refs = 1 + pick(2); k < refs; ++k)
          value += std::string(kTags[pick(5)]) + std::to_string(1 + pick(last + 40)) + "> and ";
        *text = value;
      }
      c.Weights[1 + pick(160)] = static_cast<float>(n);
      // A text's unread bytes after its NUL are carried along.
      c.Translation9.Raw()[200] = 'u';
    }
    if (n > 2000) {
      const std::string own = std::to_string(n);
      switch (pick(20)) {
        case 0: case 1: case 2: break;                               // no training file
        case 3: case 4: c.WeightsFile = own + ".nnt"; break;         // its file missing
        case 5: c.WeightsFile = "defalt.nnt"; break;                 // the shared file
        case 6: c.WeightsFile = own + ".wts"; file(weights + own + ".wts", n); break;  // not a trained network
        case 7: c.WeightsFile = nets + own + ".nnt"; file(nets + own + ".nnt", n); break;  // kept elsewhere
        case 8: c.WeightsFile = weights + own + ".nnt"; file(weights + own + ".nnt", n); break;  // a full path
        default: c.WeightsFile = own + ".nnt"; file(weights + own + ".nnt", n); break;
      }
    }
    EncodeCell(c, bytes);
    EXPECT_EQ(std::fwrite(bytes, sizeof bytes, 1, out), 1u);
  }
  EXPECT_EQ(std::fclose(out), 0);
  // Stray files: at numbers whose cell brought none, and out of the way.
  for (int k = 0; k < std::max(20, last / 200); ++k) {
    const std::int32_t n = 2001 + pick(last - 1900);
    if (!common::FileExists(weights + std::to_string(n) + ".nnt")) common::WriteFileBytes(weights + std::to_string(n) + ".nnt", "stray " + std::to_string(k));
    if (k % 4 == 0) common::WriteFileBytes(weights + std::to_string(2001 + pick(last - 2000)) + ".nnt.old", "old " + std::to_string(k));
  }
  common::WriteFileBytes(weights + "notes.txt", "not a training file");
  return g;
}

// Every file of the folders, by path.
std::map<std::string, std::string> FilesOf(const std::vector<std::string>& folders) {
  std::map<std::string, std::string> files;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (!entry.is_regular_file()) continue;
      std::string bytes;
      common::ReadFileBytes(entry.path().string(), bytes);
      files[entry.path().string()] = bytes;
    }
  }
  return files;
}

// The reference sort, worked out plainly from the database as it was.
class Reference {
 public:
  Reference(const std::string& original, const Generated& g, const std::string& weights)
      : fd_(::open(original.c_str(), O_RDONLY | O_CLOEXEC)), g_(g), weights_(weights) {
    newOf_.assign(static_cast<size_t>(g.last) + 1, 0);
    oldOf_.push_back(0);
    for (std::int32_t n = 1; n <= 2000; ++n) newOf_[n] = n, oldOf_.push_back(n);
    const std::pair<std::int32_t, std::int32_t> passes[] = {{32, 32},   {135, 138}, {60, 60},   {40, 40},  {72, 72},
                                                            {96, 96},   {118, 121}, {132, 132}, {133, 133}};
    std::vector<std::int32_t> types(static_cast<size_t>(g.last) + 1, 0);
    for (std::int32_t n = 2001; n <= g.last; ++n) types[n] = Cell(n).Translation4;
    for (int pass = 0; pass <= 9; ++pass) {
      for (std::int32_t n = 2001; n <= g.last; ++n) {
        const std::int32_t type = types[n];
        bool zoned = false;
        for (const auto& [lo, hi] : passes) zoned = zoned || (type >= lo && type <= hi);
        const bool takes = pass < 9 ? type >= passes[pass].first && type <= passes[pass].second
                                    : type != -1 && !zoned;
        if (!takes) continue;
        newOf_[n] = static_cast<std::int32_t>(oldOf_.size());
        oldOf_.push_back(n);
      }
      if (pass < 9) zoneEnd_.push_back(static_cast<std::int32_t>(oldOf_.size()) - 1);
    }
    newLast_ = static_cast<std::int32_t>(oldOf_.size()) - 1;
  }
  ~Reference() {
    if (fd_ >= 0) ::close(fd_);
  }

  CellRecord Cell(std::int32_t n) const {
    CellRecord c;
    unsigned char bytes[cellfmt::kRecordSize];
    if (n <= g_.records && ::pread(fd_, bytes, sizeof bytes, static_cast<off_t>(n - 1) * sizeof bytes) == sizeof bytes)
      DecodeCell(bytes, c);
    return c;
  }

  // Record n of the sorted database.
  CellRecord Sorted(std::int32_t n) const {
    if (n == 1) {
      CellRecord head = Cell(1);
      head.OldCellNumber = 1;
      head.Node01ToCell = head.Node01ToNode = newLast_;
      const int endNodes[] = {9, 9, 8, 7, 6, 5, 4, 3, 2};
      for (int pass = 0; pass < 9; ++pass) head.NodeToCell(endNodes[pass]) = zoneEnd_[pass];
      return head;
    }
    if (n > newLast_) {
      CellRecord c = Cell(n);
      if (n > 2000 && n <= g_.last) c.Translation4 = -1;
      return c;
    }
    const std::int32_t old = oldOf_[n];
    CellRecord c = Cell(old);
    c.OldCellNumber = old;
    for (int k = 1; k <= 9; ++k)
      if (c.NodeToCell(k) != 0) c.NodeToCell(k) = NewOf(c.NodeToCell(k));
    // Every reference: the earliest tag from where the last one ended, and
    // the digits after it.
    for (CellText* text : {&c.WeightsMiscVar04, &c.Translation7, &c.Translation8, &c.Translation10, &c.Translation11}) {
      const std::string was = text->Str();
      std::string now;
      size_t at = 0;
      for (;;) {
        size_t tag = std::string::npos, length = 0;
        for (const std::string_view t : kTags) {
          const size_t found = was.find(t, at);
          if (found < tag) tag = found, length = t.size();
        }
        if (tag == std::string::npos) break;
        size_t end = tag + length;
        while (end < was.size() && std::isdigit(static_cast<unsigned char>(was[end]))) ++end;
        now += was.substr(at, tag + length - at);
        const std::string digits = was.substr(tag + length, end - tag - length);
        const std::int32_t cell = digits.empty() ? 0 : std::stoi(digits);
        now += cell >= 1 && cell <= g_.last && NewOf(cell) != cell ? std::to_string(NewOf(cell)) : digits;
        at = end;
      }
      *text = now + was.substr(at);
    }
    if (n > 2000) {
      const std::string name = c.WeightsFile;
      if (name.find(std::to_string(old)) != std::string::npos)
        c.WeightsFile = name.find("nnt") != std::string::npos ? Target(n) : name + "x";
    }
    return c;
  }

  // The training files after the sort, from the files before it.
  std::map<std::string, std::string> Files(std::map<std::string, std::string> files) const {
    struct Move {
      std::string source, aside, target;
      bool away;
    };
    std::vector<Move> moves;
    for (std::int32_t n = 2001; n <= newLast_; ++n) {
      const std::int32_t old = oldOf_[n];
      const std::string name = Cell(old).WeightsFile;
      if (name.find(std::to_string(old)) == std::string::npos) continue;
      const bool trained = name.find("nnt") != std::string::npos;
      const std::string file = name[0] == '/' ? name : weights_ + name;
      if (trained && file == Target(n)) continue;
      if (files.count(file) != 0) {
        moves.push_back({file, file + "x", trained ? Target(n) : "", false});
      } else if (trained) {
        moves.push_back({Target(n), "", Target(n) + ".old", true});
      }
    }
    for (const Move& m : moves) {
      if (m.away || files.count(m.source) == 0) continue;
      files[m.aside] = files[m.source];
      files.erase(m.source);
    }
    std::set<std::string> taken;
    for (const Move& m : moves) {
      if (m.away) {
        taken.insert(m.source);
        if (files.count(m.source) != 0) files[m.target] = files[m.source], files.erase(m.source);
      } else if (!m.target.empty()) {
        taken.insert(m.target);
        if (files.count(m.aside) != 0) files[m.target] = files[m.aside], files.erase(m.aside);
      }
    }
    for (const Move& m : moves) {
      const std::string& now = m.target.empty() ? m.aside : m.target;
      if (m.away || taken.count(m.source) != 0 || files.count(m.source) != 0 ||
          files.count(now) == 0)
        continue;
      files[m.source] = files[now];
    }
    return files;
  }

  std::int32_t NewLast() const { return newLast_; }

 private:
  std::int32_t NewOf(std::int32_t old) const { return old >= 1 && old <= g_.last ? newOf_[old] : 0; }
  std::string Target(std::int32_t n) const { return weights_ + std::to_string(n) + ".nnt"; }

  int fd_;
  Generated g_;
  std::string weights_;
  std::vector<std::int32_t> newOf_, oldOf_, zoneEnd_;
  std::int32_t newLast_ = 0;
};

void SortAndCompare(unsigned seed, std::int32_t last) {
  TestMind t;
  const Generated g = Generate(t, seed, last);
  const std::string weights = common::StartPath(t.folder.path, "weights/");
  const std::vector<std::string> folders = {weights, common::StartPath(t.folder.path, "nets/")};
  const std::map<std::string, std::string> before = FilesOf(folders);
  std::filesystem::copy_file(t.Path("data/BrainDatabase.dat"), t.Path("original.dat"));
  const Reference reference(t.Path("original.dat"), g, weights);

  ASSERT_TRUE(OpenBrainDatabase(t.ai));
  t.ai.log.DebugMode = 2;
  SortBrain(t.ai, "Keyword");
  CloseBrainDatabase(t.ai);
  for (const std::string& line : t.mem.debug.lines) EXPECT_EQ(line.find("SB:  ERR:"), std::string::npos) << line;

  const int fd = ::open(t.Path("data/BrainDatabase.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  unsigned char sorted[cellfmt::kRecordSize], expected[cellfmt::kRecordSize];
  std::int32_t records = 0;
  while (::pread(fd, sorted, sizeof sorted, static_cast<off_t>(records) * sizeof sorted) == sizeof sorted) {
    ++records;
    EncodeCell(reference.Sorted(records), expected);
    if (std::memcmp(sorted, expected, sizeof sorted) != 0) {
      CellRecord got;
      DecodeCell(sorted, got);
      ADD_FAILURE() << "record " << records << " holds " << got.Translation6.Str() << " (old "
                    << got.OldCellNumber << "), the reference " << reference.Sorted(records).Translation6.Str();
      break;
    }
  }
  ::close(fd);
  EXPECT_EQ(records, g.records);
  EXPECT_LT(reference.NewLast(), g.last) << "the brain dropped no cell";

  const std::map<std::string, std::string> after = FilesOf(folders), expectedFiles = reference.Files(before);
  for (const auto& [path, bytes] : expectedFiles) {
    const auto found = after.find(path);
    if (found == after.end()) {
      ADD_FAILURE() << path << " is missing";
    } else {
      EXPECT_EQ(found->second, bytes) << path;
    }
  }
  for (const auto& [path, bytes] : after) EXPECT_EQ(expectedFiles.count(path), 1u) << path << " should not be there";
  EXPECT_NE(before, after) << "no file moved";
}

TEST(SortEquivalence, DatabaseAndTrainingFilesAreThoseOfThePlainOrdering) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SortAndCompare(seed, 2000 + 1500 + 500 * static_cast<std::int32_t>(seed));
  }
}

TEST(SortEquivalence, TheLargestBrain) {
  const char* large = std::getenv("MINDCORE_TEST_LARGE");
  if (large == nullptr || std::string(large) != "1") GTEST_SKIP() << "set MINDCORE_TEST_LARGE=1 to run";
  SortAndCompare(7, 400000);
}

}  // namespace
