// State of the Brain Database: the cell record, the database
// file and its tools.
//
// Every subsystem reads and writes cells through the one record buffer
// NNExpandedFields: ReadCell(ai, n) fills it with cell n, WriteCell(ai, n)
// stores it as cell n. The database is a single-user resource: a routine
// holds ai.BDHold for its whole sequence of reads and writes.
//
// Zones by cell number: 1 the header (record 1), 2..799 ordinary cells,
// 800..999 setting cells, 1001..1175 counter cells, 1176..1179 and
// 1500..1629 input, output, status and neural-engine cells, 1630 and up MIDI
// note cells, 2000..last cell the TF zone of word cells.
//
// Record 1: Node01ToCell the last cell (never below 2000), Node01ToNode the
// last cell at the last sort (0: never sorted), Node02ToCell..Node09ToCell
// the ends of the word-type zones, Translation1 a copy of the last cell,
// Translation6 "brain_length", Translation12 a warning.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "braindb/cell_record.h"
#include "braindb/cell_store.h"
#include "braindb/settings_format.h"
#include "platform/platform.h"

// The staging of a new word cell for PutInTF.
struct PutInTFFieldsRecord {
  // Entries 1 to 4 become fields 1 to 4 (mode, operation, order, type).
  std::array<std::int32_t, 5> Entry{};
  // Texts 1 to 8 become fields 5 to 12 (text 2 is the word, field 6); text 9
  // is a tag program for the new cell, used when not empty.
  std::array<std::string, 10> Text;
};

// What LookInTFFor copies from the cell it finds.
struct TFFoundFieldsRecord {
  std::int32_t Translation3 = 0;
  std::string Translation5, Translation6, Translation7, Translation8;
  std::string Translation9, Translation10, Translation11, Translation12;
  std::string WeightsMiscVar04;
};

// Whether the training files wait for a sort's moves (a journal left).
enum class TrainingMovesState : std::uint8_t {
  kNone,
  // A step failed in this run: tried again now and then.
  kRetry,
  // The journal can't be read, or the database is neither of its sort's:
  // the user is told what to do.
  kWaitingForTheUser,
};

struct BrainDb {
  // The one record buffer: holds the last cell read or written.
  CellRecord NNExpandedFields;
  // The open database file "data\BrainDatabase.dat".
  CellStore BrainDatabaseFile;
  // The worker making the ".bak" copy (StartBackup); started and joined by
  // the GUI thread. Declared after the file it copies, so it ends first.
  std::jthread BackupThread;
  // The thread that lets go of the database file a sort replaced (SortBrain).
  // The next sort joins it, and so does the end of the Mind: no thread of a
  // sort outlives its Mind (a test that forks after a sort finds no other
  // thread that might hold a lock).
  std::jthread OldDatabaseClose;
  // The last cell number as the running program knows it.
  std::int32_t BDLastEntry = 0;
  // The upper bound of the scan in progress.
  std::int32_t ScanLastCell = 0;
  // The cell counter of the TF look-up and other scans.
  std::int32_t TFSearchCell = 0;

  // TF look-ups.
  PutInTFFieldsRecord PutInTFFields;
  // Result of the last LookInTFFor: 1 found, 0 not; 10 before PutInTF adds
  // without the duplicate check.
  std::int32_t IsItInTF = 0;
  // Range of the next LookInTFFor: 0 normal, 2 from cell 800, 3 from 2000.
  std::uint8_t LookInTFForMode = 0;
  std::int32_t TFFoundCell = 0;
  std::int32_t TFFoundCellOrZero = 0;
  std::int32_t From4TF = 0;
  TFFoundFieldsRecord TFFoundFields;

  // 1 when the last open found record 1 damaged or too low and mended it
  // from the cells the file holds.
  // 1 when this start found record 1 damaged: the backup of the last good
  // database is kept, no ".bak" copy is made until the next start.
  std::uint8_t KeepLastBackup = 0;
  std::uint8_t Record1Recovered = 0;

  // Called by a sort right after the sorted database took the database
  // file's place, before the training files move (empty: nothing); lets a
  // test stop the program at that moment.
  std::function<void()> SortReplacedHook;

  // The kinds of writes (WriteKind bits) that failed last time: each
  // failure is told once per outage of its kind.
  std::uint8_t WriteFailing = 0;
  // The database was removed from outside and could not be written back
  // under its name: told once, tried again at most every
  // ten seconds (WriteBackTriedAt: the clock's ticks then).
  std::uint8_t WriteBackFailing = 0;
  std::int64_t WriteBackTriedAt = 0;
  // A TrainingMovesState: no training file is read as a cell's but with
  // kNone. TrainingMovesTriedAt: the clock's ticks at the last try.
  std::uint8_t TrainingMovesPending = 0;
  std::int64_t TrainingMovesTriedAt = 0;

  // The hour of the last SaveBrain.
  std::int32_t LastSaveHour = 0;
  // The cell the Brain editor shows.
  std::int32_t BrainEditorCell = 0;

  // ---- The settings file ------------------------------------------------------
  std::string SettingsPath;
  SettingsRecordFile SettingsFile;
  ::DaRevidazoRecord DaRevidazoRecord;
};
