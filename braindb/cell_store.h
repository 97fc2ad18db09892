// The Brain Database file: fixed-size cell records, record n at byte
// (n - 1) x 5108, no header of its own.
//
// Reading a cell costs no system call: the file is mapped read-only (shared)
// over the whole range a cell number can address, so records appended later
// are seen through the same map (where the address space is too small for
// that, the map is made anew as the file outgrows it). Writes go through the
// file descriptor; the page cache keeps the map and the file one.
//
// The store also keeps indexes, brought up to date by each write, so that the
// look-ups of the conversation need not read every cell: field 6 (the cell
// word) of every record, the cells of the few types the conversation looks
// for, the cells whose codes changed since they were last taken, the groups
// of records whose field 12 (the detail) may hold a text (see DetailIndex),
// and the few facts of every record that the start-up's checks and sort ask
// of all of them (see RecordFacts).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "braindb/cell_record.h"
#include "braindb/detail_index.h"
#include "braindb/word_index.h"
#include "common/map_guard.h"
#include "platform/file_system.h"

class CellStore {
 public:
  CellStore() = default;
  ~CellStore() { Close(); }
  CellStore(const CellStore&) = delete;
  CellStore& operator=(const CellStore&) = delete;

  // Opens the file for reading and writing, creating it (owner-only) when it
  // does not exist. Other programs may read it but not write it while it is
  // open here. False when it can't be opened, created or mapped.
  // Every write and sync goes through `files`; without it, through the
  // machine's own file system.
  bool Open(plat::FileSystem& files, const std::string& path);
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // The open file was given another name (renamed by this program): the
  // checks look for it there from now on.
  void Renamed(std::string path) { path_ = std::move(path); }

  // Whole records in the file. A trailing part of a record is not a record.
  std::int32_t RecordCount() const { return count_; }
  // The file's size was not a whole number of records when it was opened.
  bool HadPartialRecord() const { return partialAtOpen_; }
  // Record 1 held links outside the records of the file when it was opened.
  // Until record 1 is written, reading it gives those links held to 0 ..
  // the last whole record, so that no scan runs past the file on its word.
  bool Record1Damaged() const { return record1Damaged_; }

  // Another program may cut the file short while it is open here (a shorter
  // file copied over it). Reads of the map never check the file's size: a
  // read of a record the file lost faults, the fault is caught (see
  // common/map_guard.h), the lost records read as empty and the store counts
  // as cut short from then on, until the next Open. Read, Write and the
  // look-ups fail or find nothing once it is; the owner opens the file again.
  // SizeHolds checks the size itself: true while the file still holds every
  // record counted and no read found it cut.
  bool SizeHolds() const;
  // The file was found shorter than its records; only Open clears it.
  bool CutShort() const { return cutShort_.load(std::memory_order_relaxed); }
  // Another program may also put another file in the open file's place, or
  // remove its name, or make it longer. The check of the size finds the
  // first two too, by the file's identity under its name: the store then
  // counts as replaced until the next Open, and writes nothing more (a file
  // that no longer has the name would take what is written and keep it from
  // every later start). Reads go on in the open file meanwhile.
  bool Replaced() const { return replaced_.load(std::memory_order_relaxed); }
  // Or it may write the file in place, its name, identity and size kept: a
  // check finds that by the file's modification time, which this store notes
  // after each write of its own. The indexes (the cell words among them) no
  // longer say what the file holds then: the owner opens it again.
  bool ChangedInPlace() const { return changedInPlace_; }
  // Checks the file under its name now, whatever a pass trusts, and takes in
  // records another program added at its end (see TakeOutsideGrowth). False
  // when it was cut short, replaced or changed in place.
  bool CheckNow();
  // The number of records the file held before another program made it
  // longer, once for each growth found since the last call; -1 when none was.
  std::int32_t TakeOutsideGrowth();
  // A path that opens the open file itself, with or without a name.
  std::string OpenFilePath() const;
  // For a stretch of work over many records (an input cycle): inside a pass
  // a size found whole is trusted for a few milliseconds before a write
  // instead of being checked again at every write (a check costs a system
  // call). Passes nest; each Begin needs its End. Any thread may begin or end
  // one.
  void BeginPass() const;
  void EndPass() const;

  // Fills `cell` with record n; false when the file is not open, record n is
  // not a whole record of the file, or the file was cut short (`cell` is
  // untouched then, unless the read itself found the cut: it then holds the
  // record with the lost bytes empty).
  bool Read(std::int32_t n, CellRecord& cell) const;
  // Writes `cell` as record n, extending the file when n lies beyond its end;
  // false when the file is not open, n is below 1 or beyond the largest cell
  // number, or the write failed. A record that already holds exactly these
  // bytes is not written again.
  bool Write(std::int32_t n, const CellRecord& cell);
  // Makes everything written so far reach the disk.
  bool Sync();
  // Keeps the number of every record written from now on, for a copy of the
  // file made while it may change.
  void TrackWrites();
  // Ends the tracking and gives the records written since TrackWrites; false
  // when the file was closed or opened anew meanwhile (a copy made of it then
  // is not a copy of this file).
  bool TakeWrites(std::vector<std::int32_t>& written);

  // The smallest cell number from `first` to `last` whose field 6 is `word`;
  // 0 when there is none.
  std::int32_t FindWord(std::string_view word, std::int32_t first, std::int32_t last) const;

  // The smallest cell above `after` and not above `last` whose type (field 4)
  // is `type`; 0 when there is none. Kept for the types of TypeListed only
  // (0 for any other type).
  std::int32_t NextOfType(std::int32_t type, std::int32_t after, std::int32_t last) const;
  static bool TypeListed(std::int32_t type);

  // The smallest cell above `after` and not above `last` whose input code or
  // output code differs from its previous one; 0 when there is none.
  std::int32_t NextWithNewCode(std::int32_t after, std::int32_t last) const;

  // The largest cell number from `first` to `last` whose field 12 contains
  // `text`; 0 when there is none or `text` is empty.
  std::int32_t LastDetailHolding(std::string_view text, std::int32_t first, std::int32_t last) const;

  // The encoded bytes of record n (1 .. RecordCount()).
  const unsigned char* RecordBytes(std::int32_t n) const {
    return map_ + static_cast<size_t>(n - 1) * cellfmt::kRecordSize;
  }
  // What the start-up's whole-database work asks of every record, kept with
  // the indexes so that it need not touch every record: reading a record of
  // the map for the first time costs far more than the record's bytes.
  struct RecordFacts {
    std::int32_t type = 0;         // field 4
    std::int32_t largestLink = 0;  // the largest node link
    // Fields out of bounds but the links: texts longer than 250 characters,
    // node numbers above 9, negative numbers (see OutOfBoundFields).
    std::uint8_t badFields = 0;
    std::uint8_t selfLinks = 0;  // node links to the record itself
    bool ownTrainingFile = false;  // the training file is "<n>.nnt"
    bool userWindowTags = false;   // the tags (WeightsMiscVar04) hold "uw"
  };
  // Record n's facts (1 .. RecordCount()).
  const RecordFacts& Facts(std::int32_t n) const { return facts_[static_cast<size_t>(n) - 1]; }

  // The heap the indexes hold, in bytes.
  size_t IndexBytes() const;

 private:
  bool MapAtLeast(size_t length);
  void Grown(std::int64_t newSize);
  // Notes the file's modification time as this store's own change.
  void NoteOwnChange(const struct stat& st);
  // SizeHolds, trusting a size found whole in a pass when `trust`.
  bool Holds(bool trust) const;
  // Takes in the records a check found added from outside.
  void TakeInGrowth();
  // What the indexes hold of a record, to take it out again.
  struct Indexed {
    std::string word;
    std::int32_t type;
    std::string detail;
  };
  Indexed IndexedOf(std::int32_t n) const;
  // Indexes record n, whose bytes are at `record`, but for its detail.
  void IndexRecord(std::int32_t n, const unsigned char* record);
  void Unindex(const Indexed& was, std::int32_t n);
  void Reindex(const Indexed& was, std::int32_t n);
  void NoteFacts(std::int32_t n, const unsigned char* record);
  // Fills `facts` with record n's; true when its codes are new (see
  // NextWithNewCode).
  static bool FindFacts(std::int32_t n, const unsigned char* record, RecordFacts& facts);
  // Indexes every record of the file, just opened.
  void IndexWholeFile();
  void CheckRecord1();

  std::unique_ptr<plat::FileSystem> ownFiles_;
  plat::FileSystem* files_ = nullptr;
  std::string path_;
  int fd_ = -1;
  const unsigned char* map_ = nullptr;
  size_t mapLength_ = 0;
  std::int32_t count_ = 0;
  std::int64_t fileSize_ = 0;
  // The identity of the open file.
  std::uint64_t device_ = 0, inode_ = 0;
  bool partialAtOpen_ = false;
  bool record1Damaged_ = false;
  // The file's modification time (ns) after the open or this store's last
  // write, and whether a check found another since.
  std::int64_t changedAt_ = 0;
  bool changedInPlace_ = false;
  // Set by SizeHolds, which the const readers call, and by the fault handler
  // of the map (on the reading thread).
  mutable std::atomic<bool> cutShort_{false};
  // Set by a check that found another file, or none, under the name.
  mutable std::atomic<bool> replaced_{false};
  // The size the last check found.
  mutable std::atomic<std::int64_t> seenSize_{0};
  // The records before an outside growth not yet taken by TakeOutsideGrowth.
  std::int32_t grownFrom_ = -1;
  common::MapGuard guard_;
  // The passes begun and not ended (see BeginPass), and the time (coarse
  // monotonic clock, ns) the size was last found whole inside one.
  mutable std::atomic<int> passes_{0};
  mutable std::atomic<std::int64_t> wholeAt_{0};
  // Cell word -> the cells holding it.
  WordIndex byWord_{[this](std::int32_t n) { return CellWordOf(RecordBytes(n)); }};
  // The cells of each listed type, ascending.
  std::array<std::vector<std::int32_t>, 7> byType_;
  // The cells whose input or output code differs from its previous one, ascending.
  std::vector<std::int32_t> newCodes_;
  // Which records' details may hold a text.
  DetailIndex details_;
  // Record n's facts at n - 1.
  std::vector<RecordFacts> facts_;
  bool tracking_ = false;
  std::vector<std::int32_t> written_;
};
