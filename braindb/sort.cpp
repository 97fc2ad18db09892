// Sorting and defragmenting the Brain Database.
//
// The live database file is not changed until the sorted one is whole: the
// new number of every cell is worked out in memory first, then the sorted
// database is written into "data\SBBrainDatabase.dat" in one sequential pass,
// with every node link and cell reference already renumbered, synced once and
// renamed over "data\BrainDatabase.dat". A sort that is stopped at any point
// leaves either the old database or the sorted one, each whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/file_copy.h"
#include "braindb/internal.h"
#include "braineditor/braineditor.h"
#include "common/common.h"
#include "common/replace_file.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace braindb;

namespace {

constexpr const char* kSortedName = "data\\SBBrainDatabase.dat";
constexpr const char* kFirstSortCopyName = "data\\BrainDatabase_COPY.dat";
constexpr const char* kJournalName = "data\\SBMoves.txt";

// One zone pass: the range of types it takes, the node of record 1 whose
// link receives the zone's last cell, and the start-up progress after it.
struct ZonePass {
  std::int32_t firstType, lastType;
  int endNode;
  int progress;
};
constexpr std::array<ZonePass, 9> kZonePasses = {{{32, 32, 9, 150},
                                                  {135, 138, 9, 155},
                                                  {60, 60, 8, 160},
                                                  {40, 40, 7, 170},
                                                  {72, 72, 6, 180},
                                                  {96, 96, 5, 190},
                                                  {118, 121, 4, 200},
                                                  {132, 132, 3, 210},
                                                  {133, 133, 2, 220}}};
// The general pass takes every other type; its zone ends at the last cell.
constexpr int kGeneralPass = 9;
constexpr int kPassCount = 10;
constexpr int kGeneralProgress = 230;

// The pass that takes a cell of this type; -1 for a taken cell.
int PassOf(std::int32_t type) {
  if (type == kTakenMark) return -1;
  for (int p = 0; p < kGeneralPass; ++p) {
    if (type >= kZonePasses[p].firstType && type <= kZonePasses[p].lastType) return p;
  }
  return kGeneralPass;
}

// The removal type drops every cell of the zone pass whose types hold it; in
// the general pass only the cells of that very type.
bool Dropped(int pass, std::int32_t type, std::int32_t removal) {
  if (removal <= 0) return false;
  if (pass == kGeneralPass) return type == removal;
  return removal >= kZonePasses[pass].firstType && removal <= kZonePasses[pass].lastType;
}

int PassProgress(int pass) { return pass == kGeneralPass ? kGeneralProgress : kZonePasses[pass].progress; }

// The start-up progress bar: control 1 of the start window, which lives in
// the User Window's slot until the User Window replaces it.
void Progress(Mind& ai, bool startUp, int position) {
  if (startUp && ControlReady(ai, ai.senses.UserWin, 1)) ai.os.ui.SetValue(ai.senses.UserWin, 1, position);
}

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

SortPlan MakePlan(const CellStore& store, std::int32_t last, std::int32_t removal) {
  SortPlan plan;
  plan.last = std::max(last, kLastFixedCell);
  plan.newOf.assign(static_cast<size_t>(plan.last) + 1, 0);
  plan.oldOf.reserve(static_cast<size_t>(plan.last) + 1);
  plan.oldOf.push_back(0);
  for (std::int32_t n = 1; n <= kLastFixedCell; ++n) {
    plan.newOf[n] = n;
    plan.oldOf.push_back(n);
  }
  // Each word cell's pass, or -1 when no pass takes it or its pass drops it.
  std::vector<std::int8_t> passOf(plan.newOf.size(), -1);
  const std::int32_t inFile = store.SizeHolds() ? store.RecordCount() : 0;
  for (std::int32_t n = kLastFixedCell + 1; n <= plan.last; ++n) {
    // A cell past the file reads as an empty cell.
    const std::int32_t type = n <= inFile ? store.Facts(n).type : 0;
    const int pass = PassOf(type);
    if (pass >= 0 && !Dropped(pass, type, removal)) passOf[n] = static_cast<std::int8_t>(pass);
  }
  // Within a zone the cells keep the order of their old numbers.
  std::int32_t next = kLastFixedCell + 1;
  for (int pass = 0; pass < kPassCount; ++pass) {
    for (std::int32_t n = kLastFixedCell + 1; n <= plan.last; ++n) {
      if (passOf[n] != pass) continue;
      plan.newOf[n] = next++;
      plan.oldOf.push_back(n);
    }
    plan.zoneEnd[pass] = next - 1;
  }
  plan.newLast = next - 1;
  return plan;
}

// The references that the renumbering follows: the tag, the cell number and
// ">". "<activate-cell:" is the editor's spelling of the first.
constexpr std::array<std::string_view, 5> kReferenceTags = {"<activate cell:", "<activate-cell:", "<i=cell:",
                                                            "<ifpi=i-ac:", "<o-udp-cell:"};

size_t TagLengthAt(std::string_view text, size_t at) {
  for (std::string_view tag : kReferenceTags) {
    if (text.compare(at, tag.size(), tag) == 0) return tag.size();
  }
  return 0;
}

// Every reference in the text, renumbered: a reference to a dropped cell
// becomes 0; a number that names no cell of the database stays as it is.
std::string RenumberReferences(std::string_view text, const SortPlan& plan) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    const size_t tag = text[at] == '<' ? TagLengthAt(text, at) : 0;
    if (tag == 0) {
      out += text[at++];
      continue;
    }
    out += text.substr(at, tag);
    const size_t begin = at + tag;
    const size_t end = std::min(text.find('>', begin), text.size());
    const std::string_view number = text.substr(begin, end - begin);
    const long long old = common::TextToInt(number);
    if (old >= 1 && old <= plan.last && plan.newOf[old] != old) {
      out += common::BareNum(plan.newOf[old]);
    } else {
      out += number;
    }
    at = end;
  }
  return out;
}

void Renumber(CellRecord& cell, const SortPlan& plan) {
  for (int k = 1; k <= 9; ++k) {
    if (cell.NodeToCell(k) != 0) cell.NodeToCell(k) = plan.NewNumber(cell.NodeToCell(k));
  }
  for (CellText* text : {&cell.WeightsMiscVar04, &cell.Translation7, &cell.Translation8, &cell.Translation10,
                         &cell.Translation11}) {
    if (text->View().find('<') != std::string_view::npos) *text = RenumberReferences(text->View(), plan);
  }
}

// A training file copied aside (the name with "x" appended) and, for a
// trained network, the file of the cell's new number it moves to. Or, for a
// cell that brought no file, the name it takes, claimed: a file found under
// it is moved out of the way (source to target, nothing aside).
struct TrainingMove {
  std::string source, aside, target;
  bool outOfTheWay = false;
};

// The name a file left at a cell's new number is moved to.
constexpr const char* kOutOfTheWay = ".old";

// The file a training-file name stands for: a full path as it is, any other
// name in the folder "weights".
std::string TrainingPath(const Mind& ai, const std::string& name) {
  const bool full = common::Contains(name, ":") || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
  return StartFile(ai, full ? name : "weights\\" + name);
}

// A training file named after the cell's old number follows the cell: the
// cell gets the name it will have, and the setting aside (once the sorted
// database is whole, while every old file is still in place) and the move to
// the file of the new number are planned.
void PlanTrainingFile(Mind& ai, CellRecord& cell, std::int32_t old, std::int32_t now,
                      std::vector<TrainingMove>& moves) {
  const std::string name = cell.WeightsFile;
  if (!common::Contains(name, common::BareNum(old))) return;
  const std::string file = TrainingPath(ai, name);
  const bool trained = common::Contains(name, "nnt");
  const std::string target = StartFile(ai, "weights\\" + common::BareNum(now) + ".nnt");
  cell.WeightsFile = trained ? target : name + "x";
  if (trained && file == target) return;
  if (common::FileExists(file)) {
    moves.push_back({file, file + "x", trained ? target : ""});
    return;
  }
  // The cell has no file: nothing is set aside, and nothing said. The name
  // it now has must not name another cell's pairs: it is claimed, so that no
  // old file is kept under it, and a file found there is moved out of the way.
  if (trained) moves.push_back({target, "", target + kOutOfTheWay, true});
}

// The journal of the training-file moves: one line per file set aside, the
// name aside (the old name with "x" appended) and its target (empty: it stays
// aside) separated by a tab; a file moved out of the way has the line's third
// part "away". It is whole on disk before the first file is set aside, and
// removed when every move is done; the next start finishes or undoes the work
// of a sort stopped between.
constexpr const char* kAwayMark = "away";

std::string JournalText(const std::vector<TrainingMove>& moves) {
  std::string text;
  for (const TrainingMove& move : moves) {
    text += move.outOfTheWay ? move.source + "\t" + move.target + "\t" + kAwayMark : move.aside + "\t" + move.target;
    text += "\r\n";
  }
  return text;
}

std::vector<TrainingMove> ReadJournal(const std::string& path) {
  std::vector<std::string> lines;
  common::ReadLines(path, lines);
  std::vector<TrainingMove> moves;
  for (const std::string& line : lines) {
    const std::vector<std::string> parts = common::Split(line, '\t');
    if (parts.size() == 3 && parts[2] == kAwayMark) {
      moves.push_back({parts[0], "", parts[1], true});
    } else if (parts.size() == 2) {
      moves.push_back({"", parts[0], parts[1]});
    }
  }
  return moves;
}

// The file a copy aside was made of: its name without the "x".
std::string SourceOf(const TrainingMove& move) { return move.aside.substr(0, move.aside.size() - 1); }

// Sets every training file aside, by renaming it: a rename costs no copy of
// the file, which at hundreds of thousands of cells is what a sort spends
// most on. The journal is on disk first, and the renames before the sorted
// database may name them.
bool SetTrainingFilesAside(Mind& ai, const std::vector<TrainingMove>& moves) {
  if (moves.empty()) return true;
  if (!common::ReplaceFileWith(StartFile(ai, kJournalName), JournalText(moves))) {
    ShowMessage(ai, "Can't write the training file journal, the database is left as it was", "Stop");
    return false;
  }
  for (const TrainingMove& move : moves) {
    if (move.outOfTheWay) continue;
    if (std::rename(move.source.c_str(), move.aside.c_str()) != 0)
      Scrole(ai, "SB:  ERR:   can't copy training file " + move.source);
  }
  common::SyncFolderOf(StartFile(ai, "weights\\x"));
  return true;
}

// An old training file stays where it was unless another cell's new number
// takes its name: each that no move took over and no cell without a file
// claimed is made again, a copy of the file it went to.
void KeepUntakenFiles(Mind& ai, const std::vector<TrainingMove>& moves) {
  std::unordered_set<std::string> taken;
  for (const TrainingMove& move : moves) {
    if (move.outOfTheWay) {
      taken.insert(move.source);
    } else if (!move.target.empty()) {
      taken.insert(move.target);
    }
  }
  bool copied = false;
  for (const TrainingMove& move : moves) {
    if (move.outOfTheWay) continue;
    const std::string source = SourceOf(move);
    const std::string& now = move.target.empty() ? move.aside : move.target;
    if (taken.count(source) != 0 || common::FileExists(source) || !common::FileExists(now)) continue;
    if (!CopyFileOver(now, source)) Scrole(ai, "SB:  ERR:   can't copy training file " + now + " to " + source);
    copied = true;
  }
  if (copied) common::SyncFolderOf(StartFile(ai, "weights\\x"));
}

// Moves the copies aside to the files of the new numbers; a copy already
// moved (by a run stopped half-way) is passed over. True when all are done.
bool MoveTrainingFiles(Mind& ai, const std::vector<TrainingMove>& moves) {
  bool done = true;
  for (const TrainingMove& move : moves) {
    if (move.outOfTheWay) {
      if (!common::FileExists(move.source) || std::rename(move.source.c_str(), move.target.c_str()) == 0) continue;
      Scrole(ai, "SB:  ERR:   can't move training file " + move.source + " out of the way");
      done = false;
      continue;
    }
    if (move.target.empty() || !common::FileExists(move.aside)) continue;
    if (std::rename(move.aside.c_str(), move.target.c_str()) == 0) continue;
    if (CopyFileOver(move.aside, move.target) && std::remove(move.aside.c_str()) == 0) continue;
    Scrole(ai, "SB:  ERR:   can't move training file " + move.aside + " to " + move.target);
    done = false;
  }
  if (!moves.empty()) common::SyncFolderOf(StartFile(ai, "weights\\x"));
  return done;
}

// The sorted database as it is written: whole records, one after another.
class SortedFile {
 public:
  ~SortedFile() {
    if (file_ != nullptr) std::fclose(file_);
  }

  // Creates the file anew, owner-only like the database.
  bool Create(const std::string& path) {
    std::remove(path.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
      ::close(fd);
      return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    return true;
  }

  bool Append(const CellRecord& cell) {
    EncodeCell(cell, record_.data());
    return std::fwrite(record_.data(), record_.size(), 1, file_) == 1;
  }

  // Everything reaches the disk before the file may replace the database.
  bool Finish() {
    bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
  }

 private:
  std::FILE* file_ = nullptr;
  std::array<unsigned char, cellfmt::kRecordSize> record_{};
};

// Record 1 of the sorted database: the database's own, with the new last
// cell and the zone ends.
CellRecord SortedHeader(const CellRecord& header, const SortPlan& plan) {
  CellRecord head = header;
  head.OldCellNumber = 1;
  head.Node01ToCell = plan.newLast;
  head.Node01ToNode = plan.newLast;
  for (int pass = 0; pass < kGeneralPass; ++pass) head.NodeToCell(kZonePasses[pass].endNode) = plan.zoneEnd[pass];
  return head;
}

// Writes the sorted cells, then every record of the file past the new last
// cell: the word cells the sort took keep their old contents with the taken
// mark, records past the last cell stay as they are. The sorted file is
// never shorter than the database.
bool WriteSortedCells(Mind& ai, SortedFile& out, const SortPlan& plan, const CellRecord& head, bool startUp,
                      std::vector<TrainingMove>& moves) {
  const CellStore& store = ai.bd.BrainDatabaseFile;
  if (!out.Append(head)) return false;
  int pass = 0;
  CellRecord cell;
  for (std::int32_t n = 2; n <= plan.newLast; ++n) {
    const std::int32_t old = plan.oldOf[n];
    ReadCellOrEmpty(store, old, cell);
    cell.OldCellNumber = old;
    if (n > kLastFixedCell) PlanTrainingFile(ai, cell, old, n, moves);
    Renumber(cell, plan);
    ai.engine.MiscVar = "Looking for references to cell:" + common::NumText(n);
    // The status shows the progress once per percent and at the last cell.
    const bool nextPercent = n == 2 || n == plan.newLast ||
                             std::int64_t{n} * 100 / plan.newLast != std::int64_t{n - 1} * 100 / plan.newLast;
    if (nextPercent) StatusText(ai, ai.engine.MiscVar);
    if (!out.Append(cell)) return false;
    while (pass < kPassCount && plan.zoneEnd[pass] <= n) Progress(ai, startUp, PassProgress(pass++));
  }
  for (std::int32_t n = plan.newLast + 1; n <= store.RecordCount(); ++n) {
    store.Read(n, cell);
    if (n > kLastFixedCell && n <= plan.last) cell.Translation4 = kTakenMark;
    if (!out.Append(cell)) return false;
  }
  return out.Finish();
}

// Renames the sorted database over the database file and opens it. A cell
// added while the sort let messages run would be lost: then the database
// stays as it was, to be sorted another time; so it does when the sorted
// file would hold fewer records than the database.
bool ReplaceDatabase(Mind& ai, const std::string& sorted, std::int32_t lastAtStart) {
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
  const std::string database = store.Path();
  if (!common::PutInPlace(sorted, database)) {
    ShowMessage(ai, "Can't replace BrainDatabase.dat by the sorted database", "Stop");
    return false;
  }
  if (ai.bd.SortReplacedHook) ai.bd.SortReplacedHook();
  if (!OpenBrainDatabase(ai)) {
    ShowMessage(ai, "Can't open the sorted BrainDatabase.dat, restarting the Ai may solve this problem", "Stop");
  }
  return true;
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
  std::remove(StartFile(ai, kSortedName).c_str());
  StatusText(ai, "Finished");
  Progress(ai, startUp, 280);
  FindNNELastEntry(ai);
}

// The sort stopped before the sorted database took the database's place:
// every file set aside goes back under its own name (a copy aside of a file
// still there goes), and the journal with them.
void UndoSetAside(Mind& ai, const std::vector<TrainingMove>& moves) {
  for (const TrainingMove& move : moves) {
    if (move.outOfTheWay || !common::FileExists(move.aside)) continue;
    const std::string source = SourceOf(move);
    if (common::FileExists(source) || std::rename(move.aside.c_str(), source.c_str()) != 0)
      std::remove(move.aside.c_str());
  }
  common::SyncFolderOf(StartFile(ai, "weights\\x"));
  std::remove(StartFile(ai, kJournalName).c_str());
}

// Builds the sorted database and puts it in place of the database file.
void Rebuild(Mind& ai, bool startUp, std::int32_t removal, const CellRecord& header) {
  const SortPlan plan = MakePlan(ai.bd.BrainDatabaseFile, header.Node01ToCell, removal);
  // At start-up a sort that would move no cell only files the cells added
  // since the last sort, in record 1.
  if (startUp && plan.MovesNothing()) {
    ai.bd.NNExpandedFields = SortedHeader(header, plan);
    WriteCell(ai, 1);
    return;
  }
  const std::string sortedPath = StartFile(ai, kSortedName);
  SortedFile out;
  if (!out.Create(sortedPath)) {
    ShowMessage(ai, "Can't open temp database file", "Stop");
    return;
  }
  std::vector<TrainingMove> moves;
  if (!WriteSortedCells(ai, out, plan, SortedHeader(header, plan), startUp, moves)) {
    ShowMessage(ai, "Can't write temp database file", "Stop");
    return;
  }
  StatusText(ai, "Organizing files and rebuilding Brain...");
  ai.os.ui.PumpMessages();
  if (!SetTrainingFilesAside(ai, moves)) return;
  if (!ReplaceDatabase(ai, sortedPath, header.Node01ToCell)) {
    UndoSetAside(ai, moves);
    return;
  }
  if (MoveTrainingFiles(ai, moves)) {
    KeepUntakenFiles(ai, moves);
    std::remove(StartFile(ai, kJournalName).c_str());
  }
  Progress(ai, startUp, 240);
  ai.os.ui.PumpMessages();
  Progress(ai, startUp, 270);
}

}  // namespace

std::string FindReferenceTag(const std::string& text) {
  std::string found;
  for (const char* tag : {"<activate cell:", "<i=cell:", "<ifpi=i-ac:", "<o-udp-cell:"}) {
    if (common::Contains(text, tag)) found = tag;
  }
  return found;
}

void FinishInterruptedSort(Mind& ai) {
  const std::string journal = StartFile(ai, kJournalName);
  const std::string sorted = StartFile(ai, kSortedName);
  if (common::FileExists(journal)) {
    const std::vector<TrainingMove> moves = ReadJournal(journal);
    // The sorted database still beside the database: it never took its place.
    if (common::FileExists(sorted)) {
      UndoSetAside(ai, moves);
      Scrole(ai, "SB:  MSG:   a sort was stopped before it was done, the database is as it was before it");
    } else if (MoveTrainingFiles(ai, moves)) {
      KeepUntakenFiles(ai, moves);
      std::remove(journal.c_str());
      Scrole(ai, "SB:  MSG:   the training files of a stopped sort were moved to their cells");
    }
  }
  std::remove(sorted.c_str());
}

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
  // A database without its record 1 has nothing to sort.
  if (ReadCell(ai, 1)) {
    const CellRecord header = ai.bd.NNExpandedFields;
    if (header.Node01ToNode == 0) CopyFileOver(ai.bd.BrainDatabaseFile.Path(), StartFile(ai, kFirstSortCopyName));
    // Nothing added since the last sort: the status says the sort is over.
    if (startUp && header.Node01ToCell == header.Node01ToNode) {
      StatusText(ai, "Finished");
      return;
    }
    Progress(ai, startUp, 140);
    Rebuild(ai, startUp, removal, header);
  }
  FinishSort(ai, startUp);
}
