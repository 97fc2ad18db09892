/*
 * Runs small servers on the loopback address, each with one thread that takes connections one
 * after another. The constructor opens the listening socket before it starts the thread, so the
 * port is known once the object exists. The destructor sets the stop flag, joins the thread and
 * only then closes the sockets the loop was using. The loops wait in short slices to notice the
 * flag, and what both the test and the thread touch in the HTTP and FTP servers is kept under a
 * mutex.
 */
#include "testing/tiny_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace testkit {

namespace {

// A socket listening on 127.0.0.1 at a port the system picks.
int ListenLocal(int& port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in addr is still 0, which lets the system choose at bind; getsockname then writes the
  // chosen one back into addr.
  socklen_t len = sizeof addr;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(s, 8) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(s);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return s;
}

// Waits up to `ms` for a connection; -1 when none came or the stop was asked.
int AcceptWithin(int s, const std::atomic<bool>& stop, int ms) {
  // Waits in slices of 50 ms, so a stop is noticed within about one slice. The limit is rounded up
  // to whole slices: 120 ms makes three of them.
  for (int waited = 0; waited < ms && !stop; waited += 50) {
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) return ::accept4(s, nullptr, nullptr, SOCK_CLOEXEC);
  }
  return -1;
}

bool SendAll(int s, const std::string& text) {
  size_t sent = 0;
  while (sent < text.size()) {
    // One send may take only part of the text, hence the loop. MSG_NOSIGNAL makes a vanished peer
    // an error return and not a SIGPIPE that would end the test program.
    const ssize_t n = ::send(s, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads one line ending in LF (CR LF taken off); false when the peer went.
bool ReadLine(int s, std::string& line) {
  line.clear();
  char c;
  while (true) {
    // Takes a single byte at a time, so nothing after the LF is swallowed: the next call on the
    // same socket starts exactly at the next line.
    const ssize_t n = ::recv(s, &c, 1, 0);
    if (n <= 0) return false;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// In milliseconds about twelve days, and far enough below the largest int that adding 50 to the
// count can't overflow.
constexpr int kForever = 1 << 30;

}  // namespace

// ---- HTTP ------------------------------------------------------------------------

HttpServer::HttpServer() {
  listen_ = ListenLocal(port_);
  thread_ = std::thread([this] { Loop(); });
}

HttpServer::~HttpServer() {
  stop_ = true;
  thread_.join();
  if (listen_ >= 0) ::close(listen_);
}

std::string HttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void HttpServer::Serve(const std::string& target, const std::string& body) {
  std::lock_guard lock(lock_);
  bodies_[target] = body;
}

void HttpServer::Redirect(const std::string& target, const std::string& location) {
  std::lock_guard lock(lock_);
  redirects_[target] = location;
}

void HttpServer::Stall(const std::string& target) {
  std::lock_guard lock(lock_);
  stalled_.push_back(target);
}

std::vector<std::string> HttpServer::Requests() const {
  std::lock_guard lock(lock_);
  return requests_;
}

void HttpServer::Loop() {
  while (!stop_ && listen_ >= 0) {
    const int c = AcceptWithin(listen_, stop_, kForever);
    if (c < 0) continue;
    std::string line, target;
    if (ReadLine(c, line)) {
      // The target lies between the first two blanks: "GET /a?b HTTP/1.1" gives "/a?b". A line
      // without both blanks leaves it empty.
      const size_t a = line.find(' ');
      const size_t b = line.find(' ', a + 1);
      if (a != std::string::npos && b != std::string::npos) target = line.substr(a + 1, b - a - 1);
      // Reads the header lines away up to the blank one that ends them.
      while (ReadLine(c, line) && !line.empty()) {
      }
    }
    std::string reply;
    bool stall = false;
    {
      // The lock covers only the choice of the reply, not the sending, so a test can still call
      // Requests while a stalled reply is held open. A stalled target wins over a redirect, and a
      // redirect over a body.
      std::lock_guard lock(lock_);
      requests_.push_back(target);
      stall = std::find(stalled_.begin(), stalled_.end(), target) != stalled_.end();
      if (stall) {
        // Promises 1000000 bytes and sends nine, so the client keeps waiting for the rest.
        reply = "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\nthe start";
      } else if (auto r = redirects_.find(target); r != redirects_.end()) {
        reply = "HTTP/1.1 302 Found\r\nLocation: " + r->second + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      } else if (auto b = bodies_.find(target); b != bodies_.end()) {
        reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(b->second.size()) +
                "\r\nConnection: close\r\n\r\n" + b->second;
      } else {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found";
      }
    }
    SendAll(c, reply);
    // A stalled reply ends when the client closes its end.
    char byte;
    // Whatever the client still sends is thrown away; a recv of 0 or less means it has gone. The
    // 50 ms poll lets the stop flag end the wait too.
    while (stall && !stop_) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0 && ::recv(c, &byte, 1, 0) <= 0) break;
    }
    ::close(c);
  }
}

// ---- Silent ----------------------------------------------------------------------

SilentServer::SilentServer() {
  listen_ = ListenLocal(port_);
  thread_ = std::thread([this] { Loop(); });
}

SilentServer::~SilentServer() {
  stop_ = true;
  thread_.join();
  // The loop fills this list without a lock, so it may be read here only because the thread has
  // been joined.
  for (int c : open_) ::close(c);
  if (listen_ >= 0) ::close(listen_);
}

std::string SilentServer::Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void SilentServer::Loop() {
  while (!stop_ && listen_ >= 0) {
    const int c = AcceptWithin(listen_, stop_, kForever);
    if (c < 0) continue;
    open_.push_back(c);
    ++accepted_;
  }
}

// ---- FTP -------------------------------------------------------------------------

FtpServer::FtpServer(std::string folder, std::string user, std::string password)
    : folder_(std::move(folder)), user_(std::move(user)), password_(std::move(password)) {
  listen_ = ListenLocal(port_);
  thread_ = std::thread([this] { Loop(); });
}

FtpServer::~FtpServer() {
  stop_ = true;
  thread_.join();
  if (listen_ >= 0) ::close(listen_);
}

std::vector<std::string> FtpServer::Commands() const {
  std::lock_guard lock(lock_);
  return commands_;
}

void FtpServer::Loop() {
  while (!stop_ && listen_ >= 0) {
    const int c = AcceptWithin(listen_, stop_, kForever);
    if (c < 0) continue;
    Session(c);
    ::close(c);
  }
}

void FtpServer::Session(int control) {
  SendAll(control, "220 test server\r\n");
  std::string line, user;
  bool loggedIn = false, ascii = false;
  // The listening socket for the next transfer, opened by EPSV or PASV and used up by one STOR; -1
  // while there is none.
  int data = -1, dataPort = 0;
  while (!stop_ && ReadLine(control, line)) {
    const size_t blank = line.find(' ');
    const std::string verb = line.substr(0, blank);
    const std::string arg = blank == std::string::npos ? "" : line.substr(blank + 1);
    {
      std::lock_guard lock(lock_);
      commands_.push_back(verb == "PASS" ? verb : line);
    }
    std::string reply;
    if (verb == "USER") {
      user = arg;
      reply = "331 password please";
    } else if (verb == "PASS") {
      loggedIn = user == user_ && arg == password_;
      reply = loggedIn ? "230 logged in" : "530 login incorrect";
    } else if (!loggedIn && verb != "QUIT") {
      // Before the login only USER, PASS and QUIT get past this point.
      reply = "530 not logged in";
    } else if (verb == "PWD") {
      reply = "257 \"/\"";
    } else if (verb == "CWD" || verb == "TYPE") {
      if (verb == "TYPE") ascii = arg == "A";
      reply = verb == "CWD" ? "250 ok" : "200 type set";
    } else if (verb == "EPSV" || verb == "PASV") {
      // A repeated passive command replaces the earlier listener. PASV splits the port into two
      // bytes: 50000 is sent as 195,80, since 195 * 256 + 80 = 50000.
      if (data >= 0) ::close(data);
      data = ListenLocal(dataPort);
      reply = verb == "EPSV" ? "229 Entering Extended Passive Mode (|||" + std::to_string(dataPort) + "|)"
                             : "227 Entering Passive Mode (127,0,0,1," + std::to_string(dataPort / 256) + "," +
                                   std::to_string(dataPort % 256) + ")";
    } else if (verb == "STOR" && data >= 0) {
      // The 150 goes out before the data is read, because a client may wait for it before sending.
      // The end of the data is the client closing its data connection.
      SendAll(control, "150 send it\r\n");
      const int conn = AcceptWithin(data, stop_, 10000);
      std::string bytes;
      char buf[4096];
      ssize_t n;
      while (conn >= 0 && (n = ::recv(conn, buf, sizeof buf, 0)) > 0) bytes.append(buf, static_cast<size_t>(n));
      if (conn >= 0) ::close(conn);
      ::close(data);
      data = -1;
      // Text arrives with CR LF line ends; stored with this system's LF.
      if (ascii) {
        // Only a CR directly before an LF is dropped; a lone CR stays, so "a\r\nb\rc" becomes
        // "a\nb\rc".
        std::string text;
        for (size_t i = 0; i < bytes.size(); ++i)
          if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text += bytes[i];
        bytes = text;
      }
      // Keeps what follows the last slash: "/in/a.txt" gives "a.txt". Without a slash npos + 1
      // wraps to 0 and the whole argument is the name.
      const std::string name = arg.substr(arg.find_last_of('/') + 1);
      std::FILE* out = std::fopen((folder_ + "/" + name).c_str(), "wb");
      const bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
      if (out) std::fclose(out);
      reply = ok && conn >= 0 ? "226 stored" : "451 not stored";
    } else if (verb == "QUIT") {
      SendAll(control, "221 bye\r\n");
      break;
    } else {
      reply = "502 not here";
    }
    if (!SendAll(control, reply + "\r\n")) break;
  }
  // Closes a listener that was opened but never used by a STOR.
  if (data >= 0) ::close(data);
}

}  // namespace testkit
