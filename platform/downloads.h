// Transfers over the internet: a URL downloaded into a file, a file uploaded
// to an FTP server. Each call returns when the transfer has ended; it may take
// a while, so a worker thread may call it.
//
// NoDownloads is the stand-in of the programs until a real transfer is built:
// every transfer fails (the file is left as it was). RecordingDownloads keeps
// every call for tests and answers from what a test sets.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

struct FtpLogin {
  std::string server, user, password;  // password: never written to a log
  int port = 21;
};

class Downloads {
 public:
  virtual ~Downloads() = default;
  // Fetches url into the file at path (replaced whole); false on failure.
  virtual bool Download(const std::string& url, const std::string& path) = 0;
  // Puts the local file at remotePath on the server; false on failure.
  virtual bool FtpUpload(const FtpLogin& login, const std::string& localPath,
                         const std::string& remotePath) = 0;
};

class NoDownloads : public Downloads {
 public:
  bool Download(const std::string&, const std::string&) override { return false; }
  bool FtpUpload(const FtpLogin&, const std::string&, const std::string&) override { return false; }
};

// Calls from any thread.
class RecordingDownloads : public Downloads {
 public:
  // Writes the content a test set for the url into the file; false (and no
  // file) for any other url.
  bool Download(const std::string& url, const std::string& path) override;
  bool FtpUpload(const FtpLogin& login, const std::string& localPath,
                 const std::string& remotePath) override;

  void SetContent(const std::string& url, const std::string& content);
  void SetUploadResult(bool result);
  // Every call in order: "Download(url, path)", "FtpUpload(user@server:port,
  // local, remote)" (no password).
  std::vector<std::string> Calls() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
  std::map<std::string, std::string> content_;
  bool uploadResult_ = true;
};

}  // namespace plat
