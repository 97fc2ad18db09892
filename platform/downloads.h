// Transfers over the internet: a URL downloaded into a file, a file uploaded
// to an FTP server. Each call returns when the transfer has ended; it may take
// a while, so a worker thread may call it.
//
// CurlDownloads (platform/posix/curl_transfers.cpp) is the real one.
// NoDownloads fails every transfer (the file is left as it was).
// RecordingDownloads keeps every call for tests and answers from what a test
// sets, or hands the calls on to a real implementation.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace plat {

struct FtpLogin {
  std::string server, user, password;  // password: never written to a log
  int port = 21;
};

// How an FTP upload ended.
enum class FtpResult {
  kNoHandle,       // the library could not be set up
  kConnectFailed,  // no connection or login to the server
  kCopied,         // connected and the file was put
  kCopyFailed,     // connected, but the file could not be put
  kConnectTimedOut,  // the time limit came before the login was done
  kCopyTimedOut,     // logged in, but the time limit came before the file was put
};

// The steps of an FTP upload, each told as it begins: the library is set up
// and the connection and login begin; the login is done and the put begins.
enum class FtpStep { kConnecting, kCopying };
using FtpSteps = std::function<void(FtpStep)>;

class Downloads {
 public:
  virtual ~Downloads() = default;
  // Fetches url into the file at path, following redirects; an HTTP error
  // fails. The file is replaced only by a whole download: on failure it stays
  // as it was. 0 on success, else the library's error code (-1: the file
  // could not be written). A stop requested on `stop` ends the transfer, and
  // so does the time limit `totalMs` (0: none), with kDownloadTimedOut.
  virtual int Download(const std::string& url, const std::string& path, std::stop_token stop = {},
                       int totalMs = 0) = 0;
  // Connects and logs in (passive mode), then puts the local file at
  // remotePath on the server as text (ASCII). A stop requested on `stop`
  // fails the step under way; the time limit `totalMs` (0: none) holds for
  // both steps together. `steps` hears of each step as it begins, on the
  // calling thread.
  virtual FtpResult FtpUpload(const FtpLogin& login, const std::string& localPath, const std::string& remotePath,
                              std::stop_token stop = {}, int totalMs = 0, const FtpSteps& steps = {}) = 0;
};

// The library's code of a failed download in NoDownloads: "couldn't connect".
inline constexpr int kNoDownloadCode = 7;
// The library's code of a transfer ended by its time limit.
inline constexpr int kDownloadTimedOut = 28;

class NoDownloads : public Downloads {
 public:
  int Download(const std::string&, const std::string&, std::stop_token = {}, int = 0) override {
    return kNoDownloadCode;
  }
  FtpResult FtpUpload(const FtpLogin&, const std::string&, const std::string&, std::stop_token = {}, int = 0,
                      const FtpSteps& steps = {}) override {
    if (steps) steps(FtpStep::kConnecting);
    return FtpResult::kConnectFailed;
  }
};

// Transfers through libcurl.
class CurlDownloads : public Downloads {
 public:
  int Download(const std::string& url, const std::string& path, std::stop_token stop = {},
               int totalMs = 0) override;
  FtpResult FtpUpload(const FtpLogin& login, const std::string& localPath, const std::string& remotePath,
                      std::stop_token stop = {}, int totalMs = 0, const FtpSteps& steps = {}) override;
};

// Calls from any thread.
class RecordingDownloads : public Downloads {
 public:
  // Writes the content a test set for the url into the file; code 7 (and no
  // file) for any other url. An upload tells the steps that the set result
  // went through. With a real implementation handed in, the call goes on to
  // it instead.
  int Download(const std::string& url, const std::string& path, std::stop_token stop = {},
               int totalMs = 0) override;
  FtpResult FtpUpload(const FtpLogin& login, const std::string& localPath, const std::string& remotePath,
                      std::stop_token stop = {}, int totalMs = 0, const FtpSteps& steps = {}) override;

  void SetContent(const std::string& url, const std::string& content);
  void SetUploadResult(FtpResult result);
  // Every later call also goes to `real` (nullptr: no longer).
  void HandOnTo(Downloads* real);
  // Every call in order: "Download(url, path)", "FtpUpload(user@server:port,
  // local, remote)" (no password).
  std::vector<std::string> Calls() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  std::map<std::string, std::string> content_;
  FtpResult uploadResult_ = FtpResult::kCopied;
  Downloads* real_ = nullptr;
};

}  // namespace plat
