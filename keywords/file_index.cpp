// Folder and file indexes for the text-file search and for keyword cells:
// FindDIRNames lists every sub-folder of a start folder breadth first into
// "data\DirNames.txt", MakeFileIndex writes the text files of those folders
// into an index file, ListFolderFiles lists one folder into
// "data\searchtemp.txt" and ScanForNewJpgFile notices when the number of
// entries of a folder changed.
//
// A folder pattern is a folder path followed by "/*.*"; its last three
// characters cut off leave the folder part, with its closing "/". Listing a
// folder yields "." and "..", the entries by name, and an empty name for the
// end of the listing, as the counts and listings here expect. Folder links
// are not followed: a link that loops would fill the list to its step limit.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace {

using common::NumText;

constexpr const char* kDirNames = "data\\DirNames.txt";
constexpr const char* kSearchTemp = "data\\searchtemp.txt";
constexpr const char* kDefaultIndex = "data\\indexfiles.txt";
constexpr const char* kDefaultPattern = "text\\*.*";
constexpr const char* kDefaultExtensions = " TXT txt ";
constexpr std::int32_t kJpgScanCell = 926;
constexpr const char* kDefaultNamePart = ".jpg";
constexpr int kStepLimit = 10000;
// An index file name holding this is never listed: the Ai's own import file.
constexpr const char* kNeverIndexed = "NewBrainData.txt";

struct Entry {
  std::string name;
  bool folder = false;
};

std::string FolderPart(const std::string& pattern) {
  return pattern.size() < 3 ? std::string() : pattern.substr(0, pattern.size() - 3);
}

std::string Path(const Mind& ai, const std::string& name) { return common::StartPath(ai.StartFolder, name); }

// The entries of the pattern's folder: ".", "..", the names in order, and the
// end of the listing as an empty name. Nothing when the folder can't be read.
std::optional<std::vector<Entry>> ListFolder(const Mind& ai, const std::string& pattern) {
  if (pattern.empty()) return std::nullopt;
  const std::string folder = Path(ai, FolderPart(pattern));
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<Entry> entries;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // lstat: a link to a folder is not a folder here.
    const bool folderEntry = ::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    entries.push_back({name, folderEntry});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  entries.insert(entries.begin(), {{".", true}, {"..", true}});
  entries.push_back({"", false});
  return entries;
}

// The name's last three characters occur in the filter (everything passes an
// empty filter; the end of a listing passes only that).
bool PassesFilter(const std::string& name, const std::string& filter) {
  if (filter.empty()) return true;
  return common::Contains(filter, common::Right(name, 3));
}

// A full stop at the fourth-, fifth- or sixth-last character: an extension of
// three to five letters.
bool HasExtension(const std::string& path) {
  for (size_t back = 4; back <= 6; ++back)
    if (path.size() >= back && path[path.size() - back] == '.') return true;
  return false;
}

void Note(Mind& ai, const std::string& text) { NoteLastMessage(ai, text); }

// Logs the result line and keeps it for the next daily-log record.
void Result(Mind& ai, const std::string& line) {
  Scrole(ai, line);
  ai.log.LogText[4] = line;
}

// One step of the walk: the folders of `pattern` appended to the list.
void AddSubFolders(Mind& ai, const std::string& pattern, int& found) {
  const auto entries = ListFolder(ai, pattern);
  if (!entries) return;
  std::vector<std::string> added;
  for (const Entry& e : *entries) {
    if (!e.folder || e.name == "." || e.name == "..") continue;
    const std::string sub = FolderPart(pattern) + e.name + "/*.*";
    if (common::Contains(sub, "//")) continue;
    StatusText(ai, "Folder: " + e.name);
    added.push_back(sub);
  }
  if (added.empty()) return;
  if (!common::WriteLines(Path(ai, kDirNames), added, "a")) {
    Note(ai, "Unable to append file Message...FindDIRNames...");
    return;
  }
  found += static_cast<int>(added.size());
}

void SaveKeywordCell(Mind& ai, const std::function<void(CellRecord&)>& change) {
  if (ai.kw.KeywordCell <= 0) return;
  ReadCellOrEmpty(ai, ai.kw.KeywordCell);
  change(ai.bd.NNExpandedFields);
  WriteCell(ai, ai.kw.KeywordCell);
}

// Fields 9 to 11 of an index cell completed with the defaults, which are
// stored in the keyword cell.
void CompleteIndexArguments(Mind& ai) {
  Keywords& kw = ai.kw;
  if (kw.SendToCreateAReply02.empty() || kw.KeywordF10.empty()) {
    if (kw.KeywordF10.empty()) kw.KeywordF10 = Path(ai, kDefaultIndex);
    if (kw.SendToCreateAReply02.empty()) kw.SendToCreateAReply02 = Path(ai, kDefaultPattern);
    SaveKeywordCell(ai, [&](CellRecord& c) {
      c.Translation10 = kw.KeywordF10;
      c.Translation9 = kw.SendToCreateAReply02;
    });
  }
  kw.KeywordF10 = Path(ai, kw.KeywordF10);
  kw.SendToCreateAReply02 = Path(ai, kw.SendToCreateAReply02);
  if (kw.KeywordF11.empty()) {
    kw.KeywordF11 = kDefaultExtensions;
    SaveKeywordCell(ai, [](CellRecord& c) { c.Translation11 = kDefaultExtensions; });
  }
}

}  // namespace

void FindDIRNames(Mind& ai) {
  Keywords& kw = ai.kw;
  if (kw.SendToCreateAReply02.empty()) {
    Note(ai, "No folder set in field 9 Error...FindDIRNames...");
    return;
  }
  const std::string list = Path(ai, kDirNames);
  if (!common::WriteLines(list, {kw.SendToCreateAReply02})) {
    Note(ai, "Unable to append file Message...FindDIRNames...");
    return;
  }
  int found = 0;
  std::string previous;
  for (int step = 1;; ++step) {
    if (step > kStepLimit) {
      Note(ai, "Control Stop Message...FindDIRNames...");
      break;
    }
    std::vector<std::string> lines;
    if (!common::ReadLines(list, lines)) Note(ai, "Unable to read file Message...FindDIRNames...");
    if (static_cast<size_t>(step) > lines.size()) break;
    const std::string pattern = lines[static_cast<size_t>(step) - 1];
    if (pattern.empty() || pattern == previous) break;
    previous = pattern;
    AddSubFolders(ai, pattern, found);
    PassCount(ai);
    ai.os.ui.PumpMessages();
  }
  Result(ai, "DIR: NO:" + NumText(found) + " folders found, result in: ...data\\DirNames.txt ");
}

void MakeFileIndex(Mind& ai) {
  Keywords& kw = ai.kw;
  CompleteIndexArguments(ai);
  const bool append = kw.CreateAReply == "fileindexappend";
  FindDIRNames(ai);
  std::vector<std::string> folders;
  common::ReadLines(Path(ai, kDirNames), folders);
  common::TextFile index;
  if (!index.Open(kw.KeywordF10, append ? "a" : "w")) {
    Note(ai, "Unable to open index file Message...MakeFileIndex...");
    return;
  }
  int counted = 0;
  for (const std::string& pattern : folders) {
    const auto entries = ListFolder(ai, pattern);
    if (!entries) continue;
    for (const Entry& e : *entries) {
      if (!PassesFilter(e.name, kw.KeywordF11)) continue;
      ++counted;
      const std::string path = Path(ai, FolderPart(pattern) + e.name);
      if (common::Contains(path, kNeverIndexed) || !HasExtension(path)) continue;
      index.WriteLine(path);
    }
  }
  const bool written = index.Close();
  ai.os.ui.PumpMessages();
  if (!written) {
    Note(ai, "Unable to write index file Message...MakeFileIndex...");
    Result(ai, "DIR: NO:    the index could not be written: " + kw.KeywordF10);
    return;
  }
  Result(ai, "DIR: NO:" + NumText(counted) + " files found, result in: " + kw.KeywordF10);
}

void ListFolderFiles(Mind& ai) {
  Keywords& kw = ai.kw;
  common::TextFile out;
  if (!out.Open(Path(ai, kSearchTemp), "w")) return;
  if (const auto entries = ListFolder(ai, kw.SendToCreateAReply02)) {
    for (const Entry& e : *entries) {
      if (PassesFilter(e.name, kw.KeywordF11)) out.WriteLine(FolderPart(kw.SendToCreateAReply02) + e.name);
    }
  }
  out.Close();
}

void ScanForNewJpgFile(Mind& ai) {
  Keywords& kw = ai.kw;
  ReadCellOrEmpty(ai, kJpgScanCell);
  std::string namePart = ai.bd.NNExpandedFields.Translation11.Str();
  if (namePart.empty()) namePart = kDefaultNamePart;
  std::int32_t count = 1;  // the end of the listing
  std::string newest;
  if (const auto entries = ListFolder(ai, kw.SendToCreateAReply02)) {
    count = static_cast<std::int32_t>(entries->size());
    for (const Entry& e : *entries)
      if (common::Contains(e.name, namePart)) newest = e.name;
  } else {
    ShowMessage(ai, "Can't open folder...", "Stop...");
  }
  if (count == kw.ScanFileCount) return;
  kw.NewFileFound = 1;
  kw.ScanFileCount = count;
  Scrole(ai, "DIR:        Filename: " + newest);
}
