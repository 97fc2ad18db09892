// URL downloads and FTP uploads through libcurl.
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "common/common.h"
#include "common/regular_file.h"
#include "platform/downloads.h"
#include "platform/whole_file.h"

namespace plat {

static_assert(CURLE_OPERATION_TIMEDOUT == kDownloadTimedOut);

namespace {

// A transfer that stalls for a minute has failed.
constexpr long kConnectSeconds = 60;
constexpr long kStallSeconds = 60;

size_t WritePiece(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<plat::FileReplacer*>(user);
  const size_t bytes = size * count;
  // Anything short of all bytes makes curl end the transfer with an error.
  return out->Write(std::string_view(data, bytes)) ? bytes : 0;
}

int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* stop = static_cast<const std::stop_token*>(user);
  return stop->stop_requested() ? 1 : 0;
}

// The file read for a text upload. libcurl turns each line end into CR LF
// itself on a text transfer, so a CR that stands before a LF is left out
// here: a file with CR LF line ends goes over the wire with CR LF, not
// CR CR LF.
struct TextSource {
  std::FILE* in = nullptr;
  bool pendingCr = false;  // a CR ended the last piece read
};

size_t ReadText(char* data, size_t size, size_t count, void* user) {
  auto* src = static_cast<TextSource*>(user);
  const size_t room = size * count;
  size_t n = 0;
  while (n < room) {
    const int c = std::fgetc(src->in);
    if (c == EOF) {
      if (std::ferror(src->in)) return CURL_READFUNC_ABORT;
      if (src->pendingCr) {
        data[n++] = '\r';
        src->pendingCr = false;
      }
      break;
    }
    if (src->pendingCr) {
      src->pendingCr = false;
      if (c != '\n') {
        data[n++] = '\r';
        if (n == room) {
          std::ungetc(c, src->in);
          break;
        }
      }
    }
    if (c == '\r') {
      src->pendingCr = true;
      continue;
    }
    data[n++] = static_cast<char>(c);
  }
  return n;
}

// Discards what a listing or a reply would print.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// A path on the server, each part escaped for the address ("/" kept).
std::string EscapedPath(CURL* curl, const std::string& path) {
  std::string out;
  for (const std::string& part : common::Split(path, '/')) {
    if (!out.empty() || path.front() == '/') out += '/';
    char* escaped = curl_easy_escape(curl, part.data(), static_cast<int>(part.size()));
    if (escaped) out += escaped;
    curl_free(escaped);
  }
  return out;
}

// The local file of a "file:" address, read here through the bounded
// opener rather than by libcurl's own blocking open: a FIFO or a device
// given as an address is refused at once. Returns curl's code.
int CopyLocalFile(const std::string& url, plat::FileReplacer& out) {
  CURLU* parts = curl_url();
  char* path = nullptr;
  const bool parsed = parts && curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                      curl_url_get(parts, CURLUPART_PATH, &path, CURLU_URLDECODE) == CURLUE_OK;
  const std::string local = parsed && path ? path : "";
  curl_free(path);
  curl_url_cleanup(parts);
  if (!parsed) return CURLE_URL_MALFORMAT;
  std::string bytes;
  if (common::ReadBoundedFile(local, bytes) != common::FileRefusal::kNone) return CURLE_FILE_COULDNT_READ_FILE;
  if (!out.Write(bytes)) return CURLE_WRITE_ERROR;
  return out.Commit() ? 0 : -1;
}

class Easy {
 public:
  Easy() : curl_(curl_easy_init()) {}
  ~Easy() {
    if (curl_) curl_easy_cleanup(curl_);
  }
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  CURL* get() const { return curl_; }

 private:
  CURL* curl_;
};

}  // namespace

int CurlDownloads::Download(const std::string& url, const std::string& path, std::stop_token stop, int totalMs) {
  // The download goes beside the target first: a failed one leaves the file
  // that was there as it was.
  plat::FileReplacer out;
  if (!out.Begin(path)) return -1;
  if (common::Lower(common::Left(common::TrimLeft(url), 5)) == "file:") return CopyLocalFile(url, out);
  Easy easy;
  CURL* curl = easy.get();
  if (!curl) return -1;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps,file");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp,ftps");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  if (totalMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WritePiece);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
  const CURLcode code = curl_easy_perform(curl);
  if (code != CURLE_OK) return static_cast<int>(code);
  return out.Commit() ? 0 : -1;
}

FtpResult CurlDownloads::FtpUpload(const FtpLogin& login, const std::string& localPath,
                                   const std::string& remotePath, std::stop_token stop, int totalMs,
                                   const FtpSteps& steps) {
  // The time limit holds for the login and the put together: each step gets
  // what the steps before it left.
  const auto start = std::chrono::steady_clock::now();
  auto leftMs = [&] {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<long>(totalMs) - static_cast<long>(spent.count());
  };
  auto outOfTime = [&](CURLcode code) { return totalMs > 0 && code == CURLE_OPERATION_TIMEDOUT && leftMs() <= 0; };
  Easy easy;
  CURL* curl = easy.get();
  if (!curl) return FtpResult::kNoHandle;
  const std::string server = "ftp://" + login.server + ":" + common::BareNum(login.port);
  // The login goes apart from the address, so it shows in no address text;
  // nothing verbose is printed.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_USERNAME, login.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, login.password.c_str());
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);  // passive: EPSV, else PASV
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop);
  if (totalMs > 0) curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs));

  // First connect and log in, without a transfer.
  if (steps) steps(FtpStep::kConnecting);
  const std::string root = server + "/";
  curl_easy_setopt(curl, CURLOPT_URL, root.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  const CURLcode loggedIn = curl_easy_perform(curl);
  if (loggedIn != CURLE_OK) return outOfTime(loggedIn) ? FtpResult::kConnectTimedOut : FtpResult::kConnectFailed;
  if (steps) steps(FtpStep::kCopying);
  if (totalMs > 0) {
    if (leftMs() <= 0) return FtpResult::kCopyTimedOut;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, leftMs());
  }

  // Then put the file over the same connection, as text.
  std::FILE* in = common::OpenRegularStream(localPath);
  if (!in) return FtpResult::kCopyFailed;
  const std::string target = server + EscapedPath(curl, remotePath.empty() || remotePath[0] != '/' ? "/" + remotePath
                                                                                                     : remotePath);
  curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
  curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 1L);
  TextSource source{in};
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadText);
  curl_easy_setopt(curl, CURLOPT_READDATA, &source);
  const CURLcode code = curl_easy_perform(curl);
  std::fclose(in);
  if (code == CURLE_OK) return FtpResult::kCopied;
  return outOfTime(code) ? FtpResult::kCopyTimedOut : FtpResult::kCopyFailed;
}

}  // namespace plat
