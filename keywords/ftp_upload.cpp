// The FTP upload: the file that cell 927 (or the keyword cell of "ftp")
// names goes to its server; the outcome is a 9-bit status in cell 1502.
#include <atomic>
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/downloads.h"

namespace {

constexpr std::int32_t kFtpCell = 927;
constexpr std::int32_t kFtpStatusCell = 1502;
constexpr int kFtpPort = 21;

// Field 10 as host and port: "host:port" names its port, else 21.
void SplitServer(const std::string& field, plat::FtpLogin& login) {
  login.server = field;
  login.port = kFtpPort;
  const size_t colon = field.rfind(':');
  if (colon == std::string::npos || colon + 1 == field.size()) return;
  const std::string digits = field.substr(colon + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 5) return;
  const long long port = common::TextToInt(digits);
  if (port < 1 || port > 65535) return;
  login.server = field.substr(0, colon);
  login.port = static_cast<int>(port);
}

}  // namespace

std::int32_t FtpUpload(Mind& ai) {
  const bool fromKeyword = ai.kw.CreateAReply == "ftp";
  const std::int32_t cellNumber = fromKeyword ? ai.kw.KeywordCell : kFtpCell;
  std::string status = fromKeyword ? "010000000" : "100000000";
  Scrole(ai, fromKeyword ? "FTP:        from keyword..." : "FTP:        from settings...");

  plat::FtpLogin login;
  std::string local, remote;
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, cellNumber);
    const CellRecord& cell = ai.bd.NNExpandedFields;
    login.password = cell.Translation7.Str();
    login.user = cell.Translation8.Str();
    local = keywords::CompletePath(ai, cell.Translation9.Str());
    SplitServer(cell.Translation10.Str(), login);
    remote = cell.Translation11.Str();
  }
  // The transfer runs while the windows are served, within the downloads'
  // time limit; at the limit it fails as the step it stopped in. Each step's
  // statuses show as the step begins: the worker notes the step, the GUI
  // thread shows it at its next round (or the caller at once, off the GUI
  // thread). The platform gives out no handle numbers: an open handle shows
  // as 1.
  const int limitMs = ai.kw.DownloadLimitMs;
  const bool onGui = ai.os.ui.OnGuiThread();
  std::atomic<int> reached{0};
  int shown = 0;
  auto showSteps = [&ai, &reached, &shown] {
    for (const int upTo = reached; shown < upTo;) {
      if (++shown == 1) {
        StatusText(ai, "Hopen: 1");
        StatusText(ai, "Connecting...");
      } else {
        StatusText(ai, "Hconnect: 1");
        StatusText(ai, "Connected...OK...");
      }
    }
  };
  const plat::FtpSteps steps = [&](plat::FtpStep step) {
    reached = step == plat::FtpStep::kConnecting ? 1 : 2;
    if (!onGui) showSteps();
  };
  std::atomic<plat::FtpResult> ended{plat::FtpResult::kNoHandle};
  keywords::TransferServingWindows(
      ai, [&](std::stop_token stop) { ended = ai.os.downloads.FtpUpload(login, local, remote, stop, limitMs, steps); },
      {}, showSteps);
  showSteps();
  const plat::FtpResult result = ended;
  if (result == plat::FtpResult::kConnectTimedOut || result == plat::FtpResult::kCopyTimedOut)
    Scrole(ai, "FTP:        upload stopped at its time limit of" + common::NumText(limitMs) + " ms");
  if (shown == 0) StatusText(ai, "Hopen: 0");
  switch (result) {
    case plat::FtpResult::kNoHandle:
      break;
    case plat::FtpResult::kConnectFailed:
    case plat::FtpResult::kConnectTimedOut:
      StatusText(ai, "Can't connect");
      Scrole(ai, "FTP:        Can't connect");
      status = "000011000";
      break;
    case plat::FtpResult::kCopied:
      StatusText(ai, "Copied");
      Scrole(ai, "FTP:        Connected...OK...copied");
      status = "111100000";
      break;
    case plat::FtpResult::kCopyFailed:
    case plat::FtpResult::kCopyTimedOut:
      StatusText(ai, "Can't copy");
      Scrole(ai, "FTP:        Connected...OK...Can't copy");
      status = "110011000";
      break;
  }

  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kFtpStatusCell);
  ai.bd.NNExpandedFields.InputCode = status;
  WriteCell(ai, kFtpStatusCell);
  return 0;
}
