// Downloads: a web address fetched into a file on the main thread or on the
// worker, the search download of the pattern stage, the download answer that
// says the line of the page holding the search words, and the download that
// is sorted into a word list.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <thread>
#include <stop_token>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "platform/downloads.h"
#include "platform/whole_file.h"

namespace {

constexpr std::int32_t kDownloadCounter = 146;
// How long the GUI thread waits for window events at a time while a
// download runs.
constexpr int kServeStepMs = 20;
// Search words go into a web address as data, percent-encoded, joined by
// "%20".
std::string EncodedWords(const std::string& words) {
  std::string out;
  for (const std::string& word : common::Split(words, ' ')) {
    if (word.empty()) continue;
    if (!out.empty()) out += "%20";
    out += common::PercentEncode(word);
  }
  return out;
}

// Only the GUI thread runs the window events.
void PumpOnGuiThread(Mind& ai) {
  if (ai.os.ui.OnGuiThread()) ai.os.ui.PumpMessages();
}

// The transfer and its log lines. On the worker the lines go to the GUI
// thread to be written (ScroleFromWorker), the time limit is the one the GUI
// thread handed over, and no window events run.
void DownloadTransfer(Mind& ai, const std::string& url, const std::string& file, int limitMs,
                      std::stop_token stop) {
  Keywords& kw = ai.kw;
  ScroleFromWorker(ai, "GET:        downloading: " + url);
  kw.DownloadResult = 1;
  const std::int64_t start = ai.os.clock.Ticks();
  std::atomic<int> code{plat::kNoDownloadCode};
  const std::string served = ServedAddress(ai, url);
  if (served.empty()) {
    ScroleFromWorker(ai, "GET:        the dictionary service is not running");
  } else {
    keywords::TransferServingWindows(
        ai, [&](std::stop_token s) { code = ai.os.downloads.Download(served, file, s, limitMs); }, stop);
  }
  kw.DownloadResult = code.load();
  PumpOnGuiThread(ai);
  // The connect and stall limits end a transfer with the same code: only
  // the total limit has the line.
  if (code == plat::kDownloadTimedOut && ai.os.clock.Ticks() - start >= limitMs)
    ScroleFromWorker(ai, "GET:        download stopped at its time limit of" + common::NumText(limitMs) + " ms");
  ScroleFromWorker(ai, std::string(code == 0 ? "GET:        download finished...OK code:"
                                             : "GET:        download finished...ERROR code:") +
                           common::NumText(code));
  PumpOnGuiThread(ai);
  kw.DownloadThreadBusy = 0;
}

}  // namespace

namespace keywords {

void TransferServingWindows(Mind& ai, const std::function<void(std::stop_token)>& transfer, std::stop_token stop,
                            const std::function<void()>& served) {
  if (!ai.os.ui.OnGuiThread()) {
    transfer(stop);
    return;
  }
  std::atomic<bool> done{false};
  // The end of the transfer wakes the wait below at once, not at its next
  // step: a page of the local dictionary comes in well under a step.
  const plat::WindowId wake = ai.shell.AiWin;
  auto run = [&](std::stop_token s) {
    transfer(s);
    done = true;
    if (wake != 0) {
      plat::Event e;
      e.kind = plat::EventKind::Private;
      e.msg = aiwin::kWakeMessage;
      ai.os.ui.Post(wake, e);
    }
  };
  WithLocksLetGo(ai, [&] {
    std::jthread worker;
    try {
      worker = std::jthread(run);
    } catch (const std::system_error&) {
      run({});
    }
    while (!done) {
      if (ai.shell.Run == 0) worker.request_stop();
      ai.os.ui.WaitEvents(kServeStepMs);
      if (served) served();
    }
  });
}

}  // namespace keywords

std::int32_t DownLoadFile(Mind& ai) {
  ++ai.shell.ProcessCounters[kDownloadCounter];
  DownloadTransfer(ai, ai.kw.DownloadURL, common::StartPath(ai.StartFolder, ai.kw.DownloadFileName),
                   ai.kw.DownloadLimitMs, {});
  return 0;
}

std::int32_t DownLoadPage(Mind& ai) {
  ++ai.shell.ProcessCounters[kDownloadCounter];
  DownloadTransfer(ai, ai.kw.DownloadURL, common::StartPath(ai.StartFolder, ai.kw.DownloadFileName),
                   ai.kw.PageLookUpLimitMs, {});
  return 0;
}

std::string ServedAddress(Mind& ai, const std::string& url) {
  const std::string scheme = "http://";
  const std::string host = kDictionaryHost;
  const std::string start = common::Lower(common::Left(url, scheme.size() + host.size() + 1));
  if (!start.starts_with(scheme + host)) return url;
  // The host alone, or followed by its path or query: not a longer name,
  // and not a port of the address's own.
  const size_t rest = scheme.size() + host.size();
  if (url.size() > rest && url[rest] != '/' && url[rest] != '?') return url;
  const int port = ai.os.dictionary.Port();
  if (port <= 0) return "";
  return scheme + "127.0.0.1:" + common::BareNum(port) + (url.size() > rest ? url.substr(rest) : "/");
}

bool StartDownloadWorker(Mind& ai) {
  ++ai.shell.ProcessCounters[kDownloadCounter];
  // The worker gets its own copies: the texts stay the GUI thread's.
  const std::string url = ai.kw.DownloadURL;
  const std::string file = common::StartPath(ai.StartFolder, ai.kw.DownloadFileName);
  const int limitMs = ai.kw.DownloadLimitMs;
  ai.kw.DownloadResult = 1;
  return StartWorkerThread(
      ai, [&ai, url, file, limitMs](std::stop_token stop) { DownloadTransfer(ai, url, file, limitMs, stop); });
}

void DownloadRequest(Mind& ai) {
  Keywords& kw = ai.kw;
  kw.SendToCreateAReply02 = kw.DownloadURL;
  kw.KeywordF10 = kw.DownloadFileName;
  if (kw.SendToCreateAReply02.empty() || kw.KeywordF10.empty()) {
    Scrole(ai, "GET:        error 7 missing download information");
    return;
  }
  kw.DownloadFileName = kw.SendToCreateAReply02;
  kw.DownloadURL = kw.KeywordF10;
  kw.DownloadState = 0;
  DownLoadFile(ai);
}

void FetcherControl(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  std::string address, local;
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, kw.DownloadCell);
    ai.gen.WorkerThreadBusy = 0;
    en.SearchWords = common::Trim(en.TempToPrint);
    kw.PatternSearchFlag = 0;
    CellRecord& cell = ai.bd.NNExpandedFields;
    address = cell.Translation8.Str() + EncodedWords(en.SearchWords) + cell.Translation10.Str();
    local = keywords::CompletePath(ai, cell.Translation9.Str());
    // Completed in the record in memory only; the cell is not written back.
    cell.Translation9 = local;
  }
  kw.DownloadFileName = common::Cut(address, common::kTextMax);
  kw.DownloadURL = common::Cut(local, common::kTextMax);
  Scrole(ai, common::Cut("PR:  STSE:  FetcherControl: " + address, common::kScrollLineMax));
  kw.DownloadState = 2;
  if (ai.shell.SmallDisplay != 1) StatusText(ai, "Downloading file...");
  DownloadRequest(ai);
}

std::int32_t SecondPartFetcherStart(Mind& ai) {
  SecondPartFetcher(ai);
  return 0;
}

void SecondPartFetcher(Mind& ai) {
  Engine& en = ai.engine;
  std::string file;
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, ai.kw.DownloadCell);
    file = ai.bd.NNExpandedFields.Translation9.Str();
  }
  ExtractWordsFile(ai, file, 1);

  const std::string& words = en.SearchWords;
  const size_t blank = words.find(' ');
  const std::string firstWord = blank == std::string::npos ? "" : common::Trim(words.substr(0, blank));
  std::string first, withWords, withFirstWord;
  bool any = false;
  keywords::NamedReads reads(ai, "SecondPartFetcher");
  keywords::LineReader in(keywords::kLongLine, reads.Budget());
  if (in.Open(keywords::CompletePath(ai, file) + "x")) {
    std::string line;
    while (in.ReadLine(line)) {
      if (!any) first = line;
      any = true;
      if (common::Contains(line, words)) withWords = line;
      if (common::Contains(line, firstWord)) withFirstWord = line;
    }
  }
  const std::string answer = !withFirstWord.empty() ? withFirstWord : !withWords.empty() ? withWords : first;
  SayPrint(ai, common::Cut(answer, common::kTextMax), "SPFetcherRebuild");
}

void FileGetSort(Mind& ai) {
  Keywords& kw = ai.kw;
  const std::string file = keywords::CompletePath(ai, kw.SendToCreateAReply02);
  if (file.empty()) return;
  StatusText(ai, "Downloading file...");
  kw.DownloadURL = kw.KeywordF10;
  kw.DownloadFileName = file + "x";
  DownLoadFile(ai);
  StatusText(ai, "Sorting file...");
  SortWords(ai, file + "x");
  const std::string sorted = file + "xx";
  std::string bytes;
  if (common::ReadFileBytes(sorted, bytes)) {
    if (plat::ReplaceFile(file, bytes)) {
      std::remove(sorted.c_str());
    } else {
      ShowMessage(ai, "Can't write file: " + file, "FileGetSort");
    }
  }
  Scrole(ai, "K:          FileGetSort output file: " + kw.SendToCreateAReply02);
  StatusText(ai, "Finished");
}
