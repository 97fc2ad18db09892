// The real webgate beside the real mindcore (real_mindcore.h), for the
// end-to-end tests of the web road: started offscreen in the Ai's start
// folder, on the Ai's channel, on a port the system picks ("port: 0" in its
// settings file): a port picked by the test beforehand could be taken by
// another program before webgate listens.
//
//   RealMindcore ai("Web");
//   ai.Prepare([&](Mind& m) { ASSERT_TRUE(PutWebRoad(m, "webgateV020")); });
//   ASSERT_TRUE(ShipWebFiles(ai));
//   ASSERT_TRUE(ai.Start());
//   RealWebgate gate(ai.folder.path, ai.Runtime());
//   ASSERT_TRUE(gate.Start());
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "testing/programs.h"
#include "testing/real_mindcore.h"
#include "testing/wait_for.h"

class RealWebgate {
 public:
  // webgate in `folder`, on the channel of the programs of `runtime`.
  RealWebgate(const std::string& folder, const std::string& runtime) : folder_(folder), runtime_(runtime) {}
  ~RealWebgate() { Stop(); }
  RealWebgate(const RealWebgate&) = delete;
  RealWebgate& operator=(const RealWebgate&) = delete;

  // Starts it and waits until it listens; Port() is then its port.
  bool Start() {
    std::error_code error;
    std::filesystem::copy_file(WEBGATE_PROGRAM, folder_ + "webgate",
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) return false;
    port_ = 0;
    pid_ = testkit::StartOffscreen(folder_, folder_ + "webgate", {}, runtime_);
    if (pid_ < 0) return false;
    bool ended = false;
    const bool up = static_cast<bool>(testkit::WaitFor([&] {
      ended = ::waitpid(pid_, nullptr, WNOHANG) != 0;
      port_ = ended ? 0 : testkit::ListeningPort(pid_);
      return ended || port_ > 0;
    }));
    if (ended) pid_ = -1;
    return up && !ended;
  }
  // Ends it at once, as a crash or a kill would.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string Url(const std::string& page) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + page;
  }
  int Port() const { return port_; }

 private:
  std::string folder_;
  int port_ = 0;
  std::string runtime_;
  pid_t pid_ = -1;
};

// The Ai's side of the web road, as README.md has the user set it: the
// Settings window's "Send message to window 918", "Receive window message"
// and "Create HTML 831"; cell 918 naming webgate's window, the tail that
// asks for the answer page and the output verb; cell 831 naming the
// template and the answer page. False when a cell could not be written.
inline bool PutWebRoad(Mind& m, const std::string& gateTitle) {
  PutSetting(m, 215, 1);
  PutSetting(m, 216, 1);
  PutSetting(m, rec::kCreateHTML, 1);
  ReadCellOrEmpty(m, 918);
  m.bd.NNExpandedFields.Translation9 = gateTitle;
  m.bd.NNExpandedFields.Translation10 = "send:answer.html";
  m.bd.NNExpandedFields.Translation11 = "o-o";
  if (!WriteCell(m, 918)) return false;
  ReadCellOrEmpty(m, 831);
  m.bd.NNExpandedFields.Translation9 = "htdocs\\template.html";
  m.bd.NNExpandedFields.Translation10 = "htdocs\\answer.html";
  return WriteCell(m, 831);
}

// The pages and webgate's settings file as dist/ ships them, into the Ai's
// start folder; only the port (0: the system picks one, see RealWebgate) and
// the Ai's title differ, so that tests run side by side. False when a file
// could not be copied or written.
inline bool ShipWebFiles(const RealMindcore& ai) {
  const std::filesystem::path dist = std::filesystem::path(__FILE__).parent_path().parent_path() / "dist";
  std::error_code error;
  std::filesystem::copy(dist / "htdocs", ai.folder.path + "htdocs",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        error);
  if (error) return false;
  std::vector<std::string> ini;
  if (!common::ReadLines((dist / "webgateINI.ini").string(), ini)) return false;
  for (std::string& line : ini) {
    if (line.rfind("port:", 0) == 0) line = "port: 0";
    if (line.rfind("window:", 0) == 0) line = "window: " + ai.Title();
  }
  return common::WriteLines(ai.folder.path + "webgateINI.ini", ini);
}

// The Ai's answer on an answer page made from the shipped template; "" when
// the page holds none.
inline std::string AnswerOnPage(const std::string& page) {
  const std::string mark = "<p id=\"ai\">Ai: ";
  const size_t at = page.find(mark);
  if (at == std::string::npos) return "";
  const size_t end = page.find("</p>", at);
  return page.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
}
