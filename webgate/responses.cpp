// The responses: what kind a page name is, whether it may be served, the
// header, the file from "htdocs", and the cookie.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "common/common.h"
#include "common/regular_file.h"
#include "platform/date_text.h"
#include "webgate/webgate.h"

namespace webgate {

namespace {

enum Kind { kNoKind = 0, kImage = 1, kPage = 2, kDownload = 3, kProbe = 4 };

struct KindRow {
  const char* part;
  int kind;
};
// Tested in order; the last row that matches wins.
constexpr KindRow kKinds[] = {
    {".jpg", kImage},     {".jpeg", kImage},    {".gif", kImage},    {".ico", kImage},
    {".png", kImage},     {".bmp", kImage},     {".vesk", kPage},    {".txt", kPage},
    {".htm", kPage},      {"aicell", kPage},    {".exe", kDownload}, {".zip", kDownload},
    {"mysql", kProbe},    {"pmamy", kProbe},    {"webdav", kProbe},  {"myadmin", kProbe},
    {".cgi", kProbe},     {".php", kProbe}};

const char kPageType[] = "Content-Type: text/html; charset=UTF-8";
const char kImageType[] = "Content-Type: image/*";
const char kNotFound[] = "Page not found!";

// The header's lines 1 to 3 with the given status line.
std::string HeaderStart(Webgate& g, const std::string& statusLine) {
  const plat::DateTime now = g.plat.clock.Now();
  return statusLine + "\r\nServer: webgate version 18\r\nDate: " + plat::DateText(now) + " " + plat::TimeText(now);
}

void BuildHeader(Webgate& g, long long length, const char* type) {
  g.HeaderText = HeaderStart(g, "HTTP/1.1 200 OK");
  if (!g.CookieText.empty()) {
    SetCookie(g, g.CookieText);
    g.CookieText.clear();
  }
  g.HeaderText += "\r\nConnection: close\r\nContent-Length:" + common::NumText(length) + "\r\n" +
                  type + "\r\n\r\n";
}

bool Listed(const Webgate& g, const std::string& name) {
  return common::Contains(g.FileList, name) && name.size() > 6;
}

// The real file behind a page, when it is a regular file inside "htdocs".
bool InsideDocuments(const Webgate& g, const std::string& path) {
  char docs[PATH_MAX], file[PATH_MAX];
  if (!::realpath(common::StartPath(g.StartFolder, "htdocs").c_str(), docs)) return false;
  if (!::realpath(path.c_str(), file)) return false;
  const std::string root = std::string(docs) + "/";
  struct stat st {};
  return std::string(file).rfind(root, 0) == 0 && ::stat(file, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int PageKind(const std::string& name) {
  const std::string lower = common::Lower(name);
  int kind = kNoKind;
  for (const auto& row : kKinds)
    if (common::Contains(lower, row.part)) kind = row.kind;
  return kind;
}

bool SafePageName(const std::string& name) {
  return !common::Contains(name, "..") && !common::Contains(name, "\\") && !common::Contains(name, ":") &&
         (name.empty() || name[0] != '/');
}

void SendStatus(Webgate& g, int slot, const std::string& status, const std::string& lines,
                const std::string& body) {
  const bool headOnly = slot >= 0 && slot < kSlotEntries && g.Connections[slot].headOnly;
  std::string response = HeaderStart(g, "HTTP/1.1 " + status) + "\r\n" + lines + "Connection: close\r\nContent-Length:" +
                         common::NumText(static_cast<long long>(body.size())) + "\r\n";
  if (!body.empty()) response += std::string(kPageType) + "\r\n";
  response += "\r\n";
  if (!headOnly) response += body;
  PutToSlot(g, slot, response);
  DisconnectClient(g, slot);
}

void Headers(Webgate& g, long long length) { BuildHeader(g, length, kPageType); }

void HeadersImage(Webgate& g, long long length) {
  Trace(g, "HeadersImage");
  BuildHeader(g, length, kImageType);
}

void SetCookie(Webgate& g, const std::string& text) {
  g.HeaderText += "\r\nSet-Cookie: " + text + "; Max-Age=" + g.CookieAge + "; Version=1; HttpOnly";
  Trace(g, "SetCookie...CookieText: " + text);
}

std::string GetCookie(Webgate& g) {
  const std::string& text = g.ReadTestString;
  size_t at = common::InStr(common::Lower(text), "cookie:");
  std::string cookie;
  if (at == 0) return cookie;
  // From the second character after the colon to the end of its line; a
  // control character ends it too, so no header line can ride in on it.
  for (size_t p = at + 8; p <= text.size() && cookie.size() <= 160; ++p) {
    const unsigned char c = static_cast<unsigned char>(text[p - 1]);
    if (c < 32 || c == 127) break;
    cookie += static_cast<char>(c);
  }
  Trace(g, "Cookie text: " + cookie);
  return cookie;
}

long long SendImage(Webgate& g, int kind, const std::string& name, bool* found) {
  g.HeaderText.clear();
  const std::string path = common::StartPath(g.StartFolder, "htdocs/" + common::TrimRight(name));
  Trace(g, "GetFile: " + path);
  long long last = 0;
  std::unique_ptr<std::FILE, FileCloser> file(
      InsideDocuments(g, path) ? common::OpenRegularStream(path) : nullptr);
  struct stat st {};
  const int slot = g.SocketSlot;
  const bool headOnly = slot >= 0 && slot < kSlotEntries && g.Connections[slot].headOnly;
  if (!file || ::fstat(::fileno(file.get()), &st) != 0) {
    Trace(g, "SendImage Cant open file: " + path);
    // A HEAD request learns that the page is not there from a header.
    if (headOnly) SendStatus(g, slot, "404 Not Found", "", kNotFound);
    else last = PutToSlot(g, slot, "Bad page!");
    g.FileSendResult = " not found";
    if (found) *found = false;
    DisconnectClient(g, g.SocketSlot);
    return last;
  }
  if (found) *found = true;
  const long long size = st.st_size;
  if (kind == kImage) HeadersImage(g, size);
  if (kind == kPage || kind == kProbe) {
    if (!name.empty()) g.CurrentPage = name;
    Headers(g, size);
  }
  if (!g.HeaderText.empty()) last = PutToSlot(g, slot, g.HeaderText);
  Trace(g, "SendImage...Just after send header");
  // The file goes out a piece at a time as the browser takes it, so any
  // size fits and a slow browser holds up nobody. A HEAD request gets the
  // header alone.
  if (slot >= 0 && slot < kSlotEntries && g.ClientSockets[slot] != -1 && size > 0 && !headOnly) {
    Connection& c = g.Connections[slot];
    c.file = std::move(file);
    c.fileLeft = size;
    Flush(g, slot);
    last = g.ClientSockets[slot] == -1 ? -1 : size;
  }
  Trace(g, "SendImage...Just after send main page");
  DisconnectClient(g, g.SocketSlot);
  return last;
}

namespace {

// A refused name gets a short "not found" answer instead of silence.
void SendNotFound(Webgate& g) { SendStatus(g, g.SocketSlot, "404 Not Found", "", kNotFound); }

void FinishActivityLine(Webgate& g) {
  if (g.TextToAi.size() + g.ActivityLine.size() < 200 &&
      !common::Contains(common::TrimRight(g.ActivityLine), g.TextToAi))
    g.ActivityLine += " " + g.TextToAi;
  // The line carries what the visitor sent: no control character of it
  // reaches the log.
  if (!common::Trim(g.ActivityLine).empty()) AddLogLine(g, common::BlankControls(g.ActivityLine));
}

}  // namespace

void SendPage(Webgate& g, const std::string& page, const std::string& caller) {
  Status(g, "SendPage...CallFrom: " + caller + ", SocketSlot:" + common::NumText(g.SocketSlot) +
                ", File: " + page);
  std::string name = page;
  const int kind = PageKind(name);
  if (name.empty() || name == " ") name = g.CurrentPage;
  Trace(g, "SendPage CallFrom: " + caller);
  bool allowed = Listed(g, name);
  if (common::Contains(name, "aicell")) {
    // A cell-activation link is answered with the page before it, which
    // must be listed like any other.
    g.CurrentPage = g.PreviousPage;
    name = g.CurrentPage;
    Trace(g, "SendPage...AiCell found...SendFile: " + name);
    allowed = Listed(g, name);
  }
  if (name.size() > 32 || !SafePageName(name)) allowed = false;

  if (allowed) {
    Trace(g, "Just before send page...SocketSlot:" + common::NumText(g.SocketSlot));
    bool found = false;
    SendImage(g, kind, name, &found);
    if (kind != kPage) g.CurrentPage = g.PreviousPage;
    ++(found ? g.FileSendOK : g.FileSendError);
  } else {
    Trace(g, "file name not in INI file list: " + name);
    g.FileSendResult = ", FileError";
    g.CurrentPage = g.CurrentPage == g.PreviousPage ? "index.html" : g.PreviousPage;
    ++g.FileSendError;
    SendNotFound(g);
  }
  DisconnectClient(g, g.SocketSlot);
  // The cookie went with this connection, or goes nowhere.
  g.CookieText.clear();
  FinishActivityLine(g);
  g.TextToAi.clear();
  Trace(g, "End of SendPage...SocketSlot:" + common::NumText(g.SocketSlot));
}

}  // namespace webgate
