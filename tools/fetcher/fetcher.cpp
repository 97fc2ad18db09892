#include "tools/fetcher/fetcher.h"

#include <vector>

#include "common/common.h"
#include "platform/downloads.h"

namespace fetcher {

namespace {

// Reads the two lines of the information file; false when it can't be opened.
bool ReadInfo(FetcherState& f, const std::string& path) {
  std::vector<std::string> lines;
  if (!common::ReadLines(path, lines)) return false;
  // Each line is held in a field of 254 characters.
  if (lines.size() > 0) f.LocalFile = common::Cut(lines[0], common::kCellTextMax);
  if (lines.size() > 1) f.Url = common::Cut(lines[1], common::kCellTextMax);
  return true;
}

void Fail(FetcherState& f, int slot, const char* text) {
  f.Slot[slot] = text;
  f.ErrorFlag = true;
}

}  // namespace

int DownloadToFile(const std::string& url, const std::string& target) {
  plat::CurlDownloads transfers;
  return transfers.Download(url, target);
}

void RunFetcher(FetcherState& f, const std::string& programFolder, const Download& download) {
  f = FetcherState{};
  if (!ReadInfo(f, common::StartPath(programFolder, kInfoFile))) Fail(f, 1, kNoInfoFile);
  if (f.LocalFile.empty()) Fail(f, 2, kNoLocalName);
  if (f.Url.empty()) Fail(f, 3, kNoOnlineName);

  if (!f.ErrorFlag) {
    // Relative to the program folder; "\" separates folders as "/" does.
    const std::string target = common::StartPath(programFolder, f.LocalFile);
    if (download(f.Url, target) != 0) {
      Fail(f, 4, kDownloadFailed);
    } else if (common::TextFile check(target, "r"); check.IsOpen()) {
      f.Slot[5] = kDownloadOk;
    } else {
      Fail(f, 5, kNotCreated);
    }
  }

  std::vector<std::string> lines;
  for (int slot = 1; slot <= 5; ++slot)
    if (!f.Slot[slot].empty()) lines.push_back(f.Slot[slot]);
  // Nobody is told when the status file can't be written.
  common::WriteLines(common::StartPath(programFolder, kOutputFile), lines);
}

}  // namespace fetcher
