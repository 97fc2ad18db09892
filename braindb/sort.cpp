// Sorting and defragmenting the Brain Database.
//
// The live database file is not changed until the sorted one is whole: the
// new number of every cell is worked out in memory first, then the sorted
// database is written into "data\SBBrainDatabase.dat" in one sequential pass,
// with every node link and cell reference already renumbered, synced once and
// renamed over "data\BrainDatabase.dat". A sort that is stopped at any point
// leaves either the old database or the sorted one, each whole. The training
// files follow their cells (braindb/training_moves.h).
//
// The sort's rooms: braindb/sort_internal.h lists them; this one holds its
// walk and its commit.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>

#include "braindb/braindb.h"
#include "braindb/internal.h"
#include "braindb/sort_internal.h"
#include "braindb/training_moves.h"
#include "braineditor/braineditor.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"

using namespace braindb;
using namespace braindb::sorting;

namespace braindb::sorting {

void Progress(Mind& ai, bool startUp, int position) {
  if (startUp && ControlReady(ai, ai.senses.UserWin, 1)) ai.os.ui.SetValue(ai.senses.UserWin, 1, position);
}

}  // namespace braindb::sorting

namespace {

// Whether the sorted database may take the database's place. A cell added
// while the sort let messages run would be lost: then the database stays as
// it was, to be sorted another time; so it does when the sorted file would
// hold fewer records than the database.
bool SortedMayReplace(Mind& ai, const std::string& sorted, std::int32_t lastAtStart) {
  CellStore& store = ai.bd.BrainDatabaseFile;
  CellRecord header;
  // A file cut short from outside meanwhile is opened again by the next read,
  // which says so; the sorted cells came from the file as it was.
  if (!store.SizeHolds()) return false;
  if (!store.Read(1, header) || header.Node01ToCell != lastAtStart) {
    Scrole(ai, "SB:  MSG:   cells were added during the sort, the database is left as it was");
    return false;
  }
  struct stat st {};
  if (::stat(sorted.c_str(), &st) != 0 || st.st_size < static_cast<std::int64_t>(store.RecordCount()) * cellfmt::kRecordSize) {
    ShowMessage(ai, "The sorted database is shorter than BrainDatabase.dat, the database is left as it was", "Stop");
    return false;
  }
  return true;
}

// Renames the sorted database, open already, over the database file. The
// database is opened again when the sorted one did not take its place.
void PutSortedInPlace(Mind& ai, const std::string& sorted, const std::string& database) {
  // The rename may be made and only the sync of the folder after it fail:
  // the sorted database is in place then, and stays open.
  if (!plat::PutInPlace(ai.os.files, sorted, database) && common::FileExists(sorted)) {
    ShowMessage(ai, "Can't replace BrainDatabase.dat by the sorted database", "Stop");
    return;
  }
  if (ai.bd.SortReplacedHook) ai.bd.SortReplacedHook();
  SortedDatabaseInPlace(ai);
}

// The removal of a type, asked for when the editor shows cell 941 and its
// type is above 0; 0 for no removal.
std::int32_t RemovalChoice(Mind& ai) {
  if (ai.bd.BrainEditorCell != 941) return 0;
  std::int32_t type = 0;
  {
    Hold hold(ai);
    if (!ReadCell(ai, 941)) return 0;
    type = ai.bd.NNExpandedFields.Translation4;
  }
  if (type <= 0) return 0;
  const plat::Answer answer =
      AskUser(ai, "Are you sure you want to remove all type" + common::NumText(type) +
                              " entries? \r\nThis opperation can't be undone!",
                          "Defrag...SortBrain", plat::Buttons::YesNo);
  if (answer != plat::Answer::Yes) return 0;
  Trace(ai, "SBSpecialFiltre:" + common::NumText(type));
  NNEClearFields(ai);
  ai.bd.BrainEditorCell = 2;
  ShowCell(ai);
  ai.os.ui.PumpMessages();
  return type;
}

void FinishSort(Mind& ai, bool startUp) {
  ai.os.ui.PumpMessages();
  // A sorted database is only left when a journal needs it (see Rebuild).
  if (!common::FileExists(StartFile(ai, kJournalName))) ai.os.files.Unlink(StartFile(ai, kSortedName));
  SeparateFirstSortCopy(ai);
  StatusText(ai, "Finished");
  Progress(ai, startUp, 280);
  FindNNELastEntry(ai);
}

// What the journal names: the database file, the sorted one and the folder
// "weights" by identity, and the database and the sorted one by content as
// well, the sorted one as it will be written (its record 1, and a record for
// each cell it keeps or each record of the database, whichever are more).
TrainingMoves JournalNames(const Mind& ai, const SortPlan& plan, const CellRecord& header, const std::string& sorted) {
  const CellStore& store = ai.bd.BrainDatabaseFile;
  TrainingMoves named;
  named.database = IdentityOf(store.Path());
  named.sorted = IdentityOf(sorted);
  named.folder = IdentityOf(StartFile(ai, "weights\\"));
  named.databaseMark = MarkOf(store.Path(), cellfmt::kRecordSize);
  std::string head(cellfmt::kRecordSize, '\0');
  EncodeCell(SortedHeader(header, plan), reinterpret_cast<unsigned char*>(head.data()));
  const std::int64_t records = std::max<std::int64_t>(plan.newLast, store.RecordCount());
  named.sortedMark = MarkOf(static_cast<std::uint64_t>(records) * cellfmt::kRecordSize, head);
  return named;
}

// Builds the sorted database and puts it in place of the database file. The
// training files are renamed meanwhile, on a thread of their own, after the
// journal of their moves is on the disk: until the sorted database is in
// place the next start undoes them, after it finishes them.
void Rebuild(Mind& ai, bool startUp, std::int32_t removal, const CellRecord& header) {
  const SortPlan plan = MakePlan(ai.bd.BrainDatabaseFile, header.Node01ToCell, removal);
  // At start-up a sort that would move no cell only files the cells added
  // since the last sort, in record 1.
  if (startUp && plan.MovesNothing()) {
    if (!SeparateFirstSortCopy(ai)) return;
    ai.bd.NNExpandedFields = SortedHeader(header, plan);
    WriteCell(ai, 1);
    return;
  }
  // The sorted database exists before the journal does: the next start
  // tells by it whether the sort got as far as putting it in place.
  const std::string sortedPath = StartFile(ai, kSortedName);
  SortedFile out(ai.os.files);
  if (!out.Create(sortedPath)) {
    ShowMessage(ai, "Can't open temp database file", "Stop");
    return;
  }
  const FileIdentity began = IdentityOf(ai.bd.BrainDatabaseFile.Path());
  TrainingFileWork files(ai, plan, JournalNames(ai, plan, header, sortedPath));
  bool switched = false;
  // Why the sort stopped, said once the training files are known to be back
  // (with what that leaves) or not.
  std::string stopped;
  std::string leaves = ", the database is left as it was";
  // The renames wait for the journal, and the sorted database has time to
  // spare: it is written once the journal is on the disk.
  if (!files.Journalled()) {
    stopped = "Can't write the training file journal";
  } else if (out.Expect(std::max<std::int64_t>(plan.newLast, ai.bd.BrainDatabaseFile.RecordCount()));
             !WriteSortedCells(ai, out, plan, SortedHeader(header, plan), startUp, StartFile(ai, "weights\\"))) {
    ShowMessage(ai, "Can't write temp database file", "Stop");
  } else {
    StatusText(ai, "Organizing files and rebuilding Brain...");
    ai.os.ui.PumpMessages();
    // The old database file is held until the sorted one has its name:
    // letting go of a large file takes long on some file systems (each block
    // freed is told to the disk, a third of a second for 500 MB here), and a
    // thread of its own does it while the sort ends and after. It touches
    // nothing but its descriptor.
    const std::string database = ai.bd.BrainDatabaseFile.Path();
    const int old = ::open(database.c_str(), O_RDONLY | O_CLOEXEC);
    // The sorted database is opened (and indexed) while the renames go on;
    // it takes the database's name once every rename was made. Otherwise the
    // database is opened again, as it was.
    if (SortedMayReplace(ai, sortedPath, header.Node01ToCell)) {
      if (!OpenSortedDatabase(ai, sortedPath)) {
        ShowMessage(ai, "Can't open temp database file", "Stop");
      } else if (!files.Join()) {
        stopped = "Can't move the training files to their cells";
      } else if (IdentityOf(database) != began) {
        // Another program put a file under the database's name meanwhile:
        // it is the database now, and the sorted cells are not its.
        stopped = "BrainDatabase.dat was replaced by another program during the sort";
        leaves = ": the new file is kept and the sort undone";
      } else {
        PutSortedInPlace(ai, sortedPath, database);
      }
      switched = !common::FileExists(sortedPath);
      if (!switched && !OpenBrainDatabase(ai))
        ShowMessage(ai, "Can't open BrainDatabase.dat, restarting the Ai may solve this problem", "Stop");
    }
    if (old >= 0) {
      try {
        ai.bd.OldDatabaseClose = std::jthread([old] { ::close(old); });
      } catch (const std::system_error&) {
        ::close(old);
      }
    }
  }
  const bool renamed = files.Join();
  LogFailures(ai, files.Said());
  bool undone = true;
  if (!files.Moves().Empty()) {
    if (switched) {
      FinishTrainingMoves(ai, files.Folder(), files.Moves(), renamed);
    } else {
      undone = UndoTrainingMoves(ai, files.Folder(), files.Moves());
    }
  }
  const bool pending = common::FileExists(StartFile(ai, kJournalName));
  NoteTrainingMoves(ai, pending ? TrainingMovesState::kRetry : TrainingMovesState::kNone);
  if (!stopped.empty() && undone) ShowMessage(ai, stopped + leaves, "Stop");
  if (!undone) {
    ShowMessage(ai,
                (stopped.empty() ? std::string("The sort was stopped") : stopped) +
                    ", and the training files already moved can't be moved back to their cells yet: no training "
                    "file is read until they are, the Ai tries again soon",
                "Stop");
  }
  if (!switched) return;
  Progress(ai, startUp, 240);
  ai.os.ui.PumpMessages();
  Progress(ai, startUp, 270);
}

}  // namespace

void SortBrain(Mind& ai, const std::string& caller) {
  const bool startUp = caller == "StarUp";
  if (ai.shell.RQSlider[2] == 1) {
    StatusText(ai, "Defrag disable in settings process aborting...");
    Scrole(ai, "SB:  MSG:   Defrag is disable in settings");
    return;
  }
  StatusText(ai, "Defragmenting Brain database...");
  ai.os.ui.PumpMessages();
  const std::int32_t removal = RemovalChoice(ai);

  // No other routine reads or writes cells until the sort is done.
  Hold hold(ai);
  // The training-file moves of an earlier sort are finished or undone
  // first: a new journal would take the place of the one they need.
  if (!FinishInterruptedSort(ai)) {
    ShowMessage(ai, "Can't put the training files of an earlier sort in order, the database is left as it was",
                "Stop");
    return;
  }
  // The sort reads the file that has the database's name.
  CheckDatabaseFile(ai);
  // A database without its record 1 has nothing to sort.
  if (ReadCell(ai, 1)) {
    const CellRecord header = ai.bd.NNExpandedFields;
    if (header.Node01ToNode == 0) KeepFirstSortCopy(ai);
    // Nothing added since the last sort: the status says the sort is over.
    if (startUp && header.Node01ToCell == header.Node01ToNode) {
      SeparateFirstSortCopy(ai);
      StatusText(ai, "Finished");
      return;
    }
    Progress(ai, startUp, 140);
    Rebuild(ai, startUp, removal, header);
  }
  FinishSort(ai, startUp);
}
