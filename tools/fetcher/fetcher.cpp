#include "tools/fetcher/fetcher.h"

#include <curl/curl.h>

#include <vector>

#include "common/common.h"
#include "common/replace_file.h"

namespace fetcher {

namespace {

size_t WritePiece(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<common::FileReplacer*>(user);
  const size_t bytes = size * count;
  // Anything short of all bytes makes curl end the transfer with an error.
  return out->Write(std::string_view(data, bytes)) ? bytes : 0;
}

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
  // The download goes beside the target first: a failed one leaves the file
  // that was there as it was.
  common::FileReplacer out;
  if (!out.Begin(target)) return -1;
  CURL* curl = curl_easy_init();
  if (!curl) return -1;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,file");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A transfer that stalls for a minute has failed.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 60L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WritePiece);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) return static_cast<int>(code);
  return out.Commit() ? 0 : -1;
}

void RunFetcher(FetcherState& f, const std::string& programFolder, const Download& download) {
  f = FetcherState{};
  if (!ReadInfo(f, common::StartPath(programFolder, kInfoFile))) Fail(f, 1, kNoInfoFile);
  if (f.LocalFile.empty()) Fail(f, 2, kNoLocalName);
  if (f.Url.empty()) Fail(f, 3, kNoOnlineName);

  if (!f.ErrorFlag) {
    // Relative to the current folder; "\" separates folders as "/" does.
    const std::string target = common::StartPath("", f.LocalFile);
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
