// The training-file work of a sort: the moves planned from the plan and
// journalled, the renames and the copies back made on a thread of their own
// beside the writing of the sorted file; then finished once the sorted
// database is in place, or undone.
#include <charconv>
#include <string_view>
#include <system_error>

#include "braindb/braindb.h"
#include "braindb/cell_record.h"
#include "braindb/internal.h"
#include "braindb/sort_internal.h"
#include "braindb/training_moves.h"
#include "common/common.h"
#include "log/log.h"
#include "platform/whole_file.h"

using namespace braindb;

namespace braindb::sorting {

namespace {

// The file a training-file name stands for: a full path as it is, any other
// name in the folder "weights".
std::string TrainingPath(const Mind& ai, const std::string& weights, std::string_view name) {
  if (name.find_first_of("/\\:") == std::string_view::npos) return weights + std::string(name);
  const bool full = name.find(':') != std::string_view::npos || name[0] == '/' || name[0] == '\\';
  return StartFile(ai, full ? std::string(name) : "weights\\" + std::string(name));
}

// The decimal digits of a cell number.
struct Digits {
  char text[12];
  size_t size;
  explicit Digits(std::int32_t n) : size(static_cast<size_t>(std::to_chars(text, text + sizeof text, n).ptr - text)) {}
  std::string_view View() const { return {text, size}; }
};

}  // namespace

bool FollowsCell(std::string_view name, std::int32_t old) {
  return name.find(Digits(old).View()) != std::string_view::npos;
}

bool Trained(std::string_view name) { return name.find("nnt") != std::string_view::npos; }

std::string TargetName(std::int32_t n) { return std::string(Digits(n).View()) + ".nnt"; }

namespace {

// Every training-file move of the sort. A cell that has no file under its
// name claims the name it will have, so that no other cell's old file is
// kept there.
TrainingMoves PlanTrainingFiles(const Mind& ai, const SortPlan& plan, const WeightsFolder& folder,
                                const std::string& weights, std::vector<std::string>& said) {
  const CellStore& store = ai.bd.BrainDatabaseFile;
  TrainingMovePlanner planner(folder);
  for (std::int32_t n = kLastFixedCell + 1; n <= plan.newLast; ++n) {
    const std::int32_t old = plan.oldOf[n];
    if (old > store.RecordCount()) continue;
    const std::string_view name = CellTextOf(store.RecordBytes(old), cellfmt::kWeightsFileOffset);
    if (!FollowsCell(name, old)) continue;
    const bool trained = Trained(name);
    const std::string target = TargetName(n);
    // The name of the file in the folder's terms: a plain name is its own.
    const std::string file = name.find_first_of("/\\:") == std::string_view::npos
                                 ? std::string(name)
                                 : folder.NameOf(TrainingPath(ai, weights, name));
    if (trained && file == target) continue;
    if (folder.Has(file)) {
      if (!planner.Move(file, trained ? target : file + "x", trained))
        said.push_back("can't copy training file " + folder.PathOf(file));
    } else if (trained) {
      planner.Claim(target);
    }
  }
  return planner.Finish();
}

}  // namespace

TrainingFileWork::TrainingFileWork(const Mind& ai, const SortPlan& plan, const TrainingMoves& named)
    : weights_(StartFile(ai, "weights\\")), journal_(StartFile(ai, kJournalName)), named_(named) {
  journalled_ = journalledSet_.get_future();
  try {
    thread_ = std::thread([this, &ai, &plan] { Work(ai, plan); });
  } catch (const std::system_error&) {
    Work(ai, plan);
  }
}

bool TrainingFileWork::Journalled() {
  if (journalled_.valid()) journalledOk_ = journalled_.get();
  return journalledOk_;
}

bool TrainingFileWork::Join() {
  if (thread_.joinable()) thread_.join();
  return renamed_;
}

void TrainingFileWork::Work(const Mind& ai, const SortPlan& plan) {
  folder_ = std::make_unique<WeightsFolder>(ai.os.files, weights_);
  moves_ = PlanTrainingFiles(ai, plan, *folder_, weights_, said_);
  moves_.database = named_.database;
  moves_.sorted = named_.sorted;
  moves_.databaseMark = named_.databaseMark;
  moves_.sortedMark = named_.sortedMark;
  moves_.folder = named_.folder;
  const bool ok = moves_.Empty() || plat::ReplaceFileWith(ai.os.files, journal_, moves_.Journal());
  journalledSet_.set_value(ok);
  renamed_ = ok && folder_->Rename(moves_.renames, false, said_);
  // The copies back go to the disk here too, beside the writing, not at
  // the sort's end.
  if (renamed_) folder_->PrepareCopies(moves_);
}

void LogFailures(Mind& ai, const std::vector<std::string>& failed) {
  for (const std::string& line : failed) Scrole(ai, "SB:  ERR:   " + line);
}

bool RemoveJournal(Mind& ai) {
  return plat::RemoveDurably(ai.os.files, StartFile(ai, kJournalName));
}

void FinishTrainingMoves(Mind& ai, WeightsFolder& folder, const TrainingMoves& moves, bool renamed) {
  std::vector<std::string> failed;
  const bool done = folder.Finish(moves, failed) && renamed;
  LogFailures(ai, failed);
  if (done && folder.Sync()) RemoveJournal(ai);
}

bool UndoTrainingMoves(Mind& ai, WeightsFolder& folder, const TrainingMoves& moves) {
  std::vector<std::string> failed;
  const bool undone = folder.Rename(moves.renames, true, failed);
  folder.DropCopies(moves);
  LogFailures(ai, failed);
  if (undone && folder.Sync()) RemoveJournal(ai);
  return !common::FileExists(StartFile(ai, kJournalName));
}

void NoteTrainingMoves(Mind& ai, TrainingMovesState state) {
  ai.bd.TrainingMovesPending = static_cast<std::uint8_t>(state);
  ai.bd.TrainingMovesTriedAt = ai.os.clock.Ticks();
}

}  // namespace braindb::sorting
