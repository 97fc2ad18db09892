// What the rooms of the sort share. The sort's steps, in the order one sort
// takes them, and the states each leaves on the disk: braindb/sort_states.md.
//
//   sort.cpp                 the sort's walk: the removal asked for, the sorted
//                            database built, checked and put in place (the
//                            commit), the training-file moves finished or undone
//   sort_plan.cpp            the plan: every cell's new number, the zones, and
//                            the renumbering of links and references
//   sort_file.cpp            the sorted file, written through a large buffer
//                            with its pages brought in ahead
//   sort_training_files.cpp  the training-file work: planned, journalled and
//                            renamed on a thread of its own; finished or undone
//   sort_first_copy.cpp      the copy of the database kept before its first sort
//   sort_recovery.cpp        a stopped sort finished or undone from its journal,
//                            at the next start or later in the same run
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "braindb/cell_record.h"
#include "braindb/cell_store.h"
#include "braindb/training_moves.h"
#include "mind/mind.h"
#include "platform/file_system.h"

namespace braindb::sorting {

inline constexpr const char* kSortedName = "data\\SBBrainDatabase.dat";
inline constexpr const char* kFirstSortCopyName = "data\\BrainDatabase_COPY.dat";
inline constexpr const char* kJournalName = "data\\SBMoves.txt";

// One zone pass: the range of types it takes, the node of record 1 whose
// link receives the zone's last cell, and the start-up progress after it.
struct ZonePass {
  std::int32_t firstType, lastType;
  int endNode;
  int progress;
};
inline constexpr std::array<ZonePass, 9> kZonePasses = {{{32, 32, 9, 150},
                                                         {135, 138, 9, 155},
                                                         {60, 60, 8, 160},
                                                         {40, 40, 7, 170},
                                                         {72, 72, 6, 180},
                                                         {96, 96, 5, 190},
                                                         {118, 121, 4, 200},
                                                         {132, 132, 3, 210},
                                                         {133, 133, 2, 220}}};
// The general pass takes every other type; its zone ends at the last cell.
inline constexpr int kGeneralPass = 9;
inline constexpr int kPassCount = 10;
inline constexpr int kGeneralProgress = 230;

int PassProgress(int pass);

// The start-up progress bar: control 1 of the start window, which lives in
// the User Window's slot until the User Window replaces it.
void Progress(Mind& ai, bool startUp, int position);

// Where every cell goes.
struct SortPlan {
  // Cells 1..last have a new number (0: dropped); last is 2000 or more.
  std::int32_t last = 0;
  std::int32_t newLast = 0;
  std::vector<std::int32_t> newOf;  // by old number
  std::vector<std::int32_t> oldOf;  // by new number, entry 0 unused
  // The last new number after each pass.
  std::array<std::int32_t, kPassCount> zoneEnd{};

  std::int32_t NewNumber(std::int32_t old) const { return old >= 1 && old <= last ? newOf[old] : 0; }
  // Every cell keeps its number.
  bool MovesNothing() const {
    if (newLast != last) return false;
    for (std::int32_t n = 1; n <= last; ++n)
      if (newOf[n] != n) return false;
    return true;
  }
};

SortPlan MakePlan(const CellStore& store, std::int32_t last, std::int32_t removal);

// Record 1 of the sorted database: the database's own, with the new last
// cell and the zone ends.
CellRecord SortedHeader(const CellRecord& header, const SortPlan& plan);

// Every node link and every reference of the encoded record follows its cell.
void Renumber(unsigned char* record, const SortPlan& plan);

// A training file named after the cell's old number follows the cell to the
// name of its new number; a name that is no trained network's ("nnt") gets
// "x" appended and its file with it.
bool FollowsCell(std::string_view name, std::int32_t old);

bool Trained(std::string_view name);

// The file of the new number of a cell, in the folder "weights".
std::string TargetName(std::int32_t n);

// The training-file work of a sort, on a thread of its own while the sorted
// database is written (on this one when no thread can be started): the
// folder listed, the moves planned and journalled, then the renames and the
// copies back, made ahead. The thread reads the database's records beside
// the writing and touches nothing else of the Mind's; what it has to say
// waits for Join.
class TrainingFileWork {
 public:
  // `named`: the files the journal names, their marks and the folder (see
  // TrainingMoves).
  TrainingFileWork(const Mind& ai, const SortPlan& plan, const TrainingMoves& named);
  ~TrainingFileWork() { Join(); }
  TrainingFileWork(const TrainingFileWork&) = delete;
  TrainingFileWork& operator=(const TrainingFileWork&) = delete;

  // Waits until the moves are planned and their journal is on the disk;
  // false when it could not be written (no file was moved then). Nothing may
  // write a cell before: the planning reads them.
  bool Journalled();
  // Waits for the renames; true when all were made.
  bool Join();
  // After Join: the folder as the renames left it, the moves, and what
  // failed or could not be done.
  WeightsFolder& Folder() { return *folder_; }
  const TrainingMoves& Moves() const { return moves_; }
  const std::vector<std::string>& Said() const { return said_; }

 private:
  void Work(const Mind& ai, const SortPlan& plan);

  std::string weights_, journal_;
  TrainingMoves named_;
  std::unique_ptr<WeightsFolder> folder_;
  TrainingMoves moves_;
  std::vector<std::string> said_;
  std::promise<bool> journalledSet_;
  std::future<bool> journalled_;
  bool journalledOk_ = false;
  bool renamed_ = false;
  std::thread thread_;
};

void LogFailures(Mind& ai, const std::vector<std::string>& failed);

// The journal is removed and the removal made durable; false (the journal
// kept or maybe kept) when either fails.
bool RemoveJournal(Mind& ai);

// The last steps of the training-file moves once the sorted database is in
// place (or was, for a sort stopped after): the copies, the files set aside
// removed, the names synced and the journal gone. The journal stays when a
// step failed or the names can't be made durable: the next start tries again.
void FinishTrainingMoves(Mind& ai, WeightsFolder& folder, const TrainingMoves& moves, bool renamed);

// The training files go back under the names the database gives them. The
// journal (and with it the sorted database) stays when one can't: the next
// start tries again. The journal goes, durably, before the sorted database
// does: a start that found the journal without the sorted database would
// take the sort as switched and finish the moves on the unsorted database.
// True when the files are back and the journal gone.
bool UndoTrainingMoves(Mind& ai, WeightsFolder& folder, const TrainingMoves& moves);

// Whether the training files wait for a journal's moves, noted after each
// try: until they are done no training file is read as a cell's (some are
// under other cells' names), and the moves are tried again soon.
void NoteTrainingMoves(Mind& ai, TrainingMovesState state);

// The sorted database as it is written: whole records, one after another,
// through a large buffer; the disk is set to work on each part as it is
// written, so that the sync at the end has little left to wait for.
//
// The file is given its whole length at once, and helper threads bring its
// pages into memory ahead of the writing: where the system is slow to hand
// out fresh memory (as in many virtual machines) the writing waits far less
// for each page, and elsewhere they cost little.
class SortedFile {
 public:
  explicit SortedFile(plat::FileSystem& files) : files_(files) {}
  ~SortedFile();
  SortedFile(const SortedFile&) = delete;
  SortedFile& operator=(const SortedFile&) = delete;

  // Creates the file anew, owner-only like the database.
  bool Create(const std::string& path);

  // The file will hold `records` records: its pages are brought in ahead.
  void Expect(std::int64_t records);

  // Room for the next record.
  unsigned char* Next();

  void Append(const CellRecord& cell) {
    unsigned char* record = Next();
    std::memset(record, 0, cellfmt::kRecordSize);
    EncodeCell(cell, record);
  }

  // Everything reaches the disk before the file may replace the database.
  // The file ends where the writing ended.
  bool Finish();

 private:
  static constexpr int kBufferRecords = 1024;
  static constexpr int kHelpers = 3;
  static constexpr off_t kHelperPart = off_t{8} << 20;

  void Flush();

  // Each helper takes the next part not yet written nor taken and asks the
  // system to bring it in; they stop at the end or when told to.
  void StartHelpers(off_t length);

  void StopHelpers();

  plat::FileSystem& files_;
  int fd_ = -1;
  bool ok_ = true;
  // Records are gathered here and written a buffer at a time. It is made at
  // the first record, as large as the records expected (at most
  // kBufferRecords), and never cleared: each record is written whole.
  std::unique_ptr<unsigned char[]> buffer_;
  int capacity_ = 0;
  int expected_ = kBufferRecords;
  int used_ = 0;
  std::atomic<off_t> written_ = 0;
  std::atomic<off_t> nextPart_ = 0;
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> helpers_;
};

// Writes the sorted cells, then every record of the file past the new last
// cell: the word cells the sort took keep their old contents with the taken
// mark, records past the last cell stay as they are. The sorted file is
// never shorter than the database. Each record is copied as it lies in the
// file and changed in place.
bool WriteSortedCells(Mind& ai, SortedFile& out, const SortPlan& plan, const CellRecord& head, bool startUp,
                      const std::string& weights);

// The first sort keeps the database as it was in "BrainDatabase_COPY.dat".
// The sort never writes into the database file it reads (the sorted one
// takes its name), so the copy is made as a second name of that file.
void KeepFirstSortCopy(Mind& ai);

// A copy that is still a second name of the database (the sorted database
// never took its place) becomes a file of its own, before the database is
// written again. When it can't (a full disk), the name is taken from it and
// the user is told, so that no write of the database goes into the copy: the
// database was not sorted, and its next sort makes the copy again. False
// then.
bool SeparateFirstSortCopy(Mind& ai);

}  // namespace braindb::sorting
