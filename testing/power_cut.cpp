/*
 * Runs an operation on a copy of a brain in a forked child and tells from the exit code whether
 * the power cut came, the operation ended or the start failed. Calls counts the operation's file
 * calls in an uncut run, and CutAt repeats it with a cut at one of them. The work folder is
 * refilled before each run and keeps what the child left, for the caller to open afterwards.
 */
#include "testing/power_cut.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "braindb/braindb.h"
#include "common/common.h"
#include "platform/memory/memory.h"

namespace {
constexpr int kCut = 0, kEnded = 1, kNoStart = 2;
}  // namespace

std::map<std::string, std::string> WordCellsWithPairs(Mind& ai) {
  std::map<std::string, std::string> cells;
  // Cell 1 holds the number of the last cell; when it can't be read, the map comes back empty.
  if (!ReadCell(ai, 1)) return cells;
  const std::int32_t last = ai.bd.NNExpandedFields.Node01ToCell;
  for (std::int32_t n = 2000; n <= last; ++n) {
    ReadCell(ai, n);
    const CellRecord& cell = ai.bd.NNExpandedFields;
    if (cell.Translation6.Str().empty() || cell.Translation4 == -1) continue;
    const std::string name = cell.WeightsFile.Str();
    std::string pairs;
    // A bare file name is looked up under "weights/", one with a slash is used as it stands.
    if (!name.empty())
      common::ReadFileBytes(name.find('/') == std::string::npos ? common::StartPath(ai.StartFolder, "weights/" + name) : name, pairs);
    // The word is the key, so of two cells with the same word the later one stays.
    cells[cell.Translation6.Str()] = std::to_string(n) + "|" + std::to_string(cell.Translation4) + "|" + pairs;
  }
  return cells;
}

bool PowerCutSweep::FreshCopy() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(work_.Dir(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  std::filesystem::copy(pristine_, work_.Dir(), std::filesystem::copy_options::recursive, ec);
  std::filesystem::create_directory(work_.path + "vault", ec);
  return !ec;
}

int PowerCutSweep::InChild(long call, size_t keptNames, const plat::PagesKept& pagesKept, const Operation& operation,
                           long& calls) {
  calls = 0;
  if (!FreshCopy()) return kNoStart;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return kNoStart;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    plat::MemoryPlatform mem;
    Mind ai(mem.platform(), work_.path);
    if (!StartBrainDatabase(ai)) ::_exit(kNoStart);
    // Watching starts after the brain is open, just before the operation.
    mem.files.Watch({work_.path + "data", work_.path + "weights"}, work_.path + "vault");
    // The power goes: nothing after it reaches the disk.
    if (call > 0) mem.files.CutPowerAt(call, keptNames, [] { ::_exit(kCut); }, pagesKept);
    operation(ai);
    const long made = mem.files.Calls();
    (void)!::write(pipeFds[1], &made, sizeof made);
    ::_exit(kEnded);
  }
  ::close(pipeFds[1]);
  // A child that was cut writes no count, so the read comes up short and calls becomes 0.
  if (pid > 0 && ::read(pipeFds[0], &calls, sizeof calls) != sizeof calls) calls = 0;
  ::close(pipeFds[0]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  // A failed fork or a child ended by a signal counts as kNoStart.
  return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : kNoStart;
}

long PowerCutSweep::Calls(const Operation& operation) {
  long calls = 0;
  return InChild(0, 0, {}, operation, calls) == kEnded ? calls : 0;
}

bool PowerCutSweep::CutAt(long call, size_t keptNames, const Operation& operation, const plat::PagesKept& pagesKept) {
  long calls = 0;
  return InChild(call, keptNames, pagesKept, operation, calls) == kCut;
}
