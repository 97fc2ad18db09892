// The text-file search: SearchTextFile runs one search for the search text
// over the single file of cell 819 field 9 and the files of an index, and
// STFile searches one file, writing a snippet of every matching line and a
// heading per file into the results file ("readout\searchresults.html" by
// default: an HTML page with a head, the snippets, a summary and a footer;
// a plain list when the name lacks "htm" or a generator asks for one).
//
// The search lets waiting window messages run once per index line. A handler
// that runs then shares the search state and the open results file, so a
// search or STFile it asks for is refused; the search text is taken back from
// FixWeardFault at every file, in case a handler changed ToPrint.
//
// The search text and the paths are outside text: wherever the page shows
// them they are HTML-escaped; the snippets have "<", ">" and "/" blanked.
#include <algorithm>
#include <optional>
#include <thread>

#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/date_text.h"

namespace {

using common::Contains;
using common::NumText;

constexpr std::int32_t kSearchCell = 819;
constexpr const char* kDefaultResults = "searchresults.html";
constexpr const char* kDefaultIndex = "data\\indexfiles.txt";
// Cell 819 field 3 = 24: an extra "<br>" line before every snippet.
constexpr std::int32_t kExtraBreak = 24;
// The line buffer BigVar and the index lines (ordinary texts).
constexpr size_t kBigVarMax = 999990;
// A snippet is the whole line up to this length.
constexpr size_t kWholeLine = 160;

CellRecord& Buffer(Mind& ai) { return ai.bd.NNExpandedFields; }

// A cell past the end of the database reads as an empty cell.
void ReadOrEmpty(Mind& ai, std::int32_t n) {
  if (!ReadCell(ai, n)) Buffer(ai) = CellRecord{};
}

// The image worker's cell activations may search too: only the main thread
// draws on the windows and lets their messages run.
bool OnMainThread(Mind& ai) { return std::this_thread::get_id() == ai.cells.MainThread; }

void CountPass(Mind& ai) {
  if (OnMainThread(ai)) PassCount(ai);
}

// A path that names its own place (a drive or the root) is used as it is.
bool FullPath(std::string_view path) { return Contains(path, ":") || (!path.empty() && path[0] == '/'); }

void Note(Mind& ai, char note) {
  if (ai.engine.ToPrint == ai.kw.FixWeardFault) return;
  ai.log.LogText[4] = std::string("ToPrint changed Message...search...") + note + "...";
}

std::string Blanked(std::string text) {
  for (char& c : text)
    if (c == '<' || c == '>' || c == '/') c = ' ';
  return text;
}

void PageLine(Mind& ai, std::string_view line) {
  Keywords& kw = ai.kw;
  if (!kw.SearchResultsFile.WriteLine(line)) kw.SearchResultsWritten = false;
}

std::string AiWinTitle(Mind& ai) { return ai.shell.AiName + " - " + ai.shell.VersionLabel; }

// The piece of the lower-cased line around the hit at p (1-based).
std::string Snippet(const std::string& low, size_t p) {
  const size_t length = low.size();
  if (length <= kWholeLine) return low;
  auto blank = [&](size_t i) { return low[i - 1] == ' '; };
  // Start: the blank farthest before the hit within 20 characters.
  size_t start = 0;
  for (size_t i = p > 20 ? p - 20 : 1; i <= p && start == 0; ++i)
    if (blank(i)) start = i;
  if (start == 0) start = p > 20 ? p - 20 : 1;
  // End: before the first blank from p + s on, within 200 characters.
  size_t step = 0;
  const auto room = [&](size_t s, size_t margin) { return p + s + margin < length; };
  if (room(2, 3)) step = 2;
  if (room(5, 8)) step = 5;
  if (room(10, 10)) step = 10;
  if (room(50, 10)) step = 50;
  if (room(100, 10)) step = 100;
  const size_t last = std::min(p + 200, length);
  // (Both ends lie within 220 characters of each other: under 250.)
  for (size_t j = p + step; j <= last; ++j)
    if (blank(j)) return low.substr(start - 1, j - start);
  // No blank to end on: the line up to 200 characters past the hit.
  return low.substr(start - 1, last - start + 1);
}

// The heading of a file with matching lines.
void FileHeading(Mind& ai, const std::string& path, std::int32_t count) {
  const std::string text = common::HtmlEscaped(common::Upper(ai.engine.ToPrint));
  const std::string found = text + ", was found" + NumText(count) + " time/s in the file: ";
  if (ai.shell.Firewall == 1) {
    const std::string shown = common::Mid(path, ai.StartFolder.size());
    PageLine(ai, "<br><strong>" + found + common::HtmlEscaped(shown) + " </strong><br>");
    return;
  }
  PageLine(ai, "<br><br><strong>" + found + "<br>");
  const std::string link = common::HtmlEscaped(path);
  PageLine(ai, "<a href=\"" + link + "\">" + link + "</a></strong><p></p>");
}

// The snippet lines of a matching line at p in BigText.
void WriteMatch(Mind& ai, size_t p) {
  Engine& en = ai.engine;
  Keywords& kw = ai.kw;
  en.TempToPrint = Snippet(en.BigText, p);
  ReadOrEmpty(ai, kSearchCell);
  if (Buffer(ai).Translation3 == kExtraBreak) PageLine(ai, "<br>");
  if (kw.SearchHtmlPage == 1) {
    if (!en.TempToPrint.empty()) PageLine(ai, "<br>");
    PageLine(ai, Blanked(en.TempToPrint));
    kw.LastSearchSnippet = en.TempToPrint;
    return;
  }
  if (kw.SearchPlainMode == 1 && Contains(en.TempToPrint, ">")) return;
  PageLine(ai, en.TempToPrint);
  kw.LastSearchSnippet = en.TempToPrint;
}

// 1 = no file, 2 = no search text, 3 = a search text of one blank; 0 = go.
int SearchControl(Mind& ai) {
  int control = 0;
  if (ai.kw.FulLocation.empty()) control = 1;
  if (ai.engine.ToPrint.empty()) control = 2;
  if (ai.engine.ToPrint == " ") control = 3;
  return control;
}

// Every line of the open file: each matching line gets its snippet lines.
void SearchLines(Mind& ai, keywords::LineReader& file) {
  Engine& en = ai.engine;
  Keywords& kw = ai.kw;
  Log& log = ai.log;
  const std::string key = common::Lower(en.ToPrint);
  std::int64_t howLong = 0;
  size_t lastLength = 0;
  auto statistics = [&] {
    return "SBD:        Length:" + NumText(static_cast<long long>(file.Size())) + ", BigVar:" +
           NumText(static_cast<long long>(lastLength)) + ", HowLongFile:" + NumText(static_cast<long long>(howLong));
  };
  for (;;) {
    if (log.ScroleLine.size() > common::kScrollLineMax) {
      log.LogText[4] = "SCR:        scrole var overload just after DO Variable overload...STFile...";
      log.ScroleLine.clear();
    }
    Note(ai, 'E');
    if (!file.ReadLine(kw.BigVar)) break;
    lastLength = kw.BigVar.size();
    en.BigText.resize(lastLength);
    for (size_t i = 0; i < lastLength; ++i) en.BigText[i] = common::LowerChar(kw.BigVar[i]);
    howLong += static_cast<std::int64_t>(lastLength);
    const size_t at = en.BigText.find(key);
    if (at == std::string::npos) continue;
    en.MiscVar = "yes";
    WriteMatch(ai, at + 1);
    ++en.MiscNumber;
    if (en.MiscNumber != 1) continue;
    log.ScroleLine = statistics();
    if (kw.SearchQuiet != 1) en.ReplyQuality = 6;
  }
  if (en.MiscNumber > 0) {
    Trace(ai, "STFile...' " + en.ToPrint + " was found" + NumText(en.MiscNumber) + " times in the file " +
                  kw.FulLocation);
  } else {
    Trace(ai, "STFile...NOT found:" + en.ToPrint + ", details..." + statistics());
  }
}

// STFile without the one-search guard: the search's own calls.
void SearchFile(Mind& ai, common::ReadBudget& budget) {
  Engine& en = ai.engine;
  Keywords& kw = ai.kw;
  ReadOrEmpty(ai, kSearchCell);
  const std::string resultsName = Buffer(ai).Translation7.Str();
  if (kw.SearchPlainMode != 1 && Contains(kw.FulLocation, resultsName)) {
    Trace(ai, "STFile...results file being searched, remove from indexed files, search canciled for this file: " +
                  kw.FulLocation);
    Scrole(ai, "SBD: ERROR  results file being searched, or bad file read setup information, search aborted ");
    return;
  }
  if (kw.SearchPlainMode == 1) kw.SearchHtmlPage = 0;
  const int control = SearchControl(ai);
  if (control != 0) {
    Trace(ai, "STFile...information lacking...aborting...STControl:" + NumText(control));
    return;
  }
  CountPass(ai);
  kw.BigVar.clear();
  en.MiscNumber = 0;
  keywords::LineReader file(kBigVarMax, budget);
  if (!file.Open(common::StartPath(ai.StartFolder, kw.FulLocation))) {
    ++ai.shell.ProcessCounters[145];
    ai.log.ScroleLine = "SBD: ERROR: reading search file: " + kw.FulLocation;
    Trace(ai, ai.log.ScroleLine);
  } else {
    ++ai.shell.ProcessCounters[144];
    Note(ai, 'D');
    if (en.ToPrint != kw.FixWeardFault) {
      Trace(ai, "STFile...FixWeardFault variable swop pre ToPrint: " + en.ToPrint + ", FixWeardFault: " +
                    kw.FixWeardFault);
      en.ToPrint = kw.FixWeardFault;
      ai.log.LogText[4] = en.ToPrint + " message...PattenRecognition...STFile...";
    }
    SearchLines(ai, file);
    if (en.MiscNumber > 0 && kw.SearchHtmlPage == 1) FileHeading(ai, kw.FulLocation, en.MiscNumber);
  }
  kw.SearchRequest = 0;
}

// A failure of the search: the log line, kept for the daily log's next
// record too.
void Told(Mind& ai, const std::string& text) {
  ai.log.LogText[3] = text;
  Scrole(ai, text);
}

// Refuses a search asked for while one runs (by a handler in its message
// pump); true when refused.
bool Refused(Mind& ai, const std::string& caller) {
  if (ai.kw.SearchBusy == 0) return false;
  Scrole(ai, "SBD:        a search is running, this one is refused: " + caller);
  return true;
}

// The counters of one search.
struct Counts {
  std::int32_t searched = 0;
  std::int32_t withoutMatch = 0;
  std::int32_t matches = 0;
  std::int64_t indexCharacters = 0;
  std::int64_t indexSize = 0;
  std::string start;

  void Count(std::int32_t found) {
    ++searched;
    if (found == 0) ++withoutMatch;
    matches += found;
  }
};

// Cell 819's empty fields 7 and 11 get their defaults, stored back.
void SearchCellDefaults(Mind& ai) {
  ReadOrEmpty(ai, kSearchCell);
  CellRecord& c = Buffer(ai);
  if (c.Translation7.Empty()) {
    c.Translation7 = kDefaultResults;
    WriteCell(ai, kSearchCell);
  }
  if (c.Translation11.Empty()) {
    c.Translation11 = ai.StartFolder + kDefaultIndex;
    WriteCell(ai, kSearchCell);
  }
  ai.kw.SearchResultsName = c.Translation7.Str();
}

std::string ResultsPath(Mind& ai) {
  const CellRecord& c = Buffer(ai);
  const std::string full = c.Translation10.Str();
  if (FullPath(full)) return common::StartPath(ai.StartFolder, full);
  return common::StartPath(ai.StartFolder, "readout\\" + c.Translation7.Str());
}

// The index file of the set-up cell; an empty field gets the default, stored
// back into that cell.
std::string IndexPath(Mind& ai) {
  Keywords& kw = ai.kw;
  const std::string standard = ai.StartFolder + kDefaultIndex;
  if (kw.SearchInfoFile == 0) {
    Trace(ai, "SearchTextFile...SearchInfoFile = 0, SendToSearchTextFile: " + kw.SendToSearchTextFile);
    return standard;
  }
  Trace(ai, "SearchTextFile...SearchInfoFile:" + NumText(kw.SearchInfoFile));
  const std::int32_t cell = kw.SearchInfoFile;
  ReadOrEmpty(ai, cell);
  CellRecord& c = Buffer(ai);
  CellText& field = cell == kSearchCell ? c.Translation11 : c.Translation9;
  if (field.Empty()) {
    field = standard;
    WriteCell(ai, cell);
  }
  const std::string path = field.Str();
  if (cell == kSearchCell && !FullPath(path)) return ai.StartFolder + path;
  return path;
}

// What the caller set up for this search. A handler that runs in the
// search's message pump may set it up for a search of its own, which is
// refused: the running search then takes its own set-up back.
struct SearchInputs {
  explicit SearchInputs(const Keywords& kw)
      : text(kw.FixWeardFault), infoFile(kw.SearchInfoFile), quiet(kw.SearchQuiet), plain(kw.SearchPlainMode) {}
  void Restore(Keywords& kw) const {
    kw.FixWeardFault = text;
    kw.SearchInfoFile = infoFile;
    kw.SearchQuiet = quiet;
    kw.SearchPlainMode = plain;
  }
  std::string text;
  std::int32_t infoFile;
  std::uint8_t quiet;
  std::int32_t plain;
};

// Lets the window breathe between index lines.
void IndexProgress(Mind& ai, const Counts& counts, const SearchInputs& inputs) {
  Engine& en = ai.engine;
  en.MiscVar = "Processing input...STF...searching:" + NumText(static_cast<long long>(counts.indexCharacters)) +
               " of:" + NumText(static_cast<long long>(counts.indexSize));
  if (!OnMainThread(ai)) return;
  StatusText(ai, en.MiscVar);
  ai.os.ui.PumpMessages();
  inputs.Restore(ai.kw);
}

void SearchIndex(Mind& ai, Counts& counts, const SearchInputs& inputs, common::ReadBudget& budget) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  Shell& sh = ai.shell;
  keywords::LineReader index(common::kTextMax, budget);
  if (!index.Open(common::StartPath(ai.StartFolder, kw.SendToSearchTextFile))) {
    Trace(ai, "problem opening file: " + kw.SendToSearchTextFile);
    Told(ai, "SBD:        Problem opening the file with the search information ");
    return;
  }
  Trace(ai, "read filenames from text file: ");
  Trace(ai, kw.SendToSearchTextFile);
  counts.indexSize = index.Size();
  std::string line;
  for (;;) {
    en.MiscNumber = 0;
    Note(ai, 'C');
    // Once the budget of the search is spent, the files still listed are
    // neither searched nor counted.
    if (!budget.Check() || !index.ReadLine(line)) break;
    kw.FulLocation = line;
    counts.indexCharacters += static_cast<std::int64_t>(line.size());
    if (sh.SmallDisplay != 1 && OnMainThread(ai) && ai.log.Hooks.PrintOnAiWin)
      ai.log.Hooks.PrintOnAiWin(ai, sh.RQSlider[9] == 1 ? 27 : 5, 0, "STF... ", sh.TextColour);
    if (line == "end" || line.empty()) break;
    if (!Contains(kw.FulLocation, kw.SearchResultsName)) SearchFile(ai, budget);
    counts.Count(en.MiscNumber);
    IndexProgress(ai, counts, inputs);
  }
}

void SummaryAndFooter(Mind& ai, const Counts& counts) {
  const std::string text = common::HtmlEscaped(common::Upper(ai.kw.FixWeardFault));
  PageLine(ai, "<p><strong>" + text + ", was found " + NumText(counts.matches) + " times, in " +
                   NumText(counts.searched - counts.withoutMatch) + " files, " + NumText(counts.searched) +
                   " files were searched, " + NumText(counts.withoutMatch) +
                   " files did not contain the string.</strong></p>");
  PageLine(ai, "<hr><strong>");
  PageLine(ai, "Created by: " + common::HtmlEscaped(AiWinTitle(ai)));
  PageLine(ai, "<br>Date: " + plat::DateText(ai.os.clock.Now()));
  PageLine(ai, "<br>Start at: " + counts.start);
  PageLine(ai, "<br>Finished at: " + plat::TimeText(ai.os.clock.Now()));
  PageLine(ai, "</strong></body>");
  PageLine(ai, "</html>");
}

void CloseResults(Mind& ai) {
  Keywords& kw = ai.kw;
  if (!kw.SearchResultsFile.Close()) kw.SearchResultsWritten = false;
  if (kw.SearchResultsWritten) return;
  Told(ai, "SBD:        Problem writing the results file: " + kw.SearchResultsName);
}

// Opens the results file and searches; false when it could not be created.
bool SearchIntoResults(Mind& ai, Counts& counts, const SearchInputs& inputs, common::ReadBudget& budget) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  if (kw.SearchResultsMode.empty()) kw.SearchResultsMode = "w";
  const std::string path = ResultsPath(ai);
  kw.SearchResultsWritten = true;
  if (!kw.SearchResultsFile.Open(path, kw.SearchResultsMode)) {
    Told(ai, "SBD:        Problem creating the results file: " + Buffer(ai).Translation7.Str());
    return false;
  }
  if (kw.SearchPlainMode != 1 && Contains(Buffer(ai).Translation7.View(), "htm")) SearchPageHeader(ai);
  CountPass(ai);
  en.MiscNumber = 0;
  const std::string single = Buffer(ai).Translation9.Str();
  if (!single.empty()) {
    kw.FulLocation = single;
    SearchFile(ai, budget);
    counts.Count(en.MiscNumber);
  }
  kw.SendToSearchTextFile = IndexPath(ai);
  SearchIndex(ai, counts, inputs, budget);
  if (kw.SearchHtmlPage == 1) SummaryAndFooter(ai, counts);
  CloseResults(ai);
  return true;
}

}  // namespace

void SearchTextFile(Mind& ai, const std::string& caller, common::ReadBudget* use) {
  plat::Hold hold(ai.BDHold);
  if (Refused(ai, caller)) return;
  Keywords& kw = ai.kw;
  kw.SearchBusy = 1;
  Trace(ai, "SearchTextFile");
  kw.RASHold = 1;
  Note(ai, 'A');
  const SearchInputs inputs(kw);
  Counts counts;
  counts.start = plat::TimeText(ai.os.clock.Now());
  kw.SearchHtmlPage = 0;
  kw.FilesSearched = 0;
  SearchCellDefaults(ai);
  Note(ai, 'B');
  // One budget for the whole search, the index and every file it lists.
  std::optional<keywords::NamedReads> own;
  if (use == nullptr) use = &own.emplace(ai, caller).Budget();
  SearchIntoResults(ai, counts, inputs, *use);
  if (own) own->Say();
  kw.FilesSearched = counts.searched;
  Trace(ai, "STFile...number of files searched:" + NumText(counts.searched));
  ReadOrEmpty(ai, kSearchCell);
  if (kw.SearchQuiet != 1) {
    QueueInput(ai, Buffer(ai).Translation8.Str());
    Scrole(ai);
  }
  kw.SendToSearchTextFile.clear();
  // The request is served, whether or not a file was searched.
  kw.SearchRequest = 0;
  kw.SearchBusy = 0;
}

void SearchPageHeader(Mind& ai) {
  ai.kw.SearchHtmlPage = 1;
  for (const char* line : {"<html>", "<head>", "<title>Ai search output</title>", "</head>", "<body>"})
    PageLine(ai, line);
  PageLine(ai, "<BIG><BIG><B>Search results for: " + common::HtmlEscaped(common::Upper(ai.kw.FixWeardFault)) +
                   ", created by " + common::HtmlEscaped(AiWinTitle(ai)) + "</B></BIG></BIG><br>");
}

std::int32_t STFile(Mind& ai, common::ReadBudget* use) {
  plat::Hold hold(ai.BDHold);
  if (Refused(ai, "STFile")) return 0;
  ai.kw.SearchBusy = 1;
  std::optional<keywords::NamedReads> own;
  if (use == nullptr) use = &own.emplace(ai, "STFile").Budget();
  SearchFile(ai, *use);
  if (own) own->Say();
  ai.kw.SearchBusy = 0;
  return 0;
}
