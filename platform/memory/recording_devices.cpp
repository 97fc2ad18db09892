// The recording sound, speech, download and socket devices of the tests.
#include <algorithm>
#include <chrono>

#include "common/common.h"
#include "platform/downloads.h"
#include "platform/sockets.h"
#include "platform/sound.h"
#include "platform/speech.h"
#include "platform/whole_file.h"

namespace plat {

// ---- Sound -------------------------------------------------------------------

bool RecordingSound::Record(const std::string& call) {
  // One lock covers both the logging and the reading of the preset result, so calls from several
  // threads are logged whole and in one order.
  std::lock_guard lock(lock_);
  calls_.push_back(call);
  return result_;
}

bool RecordingSound::Beep(int frequencyHz, int durationMs) {
  return Record("Beep(" + common::BareNum(frequencyHz) + ", " + common::BareNum(durationMs) + ")");
}

// With path "a.wav" the log gets "PlayWave(a.wav, wait)" or "PlayWave(a.wav)". The call returns at
// once in both cases.
bool RecordingSound::PlayWave(const std::string& path, bool wait) {
  return Record("PlayWave(" + path + (wait ? ", wait)" : ")"));
}

// The preset result is dropped here, so SetResult(false) cannot make a stop fail.
void RecordingSound::StopWave() { Record("StopWave()"); }

// Logs the size of the whole vector, which counts the samples of all channels together, and not
// the samples themselves.
bool RecordingSound::PlayPcm(const std::vector<std::int16_t>& samples, int rate, int channels) {
  return Record("PlayPcm(" + common::BareNum(static_cast<std::int64_t>(samples.size())) + " samples, " +
                common::BareNum(rate) + ", " + common::BareNum(channels) + ")");
}

std::vector<std::string> RecordingSound::Calls() const {
  std::lock_guard lock(lock_);
  return calls_;
}

void RecordingSound::SetResult(bool result) {
  std::lock_guard lock(lock_);
  result_ = result;
}

// ---- Speech ------------------------------------------------------------------

std::vector<std::string> RecordingSpeech::Voices() {
  std::lock_guard lock(lock_);
  return voices_;
}

// The text is noted first, so Said() lists it even when speaking fails or another engine does the
// work. The engine is called after the lock is released; a long speech would otherwise block
// Said() and the setters.
bool RecordingSpeech::Speak(const std::string& text, int voice) {
  Speech* engine = nullptr;
  {
    std::lock_guard lock(lock_);
    said_.push_back({text, voice});
    if (engine_ == nullptr) return result_;
    engine = engine_;
  }
  return engine->Speak(text, voice);
}

// The engine is held as a plain pointer and not owned, so it must outlive its use here. Null
// brings back the result preset with SetResult.
void RecordingSpeech::SpeakThrough(Speech* engine) {
  std::lock_guard lock(lock_);
  engine_ = engine;
}

std::vector<RecordingSpeech::Spoken> RecordingSpeech::Said() const {
  std::lock_guard lock(lock_);
  return said_;
}

void RecordingSpeech::SetVoices(std::vector<std::string> voices) {
  std::lock_guard lock(lock_);
  voices_ = std::move(voices);
}

void RecordingSpeech::SetResult(bool result) {
  std::lock_guard lock(lock_);
  result_ = result;
}

// ---- Downloads ---------------------------------------------------------------

int RecordingDownloads::Download(const std::string& url, const std::string& path, std::stop_token stop,
                                 int totalMs) {
  std::string content;
  Downloads* real = nullptr;
  {
    // Everything needed from the shared state is copied in this block, so that neither the real
    // download nor the file write happens under the lock.
    std::lock_guard lock(lock_);
    calls_.push_back("Download(" + url + ", " + path + ")");
    real = real_;
    auto it = content_.find(url);
    // The call is already logged at this point. A URL without content ends here and leaves the
    // file at path untouched.
    if (!real && it == content_.end()) return kNoDownloadCode;
    if (!real) content = it->second;
  }
  if (real) return real->Download(url, path, stop, totalMs);
  // Scripted content ignores stop and totalMs: the file is written at once, with 0 for success and
  // -1 when it could not be replaced.
  return plat::ReplaceFile(path, content) ? 0 : -1;
}

// Hands the upload on when a real device is set; otherwise it sends nothing, reports the steps
// that fit the preset result and returns that result. The local file is not read in that case.
FtpResult RecordingDownloads::FtpUpload(const FtpLogin& login, const std::string& localPath,
                                        const std::string& remotePath, std::stop_token stop, int totalMs,
                                        const FtpSteps& steps) {
  Downloads* real = nullptr;
  FtpResult result;
  {
    std::lock_guard lock(lock_);
    calls_.push_back("FtpUpload(" + login.user + "@" + login.server + ":" + common::BareNum(login.port) + ", " +
                     localPath + ", " + remotePath + ")");
    real = real_;
    result = uploadResult_;
  }
  if (real) return real->FtpUpload(login, localPath, remotePath, stop, totalMs, steps);
  // The steps follow from how far the result says the upload got: kNoHandle reports none,
  // kConnectFailed and kConnectTimedOut report only kConnecting, and other results report
  // kConnecting and then kCopying. The callback runs without the lock, so it may call this object
  // again.
  if (steps && result != FtpResult::kNoHandle) steps(FtpStep::kConnecting);
  if (steps && result != FtpResult::kNoHandle && result != FtpResult::kConnectFailed &&
      result != FtpResult::kConnectTimedOut)
    steps(FtpStep::kCopying);
  return result;
}

void RecordingDownloads::SetContent(const std::string& url, const std::string& content) {
  std::lock_guard lock(lock_);
  content_[url] = content;
}

void RecordingDownloads::SetUploadResult(FtpResult result) {
  std::lock_guard lock(lock_);
  uploadResult_ = result;
}

// The pointer is not owned and must stay valid while calls are handed on. Null returns to the
// scripted content and upload result.
void RecordingDownloads::HandOnTo(Downloads* real) {
  std::lock_guard lock(lock_);
  real_ = real;
}

std::vector<std::string> RecordingDownloads::Calls() const {
  std::lock_guard lock(lock_);
  return calls_;
}

// ---- Sockets -----------------------------------------------------------------

std::string RecordingSockets::HostName() {
  std::lock_guard lock(lock_);
  return hostName_;
}

namespace {

// A look-up that a silent resolver never answers.
class SilentLookUp : public HostLookUp {
 public:
  // Answers at once without waiting, so a caller that polls it needs a limit of its own to get out
  // of the loop.
  bool Ended(int) override { return false; }
  std::string Address() override { return ""; }
};

}  // namespace

// Silence is checked first, so a silent host stays unanswered even if it has an address. An
// unknown host gets a look-up that has ended with an empty address. All of these count in
// LookUps().
std::unique_ptr<HostLookUp> RecordingSockets::StartLookUp(const std::string& host) {
  std::lock_guard lock(lock_);
  ++lookUps_;
  if (silent_.count(host)) return std::make_unique<SilentLookUp>();
  auto it = addresses_.find(host);
  return std::make_unique<EndedLookUp>(it == addresses_.end() ? "" : it->second);
}

int RecordingSockets::LookUps() const {
  std::lock_guard lock(lock_);
  return lookUps_;
}

// UDP sockets, listeners and connections draw their numbers from this one counter. Numbers are not
// reused after Close, so an old number cannot reach a newer socket. Ports are not compared, so two
// sockets may hold the same one.
int RecordingSockets::OpenUdp(int port) {
  std::lock_guard lock(lock_);
  open_[next_] = port;
  return next_++;
}

bool RecordingSockets::SendUdp(int socket, const std::string& address, int port, const std::string& data) {
  std::lock_guard lock(lock_);
  // A send on a closed or unknown socket leaves no trace in Sent().
  if (!open_.count(socket)) return false;
  sent_.push_back({socket, address, port, data});
  return true;
}

bool RecordingSockets::ReceiveUdp(int socket, std::string& data, std::string& fromAddress) {
  std::lock_guard lock(lock_);
  auto& queue = incoming_[socket];
  // Returns without waiting, and on false leaves data and fromAddress as they were.
  if (!open_.count(socket) || queue.empty()) return false;
  fromAddress = queue.front().first;
  data = queue.front().second;
  queue.pop_front();
  return true;
}

// Waits until the socket has data, is closed or the time is up. The data stays queued, so
// ReceiveUdp must still fetch it. A negative wait counts as 0 and only checks the present state.
bool RecordingSockets::WaitUdp(int socket, int waitMs) {
  std::unique_lock lock(lock_);
  return queued_.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMs)), [&] {
    auto found = incoming_.find(socket);
    // A closed socket also ends the wait, or a waiter would sit out its full time. The test after
    // the wait then turns that case into false.
    return !open_.count(socket) || (found != incoming_.end() && !found->second.empty());
  }) && open_.count(socket) > 0;
}

size_t RecordingSockets::QueuedUdp(int socket) const {
  std::lock_guard lock(lock_);
  auto found = incoming_.find(socket);
  return found == incoming_.end() ? 0 : found->second.size();
}

// Port 0 marks the socket as not yet bound; BindUdp fills in the port later.
int RecordingSockets::MakeUdp() { return OpenUdp(0); }

bool RecordingSockets::BindUdp(int socket, const std::string&, int port) {
  std::lock_guard lock(lock_);
  auto it = open_.find(socket);
  if (it == open_.end()) return false;
  it->second = port;
  return true;
}

// A listener is just another entry in the socket table. The window and the last argument are not
// used, so no notice goes to the window from here.
int RecordingSockets::ListenTcp(int port, WindowId, unsigned) { return OpenUdp(port); }

// Gives back one piece per call, exactly as QueueTcp queued it, without joining pieces. The last
// argument is ignored, so an empty queue gives false at once.
bool RecordingSockets::ReadTcp(int connection, std::string& data, int) {
  std::string from;
  return ReceiveUdp(connection, data, from);
}

// Written data appears in Sent() with an empty address and port 0, beside the UDP datagrams.
bool RecordingSockets::WriteTcp(int connection, const std::string& data) {
  return SendUdp(connection, "", 0, data);
}

bool RecordingSockets::TcpConnected(int connection) { return IsOpen(connection); }

// Unread data is dropped with the socket, and waiters are woken so that WaitUdp notices the close.
void RecordingSockets::Close(int socket) {
  std::lock_guard lock(lock_);
  open_.erase(socket);
  incoming_.erase(socket);
  queued_.notify_all();
}

// Sets the machine's own name and makes it resolvable too. An earlier name keeps its address.
void RecordingSockets::SetHost(const std::string& name, const std::string& address) {
  std::lock_guard lock(lock_);
  hostName_ = name;
  addresses_[name] = address;
}

void RecordingSockets::SetAddress(const std::string& host, const std::string& address) {
  std::lock_guard lock(lock_);
  addresses_[host] = address;
}

void RecordingSockets::SetSilent(const std::string& host) {
  std::lock_guard lock(lock_);
  silent_.insert(host);
}

// The socket need not be open: the data is kept, but ReceiveUdp refuses it until that number is
// open. Waiters on all sockets share one condition variable, so all are woken; waking just one
// could pick a waiter for another socket.
void RecordingSockets::QueueUdp(int socket, const std::string& fromAddress, const std::string& data) {
  std::lock_guard lock(lock_);
  incoming_[socket].emplace_back(fromAddress, data);
  queued_.notify_all();
}

void RecordingSockets::QueueTcp(int connection, const std::string& data) { QueueUdp(connection, "", data); }

std::vector<RecordingSockets::Datagram> RecordingSockets::Sent() const {
  std::lock_guard lock(lock_);
  return sent_;
}

bool RecordingSockets::IsOpen(int socket) const {
  std::lock_guard lock(lock_);
  return open_.count(socket) > 0;
}

// 0 means either not open or open without a port; IsOpen tells the two apart.
int RecordingSockets::PortOf(int socket) const {
  std::lock_guard lock(lock_);
  auto it = open_.find(socket);
  return it == open_.end() ? 0 : it->second;
}

}  // namespace plat
