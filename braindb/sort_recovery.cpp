// A sort stopped half way (killed, or its moves failed), finished or undone
// from its journal: at the next start, before the next sort, and again
// every ten seconds in the same run while the moves can't be made.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/cell_record.h"
#include "braindb/internal.h"
#include "braindb/sort_internal.h"
#include "braindb/training_moves.h"
#include "common/common.h"
#include "common/regular_file.h"
#include "log/log.h"
#include "platform/whole_file.h"

using namespace braindb;
using namespace braindb::sorting;

namespace {

// The longest journal read: far more than the moves of the largest database.
constexpr std::uint64_t kLongestJournal = std::uint64_t{1} << 30;
// How often moves that failed are tried again, in ms.
constexpr std::int64_t kTrainingMovesRetryMs = 10000;

// Where a stopped sort got to, told by the file under the database's name.
enum class SortReached { kBeforeSwitch, kSwitched, kUnknown };

// A journal names the database its sort began with and the sorted one: the
// file under the database's name is one of them, or neither (another
// database put in its place since). A copy of either (the start folder
// copied, or a copy put in the database's place) is known by its content; a
// file written since the sort (in the run whose moves failed) by its
// identity, which in a copied folder (`copied`) is the other folder's, and
// which a copy may get from a file removed since. A journal of an older
// sort names neither: the sorted database still beside the database means
// the sort did not put it in place; without it, only a database whose
// record 1 reads as sorted counts as the sorted one.
SortReached WhereTheSortGot(Mind& ai, const TrainingMoves& moves, bool copied) {
  const std::string database = StartFile(ai, kDatabaseName);
  if (moves.database.Known() || moves.sorted.Known()) {
    // Marks alike (a sort that changed neither record 1 nor the size) tell
    // nothing.
    if (moves.databaseMark.Known() && moves.databaseMark != moves.sortedMark) {
      const ContentMark mark = MarkOf(database, cellfmt::kRecordSize);
      if (mark == moves.sortedMark) return SortReached::kSwitched;
      if (mark == moves.databaseMark) return SortReached::kBeforeSwitch;
    }
    const FileIdentity now = copied ? FileIdentity{} : IdentityOf(database);
    if (now.Known() && now == moves.sorted) return SortReached::kSwitched;
    if (now.Known() && now == moves.database) return SortReached::kBeforeSwitch;
    return SortReached::kUnknown;
  }
  if (common::FileExists(StartFile(ai, kSortedName))) return SortReached::kBeforeSwitch;
  unsigned char head[cellfmt::kRecordSize];
  const int fd = common::OpenRegularFile(database);
  const bool read = fd >= 0 && ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
  if (fd >= 0) ::close(fd);
  CellRecord header;
  if (read) DecodeCell(head, header);
  return read && header.Node01ToNode != 0 && header.Node01ToNode == header.Node01ToCell ? SortReached::kSwitched
                                                                                        : SortReached::kUnknown;
}

// In a copy of the start folder the journal's identities are the other
// folder's: which steps were made is told by the names that hold a file, and
// the journal is written anew with the identities of this folder's files, so
// that a step that fails now is tried again as in any folder. False when the
// names tell nothing sure (the user is told), or when the journal can't be
// written (tried again).
bool TakeOverCopiedJournal(Mind& ai, const WeightsFolder& folder, TrainingMoves& moves, SortReached reached,
                           bool& told) {
  told = !IdentifyByNames(moves, folder, reached == SortReached::kSwitched);
  if (told) {
    ShowMessage(ai,
                "A sort was stopped half way in the folder this one was copied from, and which of its training files "
                "it moved can't be told here: they are left as they are, and none is read until they are with "
                "their cells. Start the Ai once in the folder this one was copied from, then copy it again",
                "Stop");
    return false;
  }
  const FileIdentity database = IdentityOf(StartFile(ai, kDatabaseName));
  moves.folder = IdentityOf(StartFile(ai, "weights\\"));
  moves.database = reached == SortReached::kBeforeSwitch ? database : FileIdentity{};
  moves.sorted = reached == SortReached::kSwitched ? database : IdentityOf(StartFile(ai, kSortedName));
  if (plat::ReplaceFileWith(ai.os.files, StartFile(ai, kJournalName), moves.Journal())) return true;
  Scrole(ai, "SB:  ERR:   can't write the training file journal " + StartFile(ai, kJournalName));
  return false;
}

}  // namespace

bool FinishInterruptedSort(Mind& ai) {
  const std::string journal = StartFile(ai, kJournalName);
  const std::string sorted = StartFile(ai, kSortedName);
  // A journal that can't be read, or a database that is neither of its
  // sort's, waits for the user: trying again changes nothing.
  bool reachedKnown = true;
  if (common::FileExists(journal)) {
    std::string text;
    TrainingMoves moves;
    WeightsFolder folder(ai.os.files, StartFile(ai, "weights\\"));
    const bool read = common::ReadBoundedFile(journal, text, kLongestJournal) == common::FileRefusal::kNone &&
                      ReadJournal(text, false, moves);
    const bool copied = read && moves.folder.Known() && IdentityOf(StartFile(ai, "weights\\")) != moves.folder;
    const SortReached reached = read ? WhereTheSortGot(ai, moves, copied) : SortReached::kUnknown;
    reachedKnown = read && reached != SortReached::kUnknown;
    bool told = false;
    if (!read || !ReadJournal(text, reached == SortReached::kSwitched, moves)) {
      reachedKnown = false;
      Scrole(ai, "SB:  ERR:   can't read the training file journal " + journal);
    } else if (reached == SortReached::kUnknown) {
      // Moving the files either way could hand cells each other's pairs, and
      // so would leaving them as they are: the journal stays.
      ShowMessage(ai,
                  "A sort was stopped half way, and BrainDatabase.dat is neither the database it sorted nor the "
                  "sorted one: its training files are left as they are, and none is read until they are with "
                  "their cells. Put back the database the sort began with, or the sorted one, and start the Ai "
                  "again",
                  "Stop");
    } else if (copied && !TakeOverCopiedJournal(ai, folder, moves, reached, told)) {
      reachedKnown = !told;
    } else if (reached == SortReached::kBeforeSwitch) {
      if (UndoTrainingMoves(ai, folder, moves)) {
        Scrole(ai, "SB:  MSG:   a sort was stopped before it was done, the database is as it was before it");
      } else {
        Scrole(ai, "SB:  ERR:   a sort was stopped before it was done, and the training files it moved can't be "
                   "moved back yet: no training file is read until they are");
      }
    } else {
      std::vector<std::string> failed;
      const bool renamed = folder.Rename(moves.renames, false, failed);
      LogFailures(ai, failed);
      FinishTrainingMoves(ai, folder, moves, renamed);
      Scrole(ai, "SB:  MSG:   the training files of a stopped sort were moved to their cells");
    }
  }
  const bool settled = !common::FileExists(journal);
  NoteTrainingMoves(ai, settled        ? TrainingMovesState::kNone
                        : reachedKnown ? TrainingMovesState::kRetry
                                       : TrainingMovesState::kWaitingForTheUser);
  if (settled && ai.os.files.Unlink(sorted) == 0)
    Scrole(ai, "SB:  MSG:   data/SBBrainDatabase.dat was left half made when the Ai was stopped, it was removed");
  SeparateFirstSortCopy(ai);
  return settled;
}

bool TrainingFilesSettled(Mind& ai) {
  if (!common::FileExists(StartFile(ai, kJournalName))) return true;
  Hold hold(ai);
  return FinishInterruptedSort(ai);
}

bool TrainingFilesReadable(const Mind& ai) {
  return ai.bd.TrainingMovesPending == static_cast<std::uint8_t>(TrainingMovesState::kNone);
}

void RetryTrainingMoves(Mind& ai) {
  BrainDb& bd = ai.bd;
  if (bd.TrainingMovesPending != static_cast<std::uint8_t>(TrainingMovesState::kRetry) ||
      ai.os.clock.Ticks() - bd.TrainingMovesTriedAt < kTrainingMovesRetryMs)
    return;
  if (TrainingFilesSettled(ai)) {
    NoteTrainingMoves(ai, TrainingMovesState::kNone);
    Scrole(ai, "SB:  MSG:   the training files of the stopped sort are with their cells again");
  }
}
