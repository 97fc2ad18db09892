// The kit of the end-to-end tests (real_mindcore.h); no tests of its own.
#include "testing/real_mindcore.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "braindb/braindb.h"
#include "braindb/settings_file.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "platform/memory/memory.h"
#include "platform/posix/channel_socket.h"
#include "testing/programs.h"
#include "testing/test_mind.h"
#include "testing/traces.h"
#include "testing/wait_for.h"

namespace {

std::string SourceFile(const std::string& name) {
  // Two steps up from this source file's own path lead to the folder above testing/, so `name`
  // counts from there.
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / name).string();
}

bool Copy(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  return !error;
}

}  // namespace

void PutSetting(Mind& ai, int record, std::int32_t value, const std::string& text) {
  // The record is read into the shared ai.bd.DaRevidazoRecord before the change and written back
  // from it. Value and text are both replaced: a call without `text` empties the record's text.
  SettingsGet(ai, record);
  ai.bd.DaRevidazoRecord.value = value;
  ai.bd.DaRevidazoRecord.text = text;
  SettingsPut(ai, record);
}

void PutUdpPeerSettings(Mind& ai, const std::string& own, const std::string& other, int port,
                        const std::string& ownPass, const std::string& peerPass) {
  PutSetting(ai, rec::kEnableUDP, 1);
  PutSetting(ai, rec::kUDPTXOn, 1);
  PutSetting(ai, rec::kUDPRXOn, 1);
  PutSetting(ai, rec::kReceiveFromIp, 0, own);
  PutSetting(ai, rec::kSendToIp, 0, other);
  PutSetting(ai, rec::kUDPPort, 0, std::to_string(port));
  PutSetting(ai, rec::kOwnPass, 0, ownPass);
  PutSetting(ai, rec::kPeerPass, 0, peerPass);
  PutSetting(ai, rec::kLogScroll, 1);
}

bool PutWindowPeerSettings(Mind& ai, const std::string& peerTitle) {
  PutSetting(ai, 215, 1);  // send to the window of cell 918
  PutSetting(ai, 216, 1);  // receive window messages
  PutSetting(ai, rec::kLogScroll, 1);
  ReadCellOrEmpty(ai, 918);
  ai.bd.NNExpandedFields.Translation9 = peerTitle;
  ai.bd.NNExpandedFields.Translation11 = "o-o";
  return WriteCell(ai, 918);
}

// The process id keeps the titles of parallel test processes apart: "A" in process 4321 gives the
// name "AiA4321". The checks are EXPECT because gtest's ASSERT macros return, which a constructor
// does not allow; a failed copy is reported and the setup goes on.
RealMindcore::RealMindcore(const std::string& name)
    : folder(DataFolders()), aiName_("Ai" + name + std::to_string(::getpid())) {
  const std::string program = MINDCORE_PROGRAM;
  const std::string bin = std::filesystem::path(program).parent_path().string() + "/";
  EXPECT_TRUE(Copy(program, folder.path + "mindcore"));
  EXPECT_TRUE(Copy(bin + "libTOOLBELT.so", folder.path + "libTOOLBELT.so"));
  std::string report;
  EXPECT_TRUE(WriteFirstSettings(SourceFile("shell/first_settings.txt"), folder.Path("data/DaRevidazo.dat"), report))
      << report;
  // Comes last, since Prepare opens the settings file written just above.
  Prepare([&](Mind& ai) { PutSetting(ai, rec::kAiName, 0, aiName_); });
}

RealMindcore::~RealMindcore() {
  // With no child there is nothing to end, and kill(-1) would signal every process the user may
  // signal.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

void RealMindcore::Prepare(const std::function<void(Mind&)>& change) {
  plat::MemoryPlatform mem;
  Mind ai(mem.platform(), folder.path);
  // A failed ASSERT leaves only Prepare: `change` is not run, and the caller goes on with the
  // failure recorded.
  ASSERT_TRUE(OpenBrainDatabase(ai));
  ASSERT_TRUE(SettingsFileOpen(ai, true));
  change(ai);
  SettingsFileClose(ai);
  CloseBrainDatabase(ai);
}

bool RealMindcore::Start(const std::vector<std::string>& args, const std::string& display) {
  pid_ = testkit::StartOffscreen(folder.path, folder.path + "mindcore", args, Runtime(), display);
  if (pid_ < 0) return false;
  plat::SocketChannel channel(ChannelFolder());
  bool ended = false;
  testkit::WaitFor([&] {
    // An early end stops the wait at once. waitpid reaps the child here, so pid_ is forgotten
    // below: its number may pass to another process, which the destructor would then kill.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) ended = true;
    return ended || channel.Exists(Title());
  });
  if (ended) pid_ = -1;
  // The wait can also run out of time, so the title is looked up once more.
  return !ended && channel.Exists(Title());
}

int RealMindcore::WaitForExit() {
  // The child is reaped whether it ended by itself or was killed, so the destructor must find no
  // pid.
  const int code = testkit::WaitForExit(pid_);
  pid_ = -1;
  return code;
}

std::vector<std::string> RealMindcore::LogLines() const { return testkit::DailyLogLines(folder.path); }

bool RealMindcore::WaitForLogLine(const std::string& part) const {
  // The logs are read anew on each try, as the program may write on meanwhile.
  return static_cast<bool>(testkit::WaitFor([&] { return testkit::AnyHolds(LogLines(), part); }));
}
