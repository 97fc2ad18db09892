// Small HTTP and FTP servers on 127.0.0.1 for the tests of transfers: each
// listens on a port of its own choosing, serves on a thread of its own and
// records what it was asked.
//
//   testkit::HttpServer http;
//   http.Serve("/page.htm", "<p>hi</p>");
//   ... "http://127.0.0.1:" + std::to_string(http.Port()) + "/page.htm"
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string Base() const;
  // The path (with its query) answers 200 with the body; any other 404.
  void Serve(const std::string& target, const std::string& body);
  // The path answers 302 to `location`.
  void Redirect(const std::string& target, const std::string& location);
  // The path sends the start of a long body and then nothing more, until
  // the client goes or the server ends.
  void Stall(const std::string& target);
  // The request targets in the order they came.
  std::vector<std::string> Requests() const;

 private:
  void Loop();
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::map<std::string, std::string> bodies_;
  std::map<std::string, std::string> redirects_;
  std::vector<std::string> stalled_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// Accepts every connection and never says a word, until it ends.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  // "http://127.0.0.1:<port>"
  std::string Base() const;
  // The connections accepted so far.
  int Accepted() const { return accepted_; }

 private:
  void Loop();
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> open_;  // the loop's own
  std::thread thread_;
};

// Stores the files put to it in `folder`; logs in `user` with `password`.
class FtpServer {
 public:
  FtpServer(std::string folder, std::string user, std::string password);
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  int Port() const { return port_; }
  // The commands received, in order ("PASS" without its argument).
  std::vector<std::string> Commands() const;

 private:
  void Loop();
  void Session(int control);
  std::string folder_, user_, password_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<std::string> commands_;
  std::thread thread_;
};

}  // namespace testkit
