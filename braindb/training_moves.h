// Training files follow their cells when a sort renumbers them. Every move is
// planned before the first is made, written to a journal, and then each file
// is renamed once, straight to the name of its cell's new number: along each
// chain of moves the file whose new name is free goes first, and a cycle of
// moves is broken through one temporary name. Each rename step carries the
// identity (inode number) of the file it moves, so that the steps of a run
// stopped at any point can be told done or not, and the run finished or
// undone from the journal alone.
//
// Names: a name without '/' is a file of the folder "weights"; any other is
// a path of its own (a training file kept elsewhere).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/file_system.h"

namespace braindb {

// One step: `from` renamed (or copied) to `to`. A rename is made while `from`
// holds the file `id` (0: while it holds any file).
struct FileStep {
  std::string from, to;
  std::uint64_t id = 0;
  bool operator==(const FileStep&) const = default;
};

// A file's identity: its device and inode numbers (0 and 0: no file).
struct FileIdentity {
  std::uint64_t device = 0, inode = 0;
  bool Known() const { return inode != 0; }
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the file at `path`; none when there is no file.
FileIdentity IdentityOf(const std::string& path);

// What a file holds, told cheaply: its size and a hash of its first bytes
// (for a database, its record 1: its last cell, where it was last sorted and
// its zone ends). A copy of a file has the file's mark; none: no file.
struct ContentMark {
  std::uint64_t size = 0, head = 0;
  bool Known() const { return size != 0; }
  bool operator==(const ContentMark&) const = default;
};
// The mark of the file at `path`, hashing its first `headLength` bytes.
ContentMark MarkOf(const std::string& path, size_t headLength);
// The mark a file of `size` bytes that begins with `head` will have.
ContentMark MarkOf(std::uint64_t size, std::string_view head);

struct TrainingMoves {
  // The database file the sort began with, and its sorted database: the
  // file under the database's name at the next start tells whether the sort
  // put the sorted one in place. None in a journal of an older sort.
  FileIdentity database, sorted;
  // Their marks: a copy of either (a copied start folder, or a copy put in
  // the database's place) is known by them. None in a journal of an older
  // sort.
  ContentMark databaseMark, sortedMark;
  // The folder "weights": when it is another (the start folder was copied),
  // every file in it has a new identity and the steps carry none of them.
  // None in a journal of an older sort.
  FileIdentity folder;
  // In the order they are made; every rename stays in its own folder.
  std::vector<FileStep> renames;
  // Made once the sorted database is in place: `from` copied to `to` where
  // `to` holds no file (an old file that no cell took over stays, as a copy;
  // a training file kept elsewhere is copied into the folder "weights").
  std::vector<FileStep> copies;
  // Files set aside by the renames (files no cell brought, found at a name
  // a file moves to): removed once the sorted database is in place.
  std::vector<std::string> drops;

  bool Empty() const { return renames.empty() && copies.empty() && drops.empty(); }
  // The journal: a first line of its own, then one line a step.
  std::string Journal() const;
};

// A value for each name of the folder "weights" (0: none). Most names are a
// cell number followed by ".nnt": their values are kept in a table by the
// number, the others' in a hash map.
template <typename V>
class NameMap {
 public:
  V Get(std::string_view name) const {
    const std::int64_t n = NumberOf(name);
    if (n >= 0) return static_cast<size_t>(n) < numbered_.size() ? numbered_[static_cast<size_t>(n)] : V{};
    const auto found = named_.find(std::string(name));
    return found == named_.end() ? V{} : found->second;
  }
  void Set(std::string_view name, V value) {
    const std::int64_t n = NumberOf(name);
    if (n < 0) {
      if (value == V{}) {
        named_.erase(std::string(name));
      } else {
        named_[std::string(name)] = value;
      }
      return;
    }
    if (static_cast<size_t>(n) >= numbered_.size()) {
      if (value == V{}) return;
      numbered_.resize(std::max(static_cast<size_t>(n) + 1, numbered_.size() * 2));
    }
    numbered_[static_cast<size_t>(n)] = value;
  }

 private:
  // The number of a name "<n>.nnt" (n from 1 to below 2^21, no leading 0);
  // -1 for any other name.
  static std::int64_t NumberOf(std::string_view name) {
    constexpr std::string_view kEnd = ".nnt";
    if (name.size() < kEnd.size() + 1 || name.size() > kEnd.size() + 7 || !name.ends_with(kEnd) || name[0] == '0')
      return -1;
    std::int64_t n = 0;
    for (size_t i = 0; i + kEnd.size() < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return -1;
      n = n * 10 + (name[i] - '0');
    }
    return n < (std::int64_t{1} << 21) ? n : -1;
  }

  std::vector<V> numbered_;
  std::unordered_map<std::string, V> named_;
};

// Reads a journal. One left by an older sort, which set every file aside
// under its name with "x" appended before it moved any, is read as the
// steps that finish its work (`switched`: the sorted database took the
// database's place) or undo it. False when the text is no journal.
bool ReadJournal(const std::string& text, bool switched, TrainingMoves& moves);

class WeightsFolder;
// The moves of a journal whose files all have new identities (read in a
// copy of the start folder): which steps were made is told by the names that
// hold a file, and each step is given the identity its file has now (a file
// that is no more: one no file has). With `switched` (the sorted database
// took the database's place, which it does once every rename is made) names
// that fit the end, but for those the finishing copies to or removes, are
// at the end. False (the ids unchanged) when the names fit no point of the
// steps, or more than one.
bool IdentifyByNames(TrainingMoves& moves, const WeightsFolder& folder, bool switched);

// The files of the folder "weights", listed once and then followed through
// the steps made here; other paths are looked at anew each time.
class WeightsFolder {
 public:
  // `folder`: the folder's path, ending in '/'. Every change is made
  // through `files`.
  WeightsFolder(plat::FileSystem& files, std::string folder);
  WeightsFolder(const WeightsFolder&) = delete;
  WeightsFolder& operator=(const WeightsFolder&) = delete;

  // The name a path has here, and the path of a name.
  std::string NameOf(const std::string& path) const;
  std::string PathOf(const std::string& name) const;
  // The identity of the file under the name; 0: no file (a folder is none).
  std::uint64_t IdOf(const std::string& name) const;
  bool Has(const std::string& name) const { return IdOf(name) != 0; }

  // Makes the renames in order (backwards: each undone, last first). A step
  // whose file is no longer at `from` is passed over (made already, or gone).
  // When a rename fails its file stays, and so does every file whose step
  // would have moved onto it. The failures are added to `failed`; true when
  // there were none.
  bool Rename(const std::vector<FileStep>& steps, bool backwards, std::vector<std::string>& failed);
  // Writes the copies into this folder ahead (after the renames, before
  // the sorted database takes the database's place), under their work names,
  // and makes them reach the disk: Finish then only gives each its name. A
  // copy that can't be made ahead is left to Finish.
  void PrepareCopies(const TrainingMoves& moves);
  // Makes the copies and the drops (after the renames).
  bool Finish(const TrainingMoves& moves, std::vector<std::string>& failed);
  // Removes the work files of the copies into this folder, made ahead here or
  // by a run that stopped before the sorted database took its place.
  void DropCopies(const TrainingMoves& moves);
  // Makes the names reach the disk.
  bool Sync() const;

 private:
  bool RenameOne(const std::string& from, const std::string& to);
  std::uint64_t IdOnDisk(const std::string& name) const;

  plat::FileSystem& fs_;
  std::string folder_;
  NameMap<std::uint64_t> files_;
  // The names whose copies PrepareCopies made durable under their work names.
  std::unordered_set<std::string> prepared_;
};

// Plans the moves of one sort.
class TrainingMovePlanner {
 public:
  explicit TrainingMovePlanner(const WeightsFolder& folder) : folder_(folder) {}

  // The training file `from` (a name of the folder's, which holds a file)
  // goes to `to`: the file of its cell's new number for a trained network,
  // else the same name with "x" appended, where it stays. False when another
  // cell's file already goes from there or to there.
  bool Move(const std::string& from, const std::string& to, bool trained);
  // A cell that brought no file takes the name: no old file is kept there,
  // and a file that no cell brought goes out of the way (".old").
  void Claim(const std::string& name);
  // The steps, in their order (the planner is spent).
  TrainingMoves Finish();

 private:
  // A name for a file set aside: `name` with a mark, held by no file and no
  // step.
  std::string FreeName(const std::string& name, const char* mark) const;

  const WeightsFolder& folder_;
  std::vector<FileStep> planned_;
  // The step that moves each source, counted from 1.
  NameMap<std::uint32_t> bySource_;
  std::vector<std::string> claims_;
  NameMap<bool> taken_;
  // Training files kept elsewhere, copied in.
  std::vector<FileStep> copiesIn_;
  std::unordered_set<std::string> copiedIn_;
};

}  // namespace braindb
