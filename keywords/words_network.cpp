// The keyword words that reach outside the program: the UDP link to a second
// Ai, other programs' windows (over the window-message channel, so only this
// user's windows of the system's programs are seen), the internet link,
// downloads (in-process, on the worker thread, or handed to the companion
// downloader "fetcher") and the start of programs and scripts. Programs start
// through the platform's launcher, never through a shell, and nothing starts
// while the Firewall setting is on. Every word falls through to the chain's
// end.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "common/regular_file.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "messaging/messaging.h"
#include "mind/mind.h"

namespace keywords {
namespace {

// A cell field 2 or 4 of this value queues the answer as input.
constexpr std::int32_t kQueueAnswer = 68;
// Field 3 of a "filedownloadthread" cell: wait for the worker.
constexpr std::int32_t kWaitForWorker = 4;
// The download status cell and its two input codes.
constexpr std::int32_t kDownloadStatusCell = 1503;
constexpr const char* kDownloadDone = "110000000";
constexpr const char* kDownloadFailed = "001100000";
// The companion downloader and its two files, in the start folder.
constexpr const char* kFetcher = "fetcher";
constexpr const char* kFetcherInfo = "fetcher_info.txt";
constexpr const char* kFetcherOutput = "fetcher_output.txt";
// How long one wait for window events lasts while a download runs, in ms.
constexpr int kEventWaitMs = 50;

bool FirewallOn(Mind& ai) { return ai.shell.Firewall == 1; }

// Lets the window events that wait run once; only the GUI thread runs them.
void PumpOnce(Mind& ai) {
  if (ai.os.ui.OnGuiThread()) ai.os.ui.PumpMessages();
}

// ---- Answers by test --------------------------------------------------------

// ToPrint becomes field 10 when the test holds, field 11 when not; field 4
// and field 2 of the keyword cell at 68 each queue it as input.
void AnswerByTest(Mind& ai, bool holds) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  en.ToPrint = holds ? kw.KeywordF10 : kw.KeywordF11;
  const CellRecord& cell = ai.bd.NNExpandedFields;
  if (cell.Translation4 == kQueueAnswer) QueueInput(ai, en.ToPrint);
  if (cell.Translation2 == kQueueAnswer) QueueInput(ai, en.ToPrint);
  en.ReplyQuality = ai.shell.RQSlider[17];
}

void DoesConnectionExist(Mind& ai) { AnswerByTest(ai, ai.os.ui.InternetConnected()); }

void DoesWindowExist(Mind& ai) { AnswerByTest(ai, ai.os.channel.WindowExists(ai.kw.SendToCreateAReply02)); }

void CloseWindow(Mind& ai) { CloseWindowByTitle(ai, "close", ai.kw.SendToCreateAReply02); }

void MessageToWindow(Mind& ai) {
  Trace(ai, "sendmessagetowindow...SendToCreateAReply02:" + ai.kw.SendToCreateAReply02);
  if (!ai.kw.SendToCreateAReply02.empty()) SendMessageToWindow(ai);
}

// ---- Programs and scripts -----------------------------------------------------

// Field 9 names the program or document (a bare name: in the start folder),
// field 10 its parameters.
void System(Mind& ai) {
  Keywords& kw = ai.kw;
  ai.engine.MiscVar = common::StartPath(ai.StartFolder, kw.SendToCreateAReply02);
  kw.SendToCreateAReply02 = ai.engine.MiscVar;
  if (FirewallOn(ai)) return;
  ai.os.launcher.StartWithParameters(kw.SendToCreateAReply02, kw.KeywordF10, "");
}

bool IsReadableFile(const std::string& path) {
  const int fd = common::OpenRegularFile(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Field 8 names a script of the "scripts" folder; field 7 is the reply when
// it is there.
void AutoIt(Mind& ai) {
  if (FirewallOn(ai)) return;
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  const std::string path = common::StartPath(ai.StartFolder, "scripts/" + kw.KeywordF8);
  if (IsReadableFile(path)) {
    ++ai.shell.ProcessCounters[75];
    en.ToPrint = kw.KeywordF7;
    ai.os.launcher.Start(path, {}, "");
    return;
  }
  ++ai.shell.ProcessCounters[76];
  en.ToPrint = "Unable to find script, " + kw.KeywordF8;
  ai.log.LogText[3] = en.ToPrint;
  Trace(ai, en.ToPrint);
}

// ---- Downloads -------------------------------------------------------------------

// Hands the download to the companion downloader: the local file (field 9)
// and the address (field 10) in its information file, then its start. One
// log line tells how it went.
void FileDownload(Mind& ai) {
  Keywords& kw = ai.kw;
  ai.log.ScroleLine = "GET:        FETCHER using external program...";
  const std::string info = common::StartPath(ai.StartFolder, kFetcherInfo);
  common::TextFile file;
  const bool written = file.Open(info, "w") && file.WriteLine(kw.SendToCreateAReply02) &&
                       file.WriteLine(kw.KeywordF10) && file.Close();
  if (!written) {
    Scrole(ai, "GET:        error 8, unable to create information file");
    return;
  }
  PumpOnce(ai);
  if (FirewallOn(ai)) {
    Scrole(ai, "GET:        Firewall on, fetcher not started");
    return;
  }
  ai.os.launcher.Start(common::StartPath(ai.StartFolder, kFetcher), {}, ai.StartFolder);
  Scrole(ai, "GET:        download activated, check fetcher_output.txt for status");
}

void DownloadFileInternal(Mind& ai) {
  Keywords& kw = ai.kw;
  kw.DownloadURL = kw.SendToCreateAReply02;
  kw.DownloadFileName = kw.KeywordF10;
  DownLoadFile(ai);
}

// Cell 1503 tells how the last download went.
void WriteDownloadStatus(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  if (!ReadCell(ai, kDownloadStatusCell)) return;
  ai.bd.NNExpandedFields.InputCode = ai.kw.DownloadResult == 0 ? kDownloadDone : kDownloadFailed;
  WriteCell(ai, kDownloadStatusCell);
}

// The set-up shared by "filedownloadwait" and "filedownloadthread": the old
// status file goes, the local file is field 9 and the address field 10; in
// mode 1 the reply goes on the end of the address, encoded, as a query. The
// cell to activate when done (field 7) comes back.
std::int32_t PrepareDownload(Mind& ai) {
  Keywords& kw = ai.kw;
  std::remove(common::StartPath(ai.StartFolder, kFetcherOutput).c_str());
  const std::int32_t after = common::RoundToInt32(common::TextToNumber(kw.KeywordF7));
  kw.DownloadFileName = kw.SendToCreateAReply02;
  kw.DownloadURL = kw.KeywordF10;
  if (ai.bd.NNExpandedFields.Translation1 == 1) kw.DownloadURL += common::PercentEncode(ai.engine.ToPrint);
  return after;
}

void FinishDownloadWord(Mind& ai, std::int32_t after) {
  if (after > 1) NNActivateCell(ai, after, "downloadfilewait");
  ai.kw.CreateAReply.clear();
  Trace(ai, "FileDownload...finished");
}

void FileDownloadWait(Mind& ai) {
  const std::int32_t after = PrepareDownload(ai);
  Scrole(ai, "GET:        atempting to access internet...downloading...");
  DownLoadFile(ai);
  WriteDownloadStatus(ai);
  FinishDownloadWord(ai, after);
}

// The download on the worker thread. With field 3 at 4 the word waits for
// it, the windows served meanwhile; else it goes on while the download runs.
// Cell 1503 is written on this thread once the worker has ended: at once
// after a wait, else by the idle pass (DownloadStatusAfterWorker).
void FileDownloadThread(Mind& ai) {
  Keywords& kw = ai.kw;
  const std::int32_t after = PrepareDownload(ai);
  const bool wait = ai.bd.NNExpandedFields.Translation3 == kWaitForWorker;
  kw.DownloadThreadBusy = wait ? 1 : 0;
  if (!StartDownloadWorker(ai)) {
    ShowMessage(ai, "Error: could not create FETCHER thread", "Error");
    Scrole(ai, "GET:        atempting to access internet...Error can't create thread...");
    kw.DownloadThreadBusy = 0;
    WriteDownloadStatus(ai);
    FinishDownloadWord(ai, after);
    return;
  }
  Scrole(ai, "GET:        atempting to access internet...downloading using thread...");
  {
    // The wait keeps neither the database nor the log; a close request
    // ends the download.
    WithLocksLetGo(ai, [&] {
      do {
        if (ai.shell.Run == 0) ai.gen.WorkerThread.request_stop();
        WaitForEvents(ai, kEventWaitMs);
      } while (kw.DownloadThreadBusy != 0);
    });
  }
  if (wait) {
    WriteDownloadStatus(ai);
  } else {
    kw.DownloadStatusPending = 1;
  }
  FinishDownloadWord(ai, after);
}

using Block = void (*)(Mind&);

struct Word {
  std::string_view word;
  Block block;
};

// In chain order.
const std::array kWords = {
    Word{"hosttoip", HostToIPKeyword},
    Word{"ipautorxon", [](Mind& ai) { ai.shell.LearnSwitch[13] = 1; }},
    Word{"ipautorxoff", [](Mind& ai) { ai.shell.LearnSwitch[13] = 0; }},
    Word{"nneonudpon", [](Mind& ai) { ai.msg.NNEOnUDP = 1; }},
    Word{"nneonudpoff", [](Mind& ai) { ai.msg.NNEOnUDP = 0; }},
    Word{"udprestart", UDPRestart},
    Word{"iprxtofile", IPRXToFile},
    Word{"restartudp", UDPRestart},
    Word{"iprxauto", IPRXAuto},
    Word{"ftp", [](Mind& ai) {
           Trace(ai, "keywords...CreateAReply: " + ai.kw.CreateAReply);
           FtpUpload(ai);
         }},
    Word{"system", System},
    Word{"udpf8f9send", UDPF8F9Send},
    Word{"udpf8f9sendforce", [](Mind& ai) {
           UDPF8F9SendForce(ai);
           ai.kw.CreateAReply.clear();
         }},
    Word{"doesconnectionexist", DoesConnectionExist},
    Word{"doeswindowexist", DoesWindowExist},
    Word{"closewindow", CloseWindow},
    Word{"connecttointernet", [](Mind& ai) { ai.shell.InternetLinkOn = 1; }},
    Word{"disconnectfrominternet", [](Mind& ai) { ai.shell.InternetLinkOn = 0; }},
    Word{"stopdownload", [](Mind& ai) {
           TerminateDownloadThread(ai);
           ai.kw.DownloadState = 0;
         }},
    Word{"sendordertowindow", [](Mind& ai) { CloseWindowByTitle(ai, ai.kw.KeywordF8, ai.kw.KeywordF10); }},
    Word{"sendmessagetowindow", MessageToWindow},
    Word{"messagetowindow", MessageToWindow},
    Word{"downloadfileinternal", DownloadFileInternal},
    Word{"filedownload", FileDownload},
    Word{"filedownloadwait", FileDownloadWait},
    Word{"filedownloadthread", FileDownloadThread},
    Word{"sendtoip", SendToIPKeyword},
    Word{"autoit", AutoIt},
    Word{"swopvarudp", [](Mind& ai) { ++ai.shell.ProcessCounters[78]; }},
};

}  // namespace

bool NetworkWord(Mind& ai, const std::string& word) {
  const auto found = std::find_if(kWords.begin(), kWords.end(), [&](const Word& w) { return w.word == word; });
  if (found != kWords.end()) found->block(ai);
  return false;
}

}  // namespace keywords

void DownloadStatusAfterWorker(Mind& ai) {
  if (ai.kw.DownloadStatusPending == 0 || WorkerRunning(ai)) return;
  ai.kw.DownloadStatusPending = 0;
  keywords::WriteDownloadStatus(ai);
}
