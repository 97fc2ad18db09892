// fetcher: downloads one URL to one local file and reports the outcome.
//
// Hand-off files, both in the program folder:
//   fetcher_info.txt    line 1 the local target file (relative to the current
//                       folder), line 2 the URL; CR LF; 254 characters a line
//   fetcher_output.txt  the non-empty status slots 1 to 5, one line each
#pragma once

#include <functional>
#include <string>

namespace fetcher {

inline constexpr const char* kInfoFile = "fetcher_info.txt";
inline constexpr const char* kOutputFile = "fetcher_output.txt";

inline constexpr const char* kNoInfoFile = "error 1, unable to read file: fetcher_info.txt";
inline constexpr const char* kNoLocalName = "error 2, no local filename";
inline constexpr const char* kNoOnlineName = "error 3, no online filename";
inline constexpr const char* kDownloadFailed = "error 4, problem downloading file";
inline constexpr const char* kNotCreated = "error 5, problem creating file";
inline constexpr const char* kDownloadOk = "download OK";

struct FetcherState {
  std::string Slot[6];  // 1 to 5; 0 unused
  bool ErrorFlag = false;
  std::string LocalFile;
  std::string Url;
};

// Downloads the URL into the file; 0 on success, any other number is a
// failure. The file is replaced only by a whole, successful download.
using Download = std::function<int(const std::string& url, const std::string& target)>;

// The download through libcurl: redirects followed, an HTTP error status is a
// failure; http, https, ftp, ftps and file URLs.
int DownloadToFile(const std::string& url, const std::string& target);

// One run: reads the information file of the program folder, downloads and
// writes the output file there.
void RunFetcher(FetcherState& f, const std::string& programFolder, const Download& download);

}  // namespace fetcher
