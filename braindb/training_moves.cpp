// Training-file moves of a sort: planned along their chains, journalled, made
// one rename a file (see training_moves.h).
#include "braindb/training_moves.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "braindb/file_copy.h"

namespace braindb {

namespace {

constexpr std::string_view kJournalHead = "SBMoves 3";
// The head of a journal that names no database.
constexpr std::string_view kUnnamedJournalHead = "SBMoves 2";
// What a name claimed by a cell without a file gets appended when a file no
// cell brought is found there; a file set aside from a name a file moves to;
// the temporary name that breaks a cycle.
constexpr const char* kOutOfTheWay = ".old";
constexpr const char* kSetAside = ".sortaside";
constexpr const char* kCycle = ".sorting";

bool Bare(const std::string& name) { return name.find('/') == std::string::npos; }

// Names in the journal: a tab, a line break and '%' written as %XX.
std::string Escaped(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    if (text[i] == '%' && i + 2 < text.size() &&
        std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) return fields;
    at = tab + 1;
  }
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The journal of an older sort: every file was set aside under its name with
// "x" appended before the sorted database took the database's place, and
// moved to its target after. Each line is "aside TAB target" (no target: the
// file stays aside) or "name TAB target TAB away" (a name claimed by a cell
// without a file; a file there went out of the way to the target).
void ReadOlderJournal(const std::vector<std::string_view>& lines, bool switched, TrainingMoves& moves) {
  struct Line {
    std::string first, target;
    bool away;
  };
  std::vector<Line> read;
  for (const std::string_view line : lines) {
    const std::vector<std::string_view> parts = Fields(line);
    if (parts.size() == 3 && parts[2] == "away") {
      read.push_back({std::string(parts[0]), std::string(parts[1]), true});
    } else if (parts.size() == 2 && !parts[0].empty()) {
      read.push_back({std::string(parts[0]), std::string(parts[1]), false});
    }
  }
  auto sourceOf = [](const std::string& aside) { return aside.substr(0, aside.size() - 1); };
  if (!switched) {
    for (const Line& line : read)
      if (!line.away) moves.renames.push_back({line.first, sourceOf(line.first), 0});
    return;
  }
  std::unordered_set<std::string> taken;
  for (const Line& line : read) {
    if (line.away) {
      taken.insert(line.first);
      moves.renames.push_back({line.first, line.target, 0});
    } else if (!line.target.empty()) {
      taken.insert(line.target);
      moves.renames.push_back({line.first, line.target, 0});
    }
  }
  for (const Line& line : read) {
    if (line.away || taken.count(sourceOf(line.first)) != 0) continue;
    moves.copies.push_back({line.target.empty() ? line.first : line.target, sourceOf(line.first), 0});
  }
}

std::string IdentityText(const char* what, const FileIdentity& id) {
  return std::string(what) + "\t" + std::to_string(id.device) + "\t" + std::to_string(id.inode) + "\n";
}

std::string MarkText(const char* what, const ContentMark& mark) {
  return std::string("mark\t") + what + "\t" + std::to_string(mark.size) + "\t" + std::to_string(mark.head) + "\n";
}

// The step of a file that is nowhere now: it matches no file.
constexpr std::uint64_t kNoFile = ~std::uint64_t{0};

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

ContentMark MarkOf(std::uint64_t size, std::string_view head) {
  // FNV-1a.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : head) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return {size, hash};
}

ContentMark MarkOf(const std::string& path, size_t headLength) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st {};
  std::string head(headLength, '\0');
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (got < 0) return {};
  head.resize(static_cast<size_t>(got));
  return MarkOf(static_cast<std::uint64_t>(st.st_size), head);
}

std::string TrainingMoves::Journal() const {
  std::string text(kJournalHead);
  text += '\n';
  text += IdentityText("database", database);
  text += IdentityText("sorted", sorted);
  // Lines an older reader passes over.
  text += IdentityText("folder", folder);
  text += MarkText("database", databaseMark);
  text += MarkText("sorted", sortedMark);
  for (const FileStep& step : renames)
    text += "r\t" + std::to_string(step.id) + "\t" + Escaped(step.from) + "\t" + Escaped(step.to) + "\n";
  for (const FileStep& step : copies) text += "c\t" + Escaped(step.from) + "\t" + Escaped(step.to) + "\n";
  for (const std::string& name : drops) text += "d\t" + Escaped(name) + "\n";
  return text;
}

bool ReadJournal(const std::string& text, bool switched, TrainingMoves& moves) {
  moves = TrainingMoves{};
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.empty()) return false;
  if (lines.front() != kJournalHead && lines.front() != kUnnamedJournalHead) {
    ReadOlderJournal(lines, switched, moves);
    return true;
  }
  auto number = [](std::string_view text, std::uint64_t& value) {
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc{};
  };
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> parts = Fields(lines[i]);
    std::uint64_t id = 0;
    if (parts.size() == 3 && (parts[0] == "database" || parts[0] == "sorted" || parts[0] == "folder")) {
      FileIdentity& file = parts[0] == "database" ? moves.database : parts[0] == "sorted" ? moves.sorted : moves.folder;
      if (!number(parts[1], file.device) || !number(parts[2], file.inode)) file = {};
    } else if (parts.size() == 4 && parts[0] == "mark" && (parts[1] == "database" || parts[1] == "sorted")) {
      ContentMark& mark = parts[1] == "database" ? moves.databaseMark : moves.sortedMark;
      if (!number(parts[2], mark.size) || !number(parts[3], mark.head)) mark = {};
    } else if (parts.size() == 4 && parts[0] == "r" && number(parts[1], id)) {
      moves.renames.push_back({Unescaped(parts[2]), Unescaped(parts[3]), id});
    } else if (parts.size() == 3 && parts[0] == "c") {
      moves.copies.push_back({Unescaped(parts[1]), Unescaped(parts[2]), 0});
    } else if (parts.size() == 2 && parts[0] == "d") {
      moves.drops.push_back(Unescaped(parts[1]));
    }
  }
  return true;
}

bool IdentifyByNames(TrainingMoves& moves, const WeightsFolder& folder, bool switched) {
  const std::vector<FileStep>& steps = moves.renames;
  // The names the steps touch, by number.
  std::unordered_map<std::string, size_t> numbers;
  std::vector<const std::string*> names;
  auto number = [&](const std::string& name) {
    const auto [at, added] = numbers.emplace(name, names.size());
    if (added) names.push_back(&at->first);
    return at->second;
  };
  std::vector<std::pair<size_t, size_t>> ends(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) ends[i] = {number(steps[i].from), number(steps[i].to)};
  // The finishing copies files to names and removes the files set aside,
  // once every rename was made: at the end those names tell nothing.
  std::unordered_set<std::string> finished;
  if (switched) {
    for (const FileStep& copy : moves.copies) finished.insert(copy.to);
    finished.insert(moves.drops.begin(), moves.drops.end());
  }
  std::vector<char> found(names.size()), counted(names.size());
  for (size_t k = 0; k < names.size(); ++k) {
    found[k] = folder.Has(*names[k]);
    counted[k] = finished.count(*names[k]) == 0;
  }
  // The file each name holds (counted from 1, 0: none) as the steps are made
  // one after another, up to `made` of them: a name held a file before the
  // first step when the first step that names it moves a file from it.
  // `fits` gets each point where the names hold files as found (all of them,
  // or at the end those the finishing leaves alone); the file each step
  // moves and the name each file has then (the name's number plus 1, 0:
  // none) are noted.
  std::vector<size_t> fileOf(steps.size(), 0), placeOf;
  auto replay = [&](size_t made, std::vector<size_t>& fits, bool& endFits) {
    std::vector<size_t> holds(names.size(), 0);
    std::vector<char> met(names.size(), 0);
    size_t files = 0;
    for (const auto& [from, to] : ends) {
      if (!met[from]) holds[from] = ++files;
      met[from] = met[to] = 1;
    }
    size_t differ = 0, differCounted = 0;
    auto tally = [&](size_t k, int sign) {
      if ((holds[k] != 0) == (found[k] != 0)) return;
      differ += static_cast<size_t>(sign);
      if (counted[k]) differCounted += static_cast<size_t>(sign);
    };
    for (size_t k = 0; k < names.size(); ++k) tally(k, 1);
    for (size_t i = 0;; ++i) {
      if (differ == 0) fits.push_back(i);
      if (i == made) {
        placeOf.assign(files + 1, 0);
        for (size_t k = 0; k < names.size(); ++k)
          if (holds[k] != 0) placeOf[holds[k]] = k + 1;
      }
      if (i == steps.size()) {
        endFits = differCounted == 0;
        return;
      }
      fileOf[i] = holds[ends[i].first];
      // A step from a name to itself (a journal changed by hand) moves nothing.
      if (ends[i].first == ends[i].second) continue;
      for (const size_t k : {ends[i].first, ends[i].second}) tally(k, -1);
      holds[ends[i].first] = 0;
      holds[ends[i].second] = fileOf[i];
      for (const size_t k : {ends[i].first, ends[i].second}) tally(k, 1);
    }
  };
  std::vector<size_t> fits;
  bool endFits = false;
  replay(steps.size(), fits, endFits);
  // Once the sorted database took its place every rename had been made: a
  // copy that fits the end is at the end.
  size_t made = steps.size();
  if (!(switched && endFits)) {
    if (fits.size() != 1) return false;
    made = fits.front();
    fits.clear();
    replay(made, fits, endFits);
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    const size_t place = fileOf[i] == 0 ? 0 : placeOf[fileOf[i]];
    const std::uint64_t id = place == 0 ? 0 : folder.IdOf(*names[place - 1]);
    moves.renames[i].id = id == 0 ? kNoFile : id;
  }
  return true;
}

WeightsFolder::WeightsFolder(plat::FileSystem& files, std::string folder) : fs_(files), folder_(std::move(folder)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) return;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || entry->d_type == DT_DIR) continue;
    std::uint64_t id = entry->d_ino;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
      id = st.st_ino;
    }
    if (id != 0) files_.Set(name, id);
  }
  ::closedir(dir);
}

std::string WeightsFolder::NameOf(const std::string& path) const {
  if (path.size() > folder_.size() && path.compare(0, folder_.size(), folder_) == 0 &&
      path.find('/', folder_.size()) == std::string::npos)
    return path.substr(folder_.size());
  return path;
}

std::string WeightsFolder::PathOf(const std::string& name) const { return Bare(name) ? folder_ + name : name; }

std::uint64_t WeightsFolder::IdOf(const std::string& name) const {
  if (Bare(name)) {
    return files_.Get(name);
  }
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? st.st_ino : 0;
}

// The identity of the file at a name of the folder, looked at anew.
std::uint64_t WeightsFolder::IdOnDisk(const std::string& name) const {
  struct stat st {};
  return ::lstat(PathOf(name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? st.st_ino : 0;
}

bool WeightsFolder::RenameOne(const std::string& from, const std::string& to) {
  const std::uint64_t id = IdOf(from);
  if (fs_.Rename(PathOf(from), PathOf(to)) != 0) {
    // Another file system: copied (whole and durable), then the old one
    // removed.
    if (errno != EXDEV || !CopyFileOver(fs_, PathOf(from), PathOf(to)) || fs_.Unlink(PathOf(from)) != 0)
      return false;
    if (Bare(from)) files_.Set(from, 0);
    if (Bare(to)) files_.Set(to, IdOnDisk(to));
    return true;
  }
  if (Bare(from)) files_.Set(from, 0);
  if (Bare(to)) files_.Set(to, id);
  return true;
}

bool WeightsFolder::Rename(const std::vector<FileStep>& steps, bool backwards, std::vector<std::string>& failed) {
  // Names a file stays under because its own step failed.
  std::unordered_set<std::string> blocked;
  bool ok = true;
  for (size_t k = 0; k < steps.size(); ++k) {
    const FileStep& step = steps[backwards ? steps.size() - 1 - k : k];
    const std::string& from = backwards ? step.to : step.from;
    const std::string& to = backwards ? step.from : step.to;
    const std::uint64_t id = IdOf(from);
    if (step.id != 0 ? id != step.id : id == 0) continue;
    if (blocked.count(to) == 0 && RenameOne(from, to)) continue;
    if (blocked.count(to) == 0) failed.push_back("can't move training file " + PathOf(from) + " to " + PathOf(to));
    blocked.insert(from);
    ok = false;
  }
  return ok;
}

void WeightsFolder::PrepareCopies(const TrainingMoves& moves) {
  std::vector<std::string> made;
  for (const FileStep& copy : moves.copies) {
    if (!Bare(copy.to) || Has(copy.to) || !Has(copy.from)) continue;
    if (CopyToWork(fs_, PathOf(copy.from), PathOf(copy.to))) made.push_back(copy.to);
  }
  if (made.empty()) return;
  if (fs_.SyncFileSystem(folder_) != 0) {
    for (const std::string& name : made) fs_.Unlink(WorkNameOf(PathOf(name)));
    return;
  }
  prepared_.insert(made.begin(), made.end());
}

void WeightsFolder::DropCopies(const TrainingMoves& moves) {
  for (const FileStep& copy : moves.copies)
    if (Bare(copy.to)) fs_.Unlink(WorkNameOf(PathOf(copy.to)));
  prepared_.clear();
}

bool WeightsFolder::Finish(const TrainingMoves& moves, std::vector<std::string>& failed) {
  bool ok = true;
  auto cannot = [&](const FileStep& copy) {
    failed.push_back("can't copy training file " + PathOf(copy.from) + " to " + PathOf(copy.to));
    ok = false;
  };
  // The copies into this folder are written under their work names with no
  // sync each (unless PrepareCopies made them already), made to reach the
  // disk all at once, and only then renamed to their names; the folder is
  // synced once for all of them (Sync), before the journal that would make
  // them again goes. A copy elsewhere is made whole and durable on its own.
  std::vector<const FileStep*> written;
  bool unsynced = false;
  for (const FileStep& copy : moves.copies) {
    if (Has(copy.to) || !Has(copy.from)) continue;
    if (!Bare(copy.to)) {
      if (!CopyFileOver(fs_, PathOf(copy.from), PathOf(copy.to))) cannot(copy);
    } else if (prepared_.count(copy.to) != 0) {
      written.push_back(&copy);
    } else if (CopyToWork(fs_, PathOf(copy.from), PathOf(copy.to))) {
      written.push_back(&copy);
      unsynced = true;
    } else {
      cannot(copy);
    }
  }
  prepared_.clear();
  const bool durable = !unsynced || fs_.SyncFileSystem(folder_) == 0;
  for (const FileStep* copy : written) {
    const std::string work = WorkNameOf(PathOf(copy->to));
    if (!durable || fs_.Rename(work, PathOf(copy->to)) != 0) {
      fs_.Unlink(work);
      cannot(*copy);
      continue;
    }
    files_.Set(copy->to, IdOnDisk(copy->to));
  }
  for (const std::string& name : moves.drops) {
    if (!Has(name)) continue;
    if (fs_.Unlink(PathOf(name)) == 0) {
      files_.Set(name, 0);
    } else {
      failed.push_back("can't remove " + PathOf(name));
      ok = false;
    }
  }
  return ok;
}

bool WeightsFolder::Sync() const { return fs_.SyncFolder(folder_) == 0; }

bool TrainingMovePlanner::Move(const std::string& from, const std::string& to, bool trained) {
  if (taken_.Get(to)) return false;
  // The new name is the cell's even when its file can't go there.
  if (trained) taken_.Set(to, true);
  if (bySource_.Get(from) != 0) return false;
  // A file kept elsewhere is copied in: it stays where it is, as an old file
  // no cell takes over would.
  if (trained && !Bare(from)) {
    if (!copiedIn_.insert(from).second) return false;
    copiesIn_.push_back({from, to, 0});
    return true;
  }
  bySource_.Set(from, static_cast<std::uint32_t>(planned_.size() + 1));
  planned_.push_back({from, to, folder_.IdOf(from)});
  return true;
}

void TrainingMovePlanner::Claim(const std::string& name) {
  if (taken_.Get(name)) return;
  taken_.Set(name, true);
  claims_.push_back(name);
}

std::string TrainingMovePlanner::FreeName(const std::string& name, const char* mark) const {
  std::string free = name + mark;
  while (folder_.Has(free) || bySource_.Get(free) != 0 || taken_.Get(free)) free += mark;
  return free;
}

TrainingMoves TrainingMovePlanner::Finish() {
  TrainingMoves out;
  // A claimed name whose file no cell brings: that file goes out of the way.
  for (const std::string& name : claims_) {
    if (bySource_.Get(name) != 0 || !folder_.Has(name)) continue;
    bySource_.Set(name, static_cast<std::uint32_t>(planned_.size() + 1));
    planned_.push_back({name, name + kOutOfTheWay, folder_.IdOf(name)});
  }
  // Copy back every old file that no cell takes over, from where it went.
  for (const FileStep& step : planned_)
    if (!taken_.Get(step.from)) out.copies.push_back({step.to, step.from, 0});
  // A file no cell brought, at a name a file moves to, is set aside first;
  // it goes once the sorted database is in place.
  auto setAside = [&](const std::string& name) {
    if (bySource_.Get(name) != 0 || !folder_.Has(name)) return;
    std::string aside = FreeName(name, kSetAside);
    taken_.Set(aside, true);
    out.renames.push_back({name, aside, folder_.IdOf(name)});
    out.drops.push_back(std::move(aside));
  };
  for (const FileStep& step : planned_) setAside(step.to);
  for (const FileStep& step : copiesIn_) setAside(step.to);
  // Along each chain the move whose new name is free goes first; each step
  // is made after the one that empties its new name. A step's depth counts
  // the steps it waits for along its chain, and the renames are made a depth
  // at a time, every chain's first step first: a file system renames names
  // far apart faster than the steps of one chain one after another.
  const size_t count = planned_.size();
  std::vector<std::int64_t> first(count, -1);
  for (size_t i = 0; i < count; ++i) {
    first[i] = static_cast<std::int64_t>(bySource_.Get(planned_[i].to)) - 1;
  }
  std::vector<FileStep> ordered;
  std::vector<size_t> depths, depthOf(count, 0);
  ordered.reserve(count);
  depths.reserve(count);
  size_t deepest = 0;
  auto add = [&](FileStep step, size_t depth) {
    ordered.push_back(std::move(step));
    depths.push_back(depth);
    deepest = std::max(deepest, depth);
  };
  enum : char { kNew, kOnPath, kOrdered };
  std::vector<char> state(count, kNew);
  std::vector<size_t> path;
  for (size_t i = 0; i < count; ++i) {
    if (state[i] != kNew) continue;
    path.clear();
    auto j = static_cast<std::int64_t>(i);
    while (j >= 0 && state[static_cast<size_t>(j)] == kNew) {
      state[static_cast<size_t>(j)] = kOnPath;
      path.push_back(static_cast<size_t>(j));
      j = first[static_cast<size_t>(j)];
    }
    // Each name is the new name of one step at most, so a path can only
    // come back to where it began: a cycle. Its first file waits under a
    // temporary name until the rest have moved.
    if (j >= 0 && state[static_cast<size_t>(j)] == kOnPath) {
      const FileStep& head = planned_[path.front()];
      const std::string temp = FreeName(head.from, kCycle);
      taken_.Set(temp, true);
      add({head.from, temp, head.id}, 0);
      size_t depth = 1;
      for (size_t q = path.size(); q-- > 1; ++depth) {
        depthOf[path[q]] = depth;
        add(std::move(planned_[path[q]]), depth);
      }
      depthOf[path.front()] = depth;
      add({temp, head.to, head.id}, depth);
    } else {
      // The path ends at a free name, or at a step ordered before.
      size_t depth = j >= 0 ? depthOf[static_cast<size_t>(j)] + 1 : 0;
      for (size_t q = path.size(); q-- > 0; ++depth) {
        depthOf[path[q]] = depth;
        add(std::move(planned_[path[q]]), depth);
      }
    }
    for (const size_t k : path) state[k] = kOrdered;
  }
  // The steps by depth, in the order found within one depth.
  std::vector<size_t> start(deepest + 2, 0);
  for (const size_t depth : depths) ++start[depth + 1];
  for (size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
  const size_t before = out.renames.size();
  out.renames.resize(before + ordered.size());
  for (size_t k = 0; k < ordered.size(); ++k) out.renames[before + start[depths[k]]++] = std::move(ordered[k]);
  out.copies.insert(out.copies.begin(), copiesIn_.begin(), copiesIn_.end());
  return out;
}

}  // namespace braindb
