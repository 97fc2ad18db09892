// Sorting and defragmenting the Brain Database.
//
// The live database file is not changed until the sorted one is whole: the
// new number of every cell is worked out in memory first, then the sorted
// database is written into "data\SBBrainDatabase.dat" in one sequential pass,
// with every node link and cell reference already renumbered, synced once and
// renamed over "data\BrainDatabase.dat". A sort that is stopped at any point
// leaves either the old database or the sorted one, each whole. The training
// files follow their cells (braindb/training_moves.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/file_copy.h"
#include "braindb/internal.h"
#include "braindb/training_moves.h"
#include "braineditor/braineditor.h"
#include "common/common.h"
#include "common/regular_file.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/whole_file.h"

using namespace braindb;

namespace {

constexpr const char* kSortedName = "data\\SBBrainDatabase.dat";
constexpr const char* kFirstSortCopyName = "data\\BrainDatabase_COPY.dat";
constexpr const char* kJournalName = "data\\SBMoves.txt";
// The longest journal read: far more than the moves of the largest database.
constexpr std::uint64_t kLongestJournal = std::uint64_t{1} << 30;
// How often moves that failed are tried again, in ms.
constexpr std::int64_t kTrainingMovesRetryMs = 10000;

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

// The texts whose references are renumbered: the tag program, fields 7, 8,
// 10 and 11.
constexpr std::array<int, 5> kRenumberedTexts = {
    cellfmt::kWeightsMiscVar01Offset + 3 * cellfmt::kTextSize, cellfmt::kTranslation5Offset + 2 * cellfmt::kTextSize,
    cellfmt::kTranslation5Offset + 3 * cellfmt::kTextSize, cellfmt::kTranslation5Offset + 5 * cellfmt::kTextSize,
    cellfmt::kTranslation5Offset + 6 * cellfmt::kTextSize};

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

// A training file named after the cell's old number follows the cell to the
// name of its new number; a name that is no trained network's ("nnt") gets
// "x" appended and its file with it.
bool FollowsCell(std::string_view name, std::int32_t old) {
  return name.find(Digits(old).View()) != std::string_view::npos;
}

bool Trained(std::string_view name) { return name.find("nnt") != std::string_view::npos; }

// The file of the new number of a cell, in the folder "weights".
std::string TargetName(std::int32_t n) { return std::string(Digits(n).View()) + ".nnt"; }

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
  TrainingFileWork(const Mind& ai, const SortPlan& plan, const TrainingMoves& named)
      : weights_(StartFile(ai, "weights\\")), journal_(StartFile(ai, kJournalName)), named_(named) {
    journalled_ = journalledSet_.get_future();
    try {
      thread_ = std::thread([this, &ai, &plan] { Work(ai, plan); });
    } catch (const std::system_error&) {
      Work(ai, plan);
    }
  }
  ~TrainingFileWork() { Join(); }
  TrainingFileWork(const TrainingFileWork&) = delete;
  TrainingFileWork& operator=(const TrainingFileWork&) = delete;

  // Waits until the moves are planned and their journal is on the disk;
  // false when it could not be written (no file was moved then). Nothing may
  // write a cell before: the planning reads them.
  bool Journalled() {
    if (journalled_.valid()) journalledOk_ = journalled_.get();
    return journalledOk_;
  }
  // Waits for the renames; true when all were made.
  bool Join() {
    if (thread_.joinable()) thread_.join();
    return renamed_;
  }
  // After Join: the folder as the renames left it, the moves, and what
  // failed or could not be done.
  WeightsFolder& Folder() { return *folder_; }
  const TrainingMoves& Moves() const { return moves_; }
  const std::vector<std::string>& Said() const { return said_; }

 private:
  void Work(const Mind& ai, const SortPlan& plan) {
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

void LogFailures(Mind& ai, const std::vector<std::string>& failed) {
  for (const std::string& line : failed) Scrole(ai, "SB:  ERR:   " + line);
}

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
  ~SortedFile() {
    StopHelpers();
    if (fd_ >= 0) files_.Close(fd_);
  }
  SortedFile(const SortedFile&) = delete;
  SortedFile& operator=(const SortedFile&) = delete;

  // Creates the file anew, owner-only like the database.
  bool Create(const std::string& path) {
    files_.Unlink(path);
    fd_ = files_.Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    buffer_.resize(static_cast<size_t>(kBufferRecords) * cellfmt::kRecordSize);
    return fd_ >= 0;
  }

  // The file will hold `records` records: its pages are brought in ahead.
  void Expect(std::int64_t records) {
    const off_t length = static_cast<off_t>(records) * cellfmt::kRecordSize;
    if (records > kBufferRecords && files_.Truncate(fd_, length) == 0) StartHelpers(length);
  }

  // Room for the next record.
  unsigned char* Next() {
    if (used_ == kBufferRecords) Flush();
    return buffer_.data() + static_cast<size_t>(used_++) * cellfmt::kRecordSize;
  }

  void Append(const CellRecord& cell) { EncodeCell(cell, Next()); }

  // Everything reaches the disk before the file may replace the database.
  // The file ends where the writing ended.
  bool Finish() {
    Flush();
    StopHelpers();
    ok_ = ok_ && (files_.Size(fd_) == written_ || files_.Truncate(fd_, written_) == 0);
    ok_ = ok_ && files_.Sync(fd_) == 0;
    ok_ = files_.Close(fd_) == 0 && ok_;
    fd_ = -1;
    return ok_;
  }

 private:
  static constexpr int kBufferRecords = 1024;
  static constexpr int kHelpers = 3;
  static constexpr off_t kHelperPart = off_t{8} << 20;

  void Flush() {
    const size_t length = static_cast<size_t>(used_) * cellfmt::kRecordSize;
    const unsigned char* data = buffer_.data();
    ok_ = ok_ && plat::WriteAll(files_, fd_, data, length);
    if (ok_ && length > 0) ::sync_file_range(fd_, written_, static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
    written_ += static_cast<off_t>(length);
    used_ = 0;
  }

  // Each helper takes the next part not yet written nor taken and asks the
  // system to bring it in; they stop at the end or when told to.
  void StartHelpers(off_t length) {
    auto help = [this, length] {
      for (;;) {
        const off_t at = nextPart_.fetch_add(kHelperPart);
        if (stop_.load() || at >= length) return;
        if (at + kHelperPart <= written_.load()) continue;
        ::posix_fadvise(fd_, at, std::min(kHelperPart, length - at), POSIX_FADV_WILLNEED);
      }
    };
    for (int k = 0; k < kHelpers; ++k) {
      try {
        helpers_.emplace_back(help);
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  void StopHelpers() {
    stop_ = true;
    for (std::thread& helper : helpers_) helper.join();
    helpers_.clear();
  }

  plat::FileSystem& files_;
  int fd_ = -1;
  bool ok_ = true;
  std::vector<unsigned char> buffer_;
  int used_ = 0;
  std::atomic<off_t> written_ = 0;
  std::atomic<off_t> nextPart_ = 0;
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> helpers_;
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

// Every node link and every reference of the encoded record follows its cell.
void Renumber(unsigned char* record, const SortPlan& plan) {
  for (int k = 1; k <= 9; ++k) {
    const int at = cellfmt::kNodesOffset + 8 * (k - 1);
    const std::int32_t link = CellIntAt(record, at);
    if (link != 0) PutCellInt(record, at, plan.NewNumber(link));
  }
  for (const int at : kRenumberedTexts) {
    const std::string_view text = CellTextOf(record, at);
    if (text.find('<') != std::string_view::npos) PutCellText(record, at, RenumberReferences(text, plan));
  }
}

// Writes the sorted cells, then every record of the file past the new last
// cell: the word cells the sort took keep their old contents with the taken
// mark, records past the last cell stay as they are. The sorted file is
// never shorter than the database. Each record is copied as it lies in the
// file and changed in place.
bool WriteSortedCells(Mind& ai, SortedFile& out, const SortPlan& plan, const CellRecord& head, bool startUp,
                      const std::string& weights) {
  const CellStore& store = ai.bd.BrainDatabaseFile;
  out.Append(head);
  int pass = 0;
  for (std::int32_t n = 2; n <= plan.newLast; ++n) {
    const std::int32_t old = plan.oldOf[n];
    unsigned char* record = out.Next();
    if (old <= store.RecordCount()) {
      std::memcpy(record, store.RecordBytes(old), cellfmt::kRecordSize);
    } else {
      std::memset(record, 0, cellfmt::kRecordSize);
    }
    PutCellInt(record, cellfmt::kOldCellNumberOffset, old);
    const std::string_view training = CellTextOf(record, cellfmt::kWeightsFileOffset);
    if (n > kLastFixedCell && FollowsCell(training, old))
      PutCellText(record, cellfmt::kWeightsFileOffset,
                  Trained(training) ? weights + TargetName(n) : std::string(training) + "x");
    Renumber(record, plan);
    // The status shows the progress once per percent and at the last cell.
    const bool nextPercent = n == 2 || n == plan.newLast ||
                             std::int64_t{n} * 100 / plan.newLast != std::int64_t{n - 1} * 100 / plan.newLast;
    if (nextPercent) {
      ai.engine.MiscVar = "Looking for references to cell:" + common::NumText(n);
      StatusText(ai, ai.engine.MiscVar);
    }
    while (pass < kPassCount && plan.zoneEnd[pass] <= n) Progress(ai, startUp, PassProgress(pass++));
  }
  for (std::int32_t n = plan.newLast + 1; n <= store.RecordCount(); ++n) {
    unsigned char* record = out.Next();
    std::memcpy(record, store.RecordBytes(n), cellfmt::kRecordSize);
    if (n > kLastFixedCell && n <= plan.last) PutCellInt(record, cellfmt::kTranslation1Offset + 12, kTakenMark);
  }
  return out.Finish();
}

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

// The first sort keeps the database as it was in "BrainDatabase_COPY.dat".
// The sort never writes into the database file it reads (the sorted one
// takes its name), so the copy is made as a second name of that file.
void KeepFirstSortCopy(Mind& ai) {
  const std::string copy = StartFile(ai, kFirstSortCopyName), part = copy + kPartSuffix;
  const std::string& database = ai.bd.BrainDatabaseFile.Path();
  plat::FileSystem& files = ai.os.files;
  files.Unlink(part);
  if (files.Link(database, part) == 0 && files.Rename(part, copy) == 0) {
    plat::SyncFolderOf(files, copy);
    return;
  }
  files.Unlink(part);
  CopyFileOver(files, database, copy);
}

// A copy that is still a second name of the database (the sorted database
// never took its place) becomes a file of its own, before the database is
// written again. When it can't (a full disk), the name is taken from it and
// the user is told, so that no write of the database goes into the copy: the
// database was not sorted, and its next sort makes the copy again. False
// then.
bool SeparateFirstSortCopy(Mind& ai) {
  const std::string copy = StartFile(ai, kFirstSortCopyName), database = StartFile(ai, kDatabaseName);
  struct stat a {}, b {};
  if (::stat(copy.c_str(), &a) != 0 || ::stat(database.c_str(), &b) != 0 || a.st_ino != b.st_ino ||
      a.st_dev != b.st_dev || CopyFileOver(ai.os.files, database, copy))
    return true;
  const bool removed = plat::RemoveDurably(ai.os.files, copy);
  ShowMessage(ai,
              std::string("Can't make BrainDatabase_COPY.dat, the copy of the database before its first sort (is the "
                          "disk full?); ") +
                  (removed ? "the database was not sorted, its next sort makes the copy again"
                           : "it can't be removed either and changes with the database from now on"),
              "Stop");
  return false;
}

// The journal is removed and the removal made durable; false (the journal
// kept or maybe kept) when either fails.
bool RemoveJournal(Mind& ai) {
  return plat::RemoveDurably(ai.os.files, StartFile(ai, kJournalName));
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

// The last steps of the training-file moves once the sorted database is in
// place (or was, for a sort stopped after): the copies, the files set aside
// removed, the names synced and the journal gone. The journal stays when a
// step failed or the names can't be made durable: the next start tries again.
void FinishTrainingMoves(Mind& ai, WeightsFolder& folder, const TrainingMoves& moves, bool renamed) {
  std::vector<std::string> failed;
  const bool done = folder.Finish(moves, failed) && renamed;
  LogFailures(ai, failed);
  if (done && folder.Sync()) RemoveJournal(ai);
}

// The training files go back under the names the database gives them. The
// journal (and with it the sorted database) stays when one can't: the next
// start tries again. The journal goes, durably, before the sorted database
// does: a start that found the journal without the sorted database would
// take the sort as switched and finish the moves on the unsorted database.
// True when the files are back and the journal gone.
bool UndoTrainingMoves(Mind& ai, WeightsFolder& folder, const TrainingMoves& moves) {
  std::vector<std::string> failed;
  const bool undone = folder.Rename(moves.renames, true, failed);
  folder.DropCopies(moves);
  LogFailures(ai, failed);
  if (undone && folder.Sync()) RemoveJournal(ai);
  return !common::FileExists(StartFile(ai, kJournalName));
}

// Whether the training files wait for a journal's moves, noted after each
// try: until they are done no training file is read as a cell's (some are
// under other cells' names), and the moves are tried again soon.
void NoteTrainingMoves(Mind& ai, TrainingMovesState state) {
  ai.bd.TrainingMovesPending = static_cast<std::uint8_t>(state);
  ai.bd.TrainingMovesTriedAt = ai.os.clock.Ticks();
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
        std::thread([old] { ::close(old); }).detach();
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

std::string FindReferenceTag(const std::string& text) {
  std::string found;
  for (const char* tag : {"<activate cell:", "<i=cell:", "<ifpi=i-ac:", "<o-udp-cell:"}) {
    if (common::Contains(text, tag)) found = tag;
  }
  return found;
}

namespace {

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
