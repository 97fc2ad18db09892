// Helpers shared by the routines of the Brain Database.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

namespace braindb {

// Cells up to this one keep their numbers; the word cells follow it.
inline constexpr std::int32_t kLastFixedCell = 2000;
// The type of a word cell that a sort has moved or dropped, or that an import
// replaced: the record is no longer a word cell.
inline constexpr std::int32_t kTakenMark = -1;
// The database file.
inline constexpr const char* kDatabaseName = "data\\BrainDatabase.dat";
// The work file of ChangeDatabaseWhole.
inline constexpr const char* kWholeChangeName = "data\\IBBrainDatabase.dat";
// The ".bak" copy, and the name it is made under until it is whole.
inline constexpr const char* kBackupName = "data\\BrainDatabase.bak";
inline constexpr const char* kBackupWorkName = "data\\BrainDatabase.bak.new";

// Holds the database for a routine's whole sequence of reads and writes.
class Hold {
 public:
  explicit Hold(Mind& ai) : lock_(ai.BDHold) {}

 private:
  plat::Hold<BDHoldLock> lock_;
};

// A trace line "[Ai <name>] <text>" to the debug output while tracing is on:
// the shell's own.
using ::Trace;
// The same line whatever the debug mode.
void TraceAlways(Mind& ai, const std::string& text);
// A name below the start folder ("data\BrainDatabase.dat").
std::string StartFile(const Mind& ai, const std::string& name);

// Checks the database file under its name now: another file put in its
// place, or none, or a file cut short is told and opened again as it now is;
// records another program added at its end are taken in and told.
void CheckDatabaseFile(Mind& ai);
// Copies the database to the dated backup of an import; false, said in a
// message, when that failed.
bool BackUpBeforeImport(Mind& ai);
// False, the budget's byte bound reached, when the file an import would read
// is larger than what the budget has left: an import is of use only whole.
// True for a file that does not open: the import says that as it always did.
bool ImportFits(const std::string& path, common::ReadBudget& budget);
// Runs `change` with a copy of the database as the open file and puts the
// copy in the database's place only when `change` returned true and every
// write and the sync worked; otherwise the database stays byte for byte as
// it was (a kill at any point included). The database is open again
// afterwards. False when the change did not reach the database.
bool ChangeDatabaseWhole(Mind& ai, const std::function<bool()>& change);
// Opens the sorted database `sorted` as the database file, under its own
// name, while the sort's last steps go on; false when it can't be opened
// (the store is closed then).
bool OpenSortedDatabase(Mind& ai, const std::string& sorted);
// The sorted database, opened by OpenSortedDatabase, now holds the
// database's name: the steps of an open that follow.
void SortedDatabaseInPlace(Mind& ai);
// Gives every word cell from `first` on the taken mark; false when a write
// failed.
bool MarkTakenFrom(Mind& ai, std::int32_t first);

}  // namespace braindb
