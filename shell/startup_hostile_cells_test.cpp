// The start-up on a Brain Database whose system cells 2 to 2000 hold random
// bytes or numbers out of every range (and cell 933 a User Window of
// 100000 x 100000): each start, in a child of its own under a memory cap and
// a time limit, ends its start-up.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "shell/shell.h"
#include "testing/test_mind.h"
#include "testing/test_names.h"

namespace {

constexpr std::uint64_t kMemoryRoom = std::uint64_t{1} << 30;
// A start still running after this long is taken for hung.
constexpr unsigned kStartSeconds = 240;
constexpr std::int32_t kLastSystemCell = 2000;

// Runs `body` in a child under the memory cap and the time limit; "" when it
// ended with 0, else what went wrong.
std::string InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return "could not fork";
  if (pid == 0) RunCappedChild(kMemoryRoom, kStartSeconds, body);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return "lost the child";
  return CappedChildOutcome(status);
}

// A start of the Ai in the folder; 0 when its start-up ended with the main
// window up.
int Start(const std::string& folder) {
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder);
  StartUp(ai, {});
  return mem.ui.WindowExists(ai.shell.AiWin) ? 0 : 5;
}

// Changes every system cell of the database file through `change` (the
// record's bytes and its number).
void ChangeSystemCells(const std::string& database, const std::function<void(unsigned char*, std::int32_t)>& change) {
  std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(file.is_open());
  std::vector<unsigned char> record(cellfmt::kRecordSize);
  for (std::int32_t n = 2; n <= kLastSystemCell; ++n) {
    const std::streamoff at = static_cast<std::streamoff>(n - 1) * cellfmt::kRecordSize;
    file.seekg(at);
    file.read(reinterpret_cast<char*>(record.data()), cellfmt::kRecordSize);
    ASSERT_TRUE(file.good()) << n;
    change(record.data(), n);
    file.seekp(at);
    file.write(reinterpret_cast<const char*>(record.data()), cellfmt::kRecordSize);
  }
  file.flush();
  ASSERT_TRUE(file.good());
}

// Every number field an extreme and every text field its digits.
void Extremes(unsigned char* bytes, std::int32_t value) {
  CellRecord c;
  DecodeCell(bytes, c);
  for (int k = 1; k <= 9; ++k) {
    c.NodeToCell(k) = value;
    c.NodeToNode(k) = value;
  }
  for (int k = 1; k <= 4; ++k) c.NumberField(k) = value;
  for (int k = 5; k <= 12; ++k) c.TextField(k) = std::to_string(value);
  for (CellText* t : {&c.InputCode, &c.OutputCode, &c.WeightsFile, &c.WeightsMiscVar01, &c.WeightsMiscVar02,
                      &c.WeightsMiscVar03})
    *t = std::to_string(value);
  EncodeCell(c, bytes);
}

// Cell 933's window of 100000 x 100000.
void HugeUserWindow(unsigned char* bytes) {
  CellRecord c;
  DecodeCell(bytes, c);
  c.Translation3 = 100000;
  c.Translation4 = 100000;
  EncodeCell(c, bytes);
}

struct HostileCase {
  std::string label;
  std::function<void(unsigned char*, std::int32_t)> change;
};

std::vector<HostileCase> HostileCases() {
  std::vector<HostileCase> cases;
  for (const unsigned seed : {1u, 2u, 3u}) {
    cases.push_back({"random bytes, seed " + std::to_string(seed), [seed](unsigned char* bytes, std::int32_t n) {
                       std::mt19937 random(seed * 100000u + static_cast<unsigned>(n));
                       for (int i = 0; i < cellfmt::kRecordSize; ++i) bytes[i] = static_cast<unsigned char>(random());
                       if (n == 933) HugeUserWindow(bytes);
                     }});
  }
  for (const std::int32_t value : {INT_MIN, INT_MAX, -1, 100000}) {
    cases.push_back({"numbers " + std::to_string(value), [value](unsigned char* bytes, std::int32_t n) {
                       Extremes(bytes, value);
                       if (n == 933) HugeUserWindow(bytes);
                     }});
  }
  return cases;
}

// One test per case: each makes a database and starts twice.
class StartUpOnHostileCells : public ::testing::TestWithParam<size_t> {};

TEST_P(StartUpOnHostileCells, EveryStartEndsItsStartUp) {
  const HostileCase c = HostileCases().at(GetParam());
  TempFolder folder(DataFolders());
  // The first start makes the database with its system cells.
  ASSERT_EQ(InChild([&] { return Start(folder.path); }), "") << "the first start";
  ChangeSystemCells(folder.Path("data/BrainDatabase.dat"), c.change);
  EXPECT_EQ(InChild([&] { return Start(folder.path); }), "") << c.label;
}

INSTANTIATE_TEST_SUITE_P(Cells, StartUpOnHostileCells, ::testing::Range(size_t{0}, HostileCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return testkit::TestName(HostileCases()[info.param].label);
                         });

}  // namespace
