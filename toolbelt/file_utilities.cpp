// Line-by-line file tools: copying a text file with every line wrapped, and
// shuffling a list file into a new file plus a file of names.
#include <time.h>

#include <algorithm>

#include "common/common.h"
#include "toolbelt/library.h"

namespace toolbelt {
namespace {

// Lines of 240 characters and more, prefix and suffix included, do not fit
// the callers' texts.
constexpr size_t kWrappedLineLimit = 240;

std::string FilePath(const Library& lib, const std::string& name) {
  return common::StartPath(lib.StartFolder, name);
}

// Reads one line as the library keeps it, cut to 255 characters. At the end
// of the file the line is empty, so an empty file reads as one empty line.
void ReadLine(common::TextFile& file, std::string& line) {
  file.ReadLine(line);
  if (line.size() > common::kTextMax) line.resize(common::kTextMax);
}

// Half the milliseconds since the machine started.
std::uint32_t BootSeed() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms / 2);
}

// A folder separator: "\\" in the lists' own paths, "/" in the paths of this
// system, so a Linux playlist gives song names too.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The name in a path: the last folder part before the first full stop of
// the path, without digits, "-" and "_", each "_" turned into a blank.
std::string NameFromPath(const std::string& path) {
  std::string name;
  for (char c : path) {
    if (IsSeparator(c)) {
      name.clear();
      continue;
    }
    if (c == '.') break;
    if ((c >= '0' && c <= '9') || c == '-') continue;
    if (c == '_') {
      name += ' ';
      continue;
    }
    name += c;
  }
  return name;
}

}  // namespace

std::uint32_t NextRandom(Library& lib) {
  if (!lib.RandomSeeded) {
    lib.RandomSeed = BootSeed();
    lib.RandomSeeded = true;
  }
  lib.RandomSeed = lib.RandomSeed * 214013u + 2531011u;
  return lib.RandomSeed >> 16;
}

std::int32_t FileCopyAdd(Library& lib, const std::string& source, const std::string& target,
                         const std::string& prefix, const std::string& suffix, std::int32_t append) {
  common::TextFile in(FilePath(lib, source), "r");
  if (!in.IsOpen()) return -1;
  common::TextFile out(FilePath(lib, target), append == 1 ? "a" : "w");
  if (!out.IsOpen()) return -1;
  std::string line;
  do {
    ReadLine(in, line);
    // A line too long to wrap is left out without notice.
    if (line.size() + prefix.size() + suffix.size() >= kWrappedLineLimit) continue;
    out.WriteLine(prefix + line + suffix);
  } while (!in.AtEnd());
  // A copy whose writes or close failed did not reach the disk: the caller
  // reports it.
  return out.Close() ? 0 : -1;
}

std::string FileShuffler(Library& lib, const std::string& listFile, const std::string& prefix,
                         const std::string& suffix) {
  const std::string cantOpen = "FileShuffler cant open file";
  const std::string path = FilePath(lib, listFile);
  std::string status = "FileShuffle ";
  long long count = 0;
  {
    common::TextFile in(path, "r");
    if (!in.IsOpen()) return cantOpen;
    std::string line;
    do {
      in.ReadLine(line);
      ++count;
    } while (!in.AtEnd());
  }
  status += "number of lines:" + common::NumText(count);
  int n = static_cast<int>(std::min<long long>(count, kShuffleSlots));
  auto& slot = lib.ShuffleSlots;
  for (int k = 1; k <= n; ++k) slot[k].clear();

  long long random = 0, insertion = 0;
  common::TextFile in(path, "r");
  if (in.IsOpen()) {
    std::string line;
    do {
      ReadLine(in, line);
      if (common::Trim(line).empty()) continue;
      bool placed = false;
      for (int draw = 0; draw < 4 && !placed; ++draw) {
        int k = 1 + static_cast<int>(NextRandom(lib) % static_cast<std::uint32_t>(n));
        if (!slot[k].empty()) continue;
        slot[k] = line;
        ++random;
        placed = true;
      }
      for (int k = n; k >= 1 && !placed; --k) {
        if (!slot[k].empty()) continue;
        slot[k] = line;
        ++insertion;
        placed = true;
      }
      // Once every slot holds a line the rest would be dropped: it is not
      // read (looking for a free slot for each made a long list take
      // minutes).
    } while (random + insertion < n && !in.AtEnd());
    in.Close();
    // Lines beyond the slots are dropped: random + insertion tells how many
    // were placed.
    status += ", random:" + common::NumText(random) + ", insertion:" + common::NumText(insertion);
  } else {
    status = cantOpen;
    n = 0;
  }

  common::TextFile shuffled(path + "x", "w");
  if (!shuffled.IsOpen()) {
    status = cantOpen;
    n = 0;
  }
  for (int k = 1; k <= n; ++k) {
    if (!common::Trim(slot[k]).empty()) shuffled.WriteLine(slot[k]);
  }
  // A list that did not reach the disk whole is a list that could not be made.
  if (shuffled.IsOpen() && !shuffled.Close()) status = cantOpen;

  common::TextFile names(path + "z", "w");
  if (!names.IsOpen()) {
    status = cantOpen;
    n = 0;
  }
  for (int k = 1; k <= n; ++k) {
    std::string t = common::Trim(slot[k]);
    if (t.empty() || !common::Contains(t, ".") || std::none_of(t.begin(), t.end(), IsSeparator)) continue;
    std::string name = NameFromPath(t);
    if (!name.empty()) names.WriteLine(prefix + common::Trim(name) + suffix);
  }
  if (names.IsOpen() && !names.Close()) status = cantOpen;
  return status;
}

}  // namespace toolbelt
