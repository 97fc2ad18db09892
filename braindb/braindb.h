// Routines of the Brain Database: the cell record, the database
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
#include <string>

#include "braindb/braindb_state.h"
#include "common/regular_file.h"

struct Mind;

// ---- Cells and the database file ----------------------------------------

// Fills the buffer with cell n. Below 1, past the end of the file or with the
// file closed the buffer is left as it was; false then.
bool ReadCell(Mind& ai, std::int32_t n);
// Stores the buffer as cell n, extending the file past its end. Below 1,
// with the file closed, or more than kFarCellMargin cells past the end of
// the file (said in a message) nothing is written; false then. A failed write
// is told to the user once per outage of its kind (a cell written in place,
// a cell added past the end); a failed addition leaves no part of a record.
bool WriteCell(Mind& ai, std::int32_t n);
inline constexpr std::int32_t kFarCellMargin = 10000;

// The kinds of writes whose failures are told once per outage: the outage of
// a kind lasts until a write of that kind works again, whatever other writes
// work meanwhile (on a full disk cells are still written in place, while
// every addition and every training file fails).
enum class WriteKind : std::uint8_t { InPlace = 1, Append = 2, TrainingFile = 4 };
// Records how a write of `kind` went. A failure that begins an outage is
// said with ShowMessage(message, title); the cell buffer is kept across the
// message. Returns `ok`.
bool WriteOutcome(Mind& ai, WriteKind kind, bool ok, const std::string& message, const std::string& title);
// The number of a new cell at the end: record 1's last cell goes up to it
// and is written (the buffer holds record 1 then). Never a fixed cell and
// never a record that already holds a word cell. 0 when record 1 can't be
// read or written.
std::int32_t TakeNewCellNumber(Mind& ai);
// Stores the buffer as the new cell n. When that fails record 1 names the
// cell before it again, so the last cell never runs ahead of what was
// written, and false comes back (the buffer as it was).
bool WriteNewCell(Mind& ai, std::int32_t n);
// Fills the buffer with cell n for a routine that shows or rebuilds that one
// cell: a cell the open file does not hold (below 1 or past its end) is an
// empty cell, not whatever the buffer held. With the file closed the buffer is
// left as it was, as ReadCell leaves it.
void ReadCellOrEmpty(Mind& ai, std::int32_t n);
// The same for cell n of a store, into `cell`.
void ReadCellOrEmpty(const CellStore& store, std::int32_t n, CellRecord& cell);

// For a stretch of work over many cells (an input cycle), on any thread: the
// file's size, found whole, is trusted for a few milliseconds at a time
// instead of being checked at every read and write (see CellStore::BeginPass).
class CellPass {
 public:
  explicit CellPass(Mind& ai);
  ~CellPass();
  CellPass(const CellPass&) = delete;
  CellPass& operator=(const CellPass&) = delete;

 private:
  Mind& ai_;
};

// Opens "data\BrainDatabase.dat", creating it when missing. A file that does
// not hold whole records, or whose record 1 is damaged, is opened all the
// same and the user is told once.
bool OpenBrainDatabase(Mind& ai);
// The start-up steps of the database: open it; then record 1, the system
// cells and the editor's cell (the ".bak" copy comes after the window, see
// StartBackup); when it can't be opened the
// folders "data", "text" and "readout" are made and the user is told.
// (The start-up builds the Brain editor between the open and the system
// cells.)
bool StartBrainDatabase(Mind& ai);
// Copies the database file to "BrainDatabase.bak" beside it, unless the copy
// there was made after the file's last change; the old copy is replaced only
// by a whole new one. The copy is the database as it was at one moment: cells
// written while it is made are copied again at its end.
void BackupBrainDatabase(Mind& ai);
// The same by a worker, once the main window is up: the start-up does not
// wait for it. A start that found record 1 damaged keeps the backup of the
// last good database: no copy then.
void StartBackup(Mind& ai);
// Asks a backup being made to stop (its partial copy is removed) and waits
// for its worker.
void EndBackup(Mind& ai);
void CloseBrainDatabase(Mind& ai);
// The hourly flush of the database and of the window places.
void SaveBrain(Mind& ai);
// Copies records 1 to the last cell into "data\BDRBrainDatabase.dat".
void BDResize(Mind& ai);
// Record 1's last cell, raised to 2000 when lower, into BDLastEntry; record 1
// stays in the buffer.
void FindNNELastEntry(Mind& ai);

// ---- Word-class tags and word-cell maintenance ----------------------------

// The tags text with the word-class codes that the word's spelling earns
// appended (judged with the word type of the record buffer); at most 254
// characters.
std::string SuffixTags(Mind& ai, const std::string& tags, const std::string& word);
// Re-tags every word cell from the word zone to the last cell.
void SuffixFind(Mind& ai);
// Empties the emotion field of every word cell from the word zone on.
void WipeEmotion(Mind& ai);
// Lists the tagged word cells from 2000 on in "SFCFile.txt": with mode
// (MiscInt) 1 all of them, otherwise those without a suffix code.
void SuffixCopy(Mind& ai);
// Lists the words of neighbouring cells with the same word in "FDFile.txt".
void FindDouble(Mind& ai);

// ---- TF look-ups ----------------------------------------------------------

// Looks for the cell whose field 6 is the word, over the range the caller's
// name chooses; returns and keeps in IsItInTF 1 when found, else 0.
std::int32_t LookInTFFor(Mind& ai, const std::string& word, const std::string& caller);
// Adds the word of PutInTFFields as a new cell at the end, unless it is
// already there. Returns 0.
std::int32_t PutInTF(Mind& ai);
// Appends the cell in the buffer, numbered BrainEditorCell, to a tagged-text
// file (empty: "data\NewBrainData.txt"), opened with the mode (empty: "a").
void NewTFToText(Mind& ai, const std::string& file, const std::string& mode);

// ---- System cells ---------------------------------------------------------

// The Ai's own dictionary service (the program lexicon), as cells name it:
// a download to this host goes to the port the running service listens on.
inline constexpr const char* kDictionaryHost = "dictionary.localhost";
// The look-up page of a word (cell 931) and the search page (cell 932 and
// the search-engine reply's fallback) of that service; the word or the
// query text follows.
inline constexpr const char* kDictionaryQuery = "http://dictionary.localhost/developer/SQL/search.pl?w=";
inline constexpr const char* kWebSearchQuery = "http://dictionary.localhost/web?q=";

void SetUpSystemCells(Mind& ai);
// Modes "startup", "keyword" and "cfr"; returns record 1's last cell, or
// 2000 in mode "keyword".
std::int32_t CheckFix(Mind& ai, const std::string& mode);
// Empties fields 1 to 12, the training file and the four spare texts of the
// cell in the buffer.
void ClearCellFields(Mind& ai);
void ChangeToGetStartPath(Mind& ai);
void ChangeGetStartPath(Mind& ai);

// ---- Checks and repairs ---------------------------------------------------

// Modes "startup" and "keywords".
void CheckBrainFields(Mind& ai, const std::string& mode);
// Node links of the cell in the buffer that equal `cell`.
std::int32_t CBFActionTwo(Mind& ai, std::int32_t cell);
void BrainCellErrors(Mind& ai);
// Removes the links of `node` to `cell` (-1: every link of that node) in
// cells first..last, after a Yes.
void SetNodeToCells(Mind& ai, std::int32_t cell, std::int32_t node, std::int32_t first, std::int32_t last);
void SixPClean(Mind& ai);
void CleanType(Mind& ai);
void CleanNode(Mind& ai);
void ModeClean(Mind& ai);

// ---- Sorting, tagged-text and CSV export and import ----------------------
// (braindb/sort*.cpp, braindb/tagged_text.cpp, braindb/csv.cpp)

// Rebuilds the database with the word cells grouped into the CellTypeZones
// and the gaps closed; every link and cell reference follows its cell. The
// sorted database is built in "data\SBBrainDatabase.dat" and replaces the
// database file only when it is whole. Callers: "StarUp" (start-up; returns
// at once when no cell was added since the last sort, and moves the start
// window's progress bar: control 1 of the window in the senses.UserWin slot),
// "Keyword" and "NNEDialog_handler".
void SortBrain(Mind& ai, const std::string& caller);
// Finishes the work of a sort that was stopped or failed (a journal of
// training-file moves left behind): moves the files on when the sorted
// database had taken the database's place, else moves them back; removes the
// work files left. False when the journal is still there (a step failed).
bool FinishInterruptedSort(Mind& ai);
// True when no sort's training-file moves are pending: a journal left in this
// run or an earlier one is finished or undone first. Every writer of a
// training file asks before it writes: a file written under a name that the
// moves are still to change would be moved over or undone under another cell.
bool TrainingFilesSettled(Mind& ai);
// False while a sort's moves of the training files are pending (some files
// are then under other cells' names): no training file is read as a cell's.
bool TrainingFilesReadable(const Mind& ai);
// Looks at the database file under its name (a main-timer pass asks): one
// replaced, removed, cut short, grown or changed in place by another program
// is said once and opened again as it now is (its indexes made anew).
void NoticeOutsideChanges(Mind& ai);
// Moves that failed in this run are tried again, at most every ten seconds
// (a main-timer pass asks); said when they are done.
void RetryTrainingMoves(Mind& ai);
// Replaces a training file whole (owner-only), or copies one over another,
// once the training files are settled; false (the old file kept) when they
// are not or the write failed.
bool WriteTrainingFile(Mind& ai, const std::string& path, std::string_view bytes);
bool CopyTrainingFile(Mind& ai, const std::string& from, const std::string& to);
// Of "<activate cell:", "<i=cell:", "<ifpi=i-ac:" and "<o-udp-cell:", the
// last in that order that occurs in the text; empty when none does.
std::string FindReferenceTag(const std::string& text);
// Reads a tagged-text file (empty: "data\NewBrainData.txt") and writes each
// block into the cell its "entry:" line names.
void TBD(Mind& ai, const std::string& file);
// Writes cells 2000 to the last cell to "TFToCSV.csv", one line each.
void ExportBrainToCSV(Mind& ai);
// Backs the database up, then writes the lines of "TFToCSV.csv" back as
// cells 2000 on; a file with a malformed line changes nothing.
void ImportFromCSV(Mind& ai);
// The two imports within the bounds of one use: a file larger than the
// byte bound is not read, and the time is looked at for every line read;
// an import the budget stops changes no cell (the database stays as it
// was) and gives false, for the caller to say.
bool TBDWithin(Mind& ai, const std::string& file, common::ReadBudget& budget);
bool ImportFromCSVWithin(Mind& ai, common::ReadBudget& budget);
