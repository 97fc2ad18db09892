// Tools on the training files of the cells: a pair added from a cell's own
// codes, and the clean-up of training files too small to be in use.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"

using namespace cells;

namespace {

// A pair: nine input digits, a colon and nine output digits.
constexpr size_t kPairLength = 19;
// A training file below this size holds too little to be in use.
constexpr std::uintmax_t kSmallFile = 63;
// The file list shares the big word list's room.
constexpr size_t kListMax = 1000000;
constexpr const char* kMovesPending =
    "K:   RUTF:  the training files of a stopped sort are not with their cells yet, no training file is deleted";

// The training file with the pair once and every other pair line as it
// stands; a line that is no pair is dropped. False when the old file can't
// be read or the new one can't be written whole (the old file then stays).
bool AddPair(Mind& ai, const std::string& path, const std::string& pair) {
  std::vector<std::string> lines;
  if (common::FileExists(path) && !common::ReadLines(path, lines)) return false;
  if (!common::FileExists(path)) common::MakeFolder(WeightsPath(ai, ""));
  bool present = false;
  std::string text;
  for (const std::string& line : lines) {
    if (line.size() != kPairLength) continue;
    if (line == pair) present = true;
    text += line + "\r\n";
  }
  if (!present) text += pair + "\r\n";
  return WriteTrainingFile(ai, path, text);
}

// The names of the training files in the weights folder, in name order.
std::vector<std::string> TrainingFileNames(Mind& ai) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(WeightsPath(ai, ""), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".nnt") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The size of a file that opens for reading, -1 for one that does not.
std::intmax_t ReadableSize(const std::string& path) {
  if (!CanReadFile(path)) return -1;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<std::intmax_t>(size);
}

}  // namespace

void NNTrainInputF7(Mind& ai, std::int32_t cell) {
  plat::Hold hold(ai.BDHold);
  if (!ReadCellOrBlank(ai, cell)) return;
  const CellRecord& r = Buffer(ai);
  const bool train = r.Translation3 == 1;
  const std::string name = common::BareNum(cell) + ".nnt";
  if (r.InputCode.Length() == 9 && r.Translation7.Length() == 9) {
    const std::string path = WeightsPath(ai, name);
    const std::string pair = r.InputCode.Str() + ":" + r.Translation7.Str();
    if (!AddPair(ai, path, pair)) {
      ai.log.LogText[3] = "file write error: NNTrainInputF7";
      if (Tracing(ai)) Trace(ai, "NNTrainInputF7...training file not written: " + path);
    }
  }
  ai.cells.NNTrainFile = name;
  if (train) NNTrain(ai);
}

void RemoveUnusedTFile(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  // While a sort's moves of the training files are pending, a file under a
  // cell's name may be another cell's: none is deleted until they are done.
  if (!TrainingFilesSettled(ai)) {
    Scrole(ai, kMovesPending);
    return;
  }
  std::string& list = ai.kw.BigVarTwo;
  list = " ";
  for (const std::string& name : TrainingFileNames(ai)) {
    if (name.size() + list.size() >= kListMax) break;
    list += name + " ";
  }
  list += " ";
  const std::string listFile = common::StartPath(ai.StartFolder, "data\\nntFiles.txt");
  plat::FileReplacer out(ai.os.files);
  if (!(out.Begin(listFile) && out.Write(list + "\r\n") && out.Commit()) && Tracing(ai))
    Trace(ai, "RemoveUnusedTFile...problem opening:" + listFile);

  std::int32_t count = 0;
  bool settled = true;
  for (std::int32_t c = 2001; settled && c <= ai.bd.BDLastEntry; ++c) {
    // Cells with a feeling tag keep their file whatever its size.
    const bool keep = !ReadCellOrBlank(ai, c) || common::Contains(Buffer(ai).WeightsMiscVar02.View(), "<f:");
    if (!keep && common::Contains(list, " " + common::BareNum(c))) {
      const std::string file = WeightsPath(ai, common::BareNum(c) + ".nnt");
      const std::intmax_t size = ReadableSize(file);
      if (size < 0) {
        if (Tracing(ai)) Trace(ai, "RemoveUnusedTFile...problem opening:" + file);
      } else if (size < static_cast<std::intmax_t>(kSmallFile)) {
        // The window messages let run below may have started a sort.
        settled = TrainingFilesSettled(ai);
        if (!settled) {
          Scrole(ai, kMovesPending);
        } else if (ai.os.files.Unlink(file) == 0) {
          ++count;
        } else {
          Scrole(ai, "K:   RUTF:  can't delete " + file);
        }
        if (settled && Tracing(ai)) Trace(ai, "RemoveUnusedTFile:" + file + ", length:" + common::NumText(size));
      } else if (Tracing(ai)) {
        Trace(ai, "RemoveUnusedTFile...NOT deleated:" + file + ", length:" + common::NumText(size));
      }
    }
    LetMessagesRun(ai);
  }
  Scrole(ai, "K:   RUTF:  number of deleated training files:" + common::NumText(count));
  if (Tracing(ai)) Trace(ai, "deleated files:" + common::NumText(count));
  list.clear();
  BigVarTwoSetUp(ai);
}
