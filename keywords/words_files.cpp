// The keyword words of files and text: copying, rewriting, searching and
// indexing text files, writing the input, the reply or whole cells to files,
// feeding a file into the input, and small operations on the reply (reverse,
// encipher, sum, add minutes). Several hand their work to a file tool of
// their own; the rest carry their logic here.
//
// A file name without ":" lies in the start folder. Files that keep what was
// typed, said or learned are replaced whole, so a failed write leaves them as
// they were, and the failure is told.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "braindb/braindb.h"
#include "braindb/tagged_text.h"
#include "cells/cells.h"
#include "common/common.h"
#include "common/regular_file.h"
#include "engine/engine.h"
#include "generators/generators.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "keywords/line_reader.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/date_text.h"
#include "platform/whole_file.h"
#include "toolbelt/toolbelt.h"

namespace keywords {
namespace {

using common::NumText;

// Field 9 "<log>" names today's daily log.
constexpr const char* kTodaysLog = "<log>";
// Field 4 of a "filesearch" cell: queue the word as input afterwards.
constexpr std::int32_t kQueueWordType = 68;
// The error and message texts of the daily log's next record.
constexpr int kErrorText = 3;
// Event counters: a write to a file done or failed; "fileexist" found or
// missed the file, in mode 1 and in the other modes.
constexpr int kWriteOK = 66;
constexpr int kWriteFail = 67;
constexpr int kExistSaid = 71;
constexpr int kMissingSaid = 72;
constexpr int kExistQueued = 73;
constexpr int kMissingQueued = 74;
// The keyword slider, and the slider whose RQ "filesorttwo" gives.
constexpr int kKeywordSlider = 17;
constexpr int kWordListSlider = 12;
// The cipher check runs this often at most.
constexpr int kEncriptTries = 5;
constexpr const char* kCheckWords = "checkwords";
// The largest list the shuffle takes: as many lines as it has slots, each
// of a whole text and its line end.
constexpr std::uint64_t kShuffleListMax = 10000 * (common::kTextMax + 2);

CellRecord& Buffer(Mind& ai) { return ai.bd.NNExpandedFields; }

// Writes `text` into the file, anew or behind what it holds. The file is
// replaced whole: on failure it is as it was.
bool WriteToFile(Mind& ai, const std::string& path, const std::string& text, bool anew) {
  std::string bytes;
  if (!anew && common::FileExists(path) && !ReadNamedFile(ai, path, bytes)) return false;
  return plat::ReplaceFile(path, bytes + text);
}

// A log line about a file, written only while the name is shorter than
// `limit` characters, or the line shorter than 254.
void ScroleWhenShort(Mind& ai, const std::string& line, size_t length, size_t limit = 254) {
  if (length < limit) Scrole(ai, line);
}

// Re-wraps the file of field 9; one the bound of a use stops is kept as it
// was.
void FileSafe(Mind& ai) {
  NamedReads reads(ai, "filesafe");
  FileSortWithin(ai, ai.kw.SendToCreateAReply02, reads.Budget());
}

// The reply is the last snippet the search wrote.
void FileIndexSearch(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  kw.SearchRequest = 1;
  kw.SearchInfoFile = kw.KeywordCell;
  kw.SearchQuiet = 0;
  kw.FixWeardFault = en.ToPrint;
  SearchTextFile(ai, "FileIndexSearch");
  if (!kw.LastSearchSnippet.empty()) en.ToPrint = kw.LastSearchSnippet;
}

// False, said, when the file is larger than `bound` bytes: a tool that reads
// a named file whole, line by line, reads none past the bound of a use.
bool WithinBound(Mind& ai, const std::string& path, const std::string& what, std::uint64_t bound) {
  std::int64_t size = 0;
  const int fd = common::OpenRegularFile(path, &size);
  if (fd < 0) return true;
  ::close(fd);
  if (static_cast<std::uint64_t>(size) <= bound) return true;
  SayStoppedAtBound(ai, what, NumText(static_cast<long long>(bound)) + " bytes read");
  return false;
}

void FileCopyAddBlock(Mind& ai) {
  const Keywords& kw = ai.kw;
  const std::string source = CompletePath(ai, kw.SendToCreateAReply02);
  const std::string target = CompletePath(ai, kw.KeywordF10);
  if (!WithinBound(ai, source, "filecopyadd", kw.NamedReadBytes)) return;
  if (::FileCopyAdd(source.c_str(), target.c_str(), kw.KeywordF7.c_str(), kw.KeywordF8.c_str(),
                    Buffer(ai).Translation1 == 1 ? 1 : 0) != 0)
    Scrole(ai, "KEY: FCA:   copy ERROR");
}

// The shuffle reads its list twice: a list larger than the bound of a use,
// or than its slots take (lines past them are dropped), is not shuffled.
void FileShuffle(Mind& ai) {
  const Keywords& kw = ai.kw;
  const std::string list = CompletePath(ai, kw.SendToCreateAReply02);
  if (!WithinBound(ai, list, "fileshuffle", std::min(kw.NamedReadBytes, kShuffleListMax))) return;
  const std::string report = ::FileShuffler(list.c_str(), kw.KeywordF7.c_str(), kw.KeywordF10.c_str());
  Scrole(ai, "K:          " + report);
}

// The time of day ToPrint minutes from now, "HH MM".
void MinutesAdd(Mind& ai) {
  Engine& en = ai.engine;
  const std::int32_t minutes = Number(en.ToPrint);
  const std::string now = plat::TimeText(ai.os.clock.Now());
  ai.log.LogEventText = now;
  std::string line;
  if (minutes > 0) {
    en.MiscVar = ::MinAddToTime(minutes, now.c_str());
    en.ToPrint = en.MiscVar;
    line = "K:          MinutesAdd new time: " + en.MiscVar;
  } else {
    line = "K:          MinutesAdd ToPrint needs to be higher than 0";
  }
  ai.log.LogEventText.clear();
  Scrole(ai, line);
}

// The best-connected line of the files an index file lists, for the words of
// the reply so far.
void FileConnections(Mind& ai) {
  Engine& en = ai.engine;
  const std::string indexArgument = ai.kw.SendToCreateAReply02;
  DisectReply(ai);
  ConnectionsSetUp(ai);
  const CellRecord& setUp = Buffer(ai);
  const std::string index = indexArgument.empty() ? setUp.Translation9.Str() : indexArgument;
  const std::int32_t mode = setUp.Translation1;
  en.ToPrint = ConnectionsFiles(ai, index, mode);
  if (en.ToPrint.empty()) {
    Scrole(ai, "KEY: CON:   no output");
  } else if (en.ToPrint.size() < 228) {
    Scrole(ai, "CON: RQ:" + NumText(en.ReplyQuality) + "  CON count:" + NumText(ai.gen.ConnectionCount) + ", " +
                   en.ToPrint);
  }
}

void ReverseBlock(Mind& ai) {
  Engine& en = ai.engine;
  en.ToPrint = ::Reverse(en.ToPrint.c_str(), Buffer(ai).Translation1);
}

// Enciphers the reply with the key of field 7. The cipher must give the plain
// text back with the same key; one that does not (a zero byte in it cuts it)
// is no reply at all.
void Encript(Mind& ai) {
  Engine& en = ai.engine;
  const std::string& key = ai.kw.KeywordF7;
  Trace(ai, "keywords...rc4...ToPrint b4: " + en.ToPrint);
  const std::string plain = en.ToPrint;
  bool ok = false;
  for (int attempt = 1; attempt <= kEncriptTries && !ok; ++attempt) {
    en.ToPrint = ::RC4(plain.c_str(), key.c_str());
    ok = std::string(::RC4(en.ToPrint.c_str(), key.c_str())) == plain;
  }
  if (ok) {
    Scrole(ai, "K:   ENC:   Encript OK");
  } else {
    en.ToPrint.clear();
    Scrole(ai, "K:   ENC:   Encript error count:" + NumText(kEncriptTries + 1));
  }
  Trace(ai, "keywords...rc4...ToPrint after: " + en.ToPrint);
}

// How much of a copied file is read and written at a time: the time of the
// use is looked at between pieces.
constexpr size_t kCopyPiece = 256 * 1024;

enum class Copied { kWhole, kNoSource, kNotMade };

// Copies `source` to `target` within the budget of the use. The copy takes
// the target's name only whole (when `keep`, only while no file has it);
// stopped at a bound, or failed, it leaves the target as it was.
Copied CopyWithin(Mind& ai, const std::string& source, const std::string& target, bool keep,
                  common::ReadBudget& budget) {
  common::FileRefusal why = common::FileRefusal::kNone;
  std::int64_t size = 0;
  const int fd = common::OpenRegularFile(source, O_RDONLY, why, &size);
  if (fd < 0) {
    if (why != common::FileRefusal::kCannotOpen) Scrole(ai, "FILE:       " + common::RefusalLine(source, why));
    return Copied::kNoSource;
  }
  std::uint64_t left = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
  plat::FileReplacer out(ai.os.files);
  bool ok = budget.Fits(left) && out.Begin(target);
  std::string piece(kCopyPiece, '\0');
  while (ok && left > 0) {
    const std::uint64_t want = budget.Allow(std::min<std::uint64_t>(piece.size(), left));
    ssize_t n = 0;
    do {
      n = want == 0 ? -1 : ::read(fd, piece.data(), static_cast<size_t>(want));
    } while (n < 0 && errno == EINTR);
    // A file cut short since the open is copied as far as it now goes.
    if (n == 0) break;
    ok = n > 0 && out.Write(std::string_view(piece.data(), static_cast<size_t>(n)));
    if (n > 0) {
      budget.Count(static_cast<std::uint64_t>(n));
      left -= static_cast<std::uint64_t>(n);
    }
  }
  ::close(fd);
  ok = ok && budget.Check() && (keep ? out.CommitNew() : out.Commit());
  return ok ? Copied::kWhole : Copied::kNotMade;
}

// Copies field 9 to field 10 within the bounds of one use; with field 1 at 1
// (or below 0) an existing copy is kept. A copy not made whole, stopped at a
// bound or by a failed write, leaves field 10's file as it was, and says so.
void FileCopy(Mind& ai) {
  const Keywords& kw = ai.kw;
  const std::int32_t mode = Buffer(ai).Translation1;
  const std::string source = CompletePath(ai, kw.SendToCreateAReply02);
  const std::string target = CompletePath(ai, kw.KeywordF10);
  const bool keep = mode < 2 && mode != 0;
  if ((keep && common::FileExists(target)) || source == target) return;
  NamedReads reads(ai, "filecopy");
  if (CopyWithin(ai, source, target, keep, reads.Budget()) != Copied::kNotMade) return;
  reads.Say();
  Scrole(ai, "KEY:        filecopy made no copy, the file is as it was: " + target);
}

void Rand(Mind& ai) { ShowMessage(ai, NumText(ai.os.random.Between(1, 9)), "Rand"); }

// Cells field 7 to field 10 as tagged text: into field 9 anew, or behind what
// the tagged-text file "NewBrainData.txt" holds.
void BulkWrite(Mind& ai) {
  const Keywords& kw = ai.kw;
  const std::int32_t first = Number(kw.KeywordF7);
  const std::int32_t last = Number(kw.KeywordF10);
  if (first <= 1 || last > ai.bd.BDLastEntry) return;
  const std::string& named = kw.SendToCreateAReply02;
  const std::string path = CompletePath(ai, named.empty() ? "data\\NewBrainData.txt" : named);
  std::string text;
  {
    plat::Hold hold(ai.BDHold);
    for (std::int32_t n = first; n <= last; ++n) {
      ReadCellOrEmpty(ai, n);
      text += TaggedTextBlock(n, Buffer(ai));
    }
  }
  if (WriteToFile(ai, path, text, !common::Contains(named, "NewBrainData.txt"))) {
    Scrole(ai, "KEY:        writing cell data to file: " + path);
  } else {
    ScroleWhenShort(ai, "KEY:        problem writing file: " + path, path.size(), 210);
  }
}

void FileReadLine(Mind& ai) {
  ai.engine.FileToInputName = CompletePath(ai, ai.kw.SendToCreateAReply02);
  ReadFileLine(ai);
}

// Sets up the file feed that the idle passes of the main timer run.
void FileRead(Mind& ai) {
  const Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  std::string& swop = ai.cells.SwopVar;
  const std::int32_t start = Number(kw.KeywordF7);
  en.FileToInputLine = start == 0 ? 1 : start;
  en.FileToInputFactor = Number(kw.KeywordF8);
  en.FileToInputName = CompletePath(ai, kw.SendToCreateAReply02);
  en.FileToInputSay = static_cast<std::uint8_t>(Buffer(ai).Translation1);
  en.FileToInputNext = en.FileToInputName;
  if (swop == kCheckWords) swop.clear();
  if (common::Lower(kw.KeywordF11) == kCheckWords) swop = kCheckWords;
  en.FileToInputEndCell = Number(kw.KeywordF10);
}

// Writes one line with the reply (the last one said when it is empty)
// between field 8 and field 10.
void FileWriteOutput(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  if (!kw.SendToCreateAReply02.empty()) {
    kw.SendToCreateAReply02 = CompletePath(ai, kw.SendToCreateAReply02);
    const std::string reply = en.ToPrint.empty() ? en.LastNonEmptyOutput : en.ToPrint;
    const std::string line = kw.KeywordF8 + reply + kw.KeywordF10 + "\r\n";
    if (!WriteToFile(ai, kw.SendToCreateAReply02, line, Buffer(ai).Translation1 == 1))
      ScroleWhenShort(ai, "KEY:        problem creating file: " + kw.SendToCreateAReply02,
                      kw.SendToCreateAReply02.size(), 219);
    ai.os.ui.PumpMessages();
  }
  kw.CreateAReply.clear();
}

// The line of file field 9 that holds field 7 (either case): the first with
// field 1 at 0, else the last.
void FileSearchF7(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  ReadCell(ai, kw.KeywordCell);
  const bool first = Buffer(ai).Translation1 == 0;
  const std::string wanted = common::Lower(kw.KeywordF7);
  NamedReads reads(ai, "filesearchf7");
  LineReader file(kLongLine, reads.Budget());
  if (file.Open(CompletePath(ai, kw.SendToCreateAReply02))) {
    std::string line;
    while (file.ReadLine(line)) {
      if (!common::Contains(common::Lower(line), wanted)) continue;
      en.ToPrint = common::Cut(line, common::kTextMax);
      if (first) break;
    }
  } else {
    const std::string line = "FS:         problem reading file: " + kw.SendToCreateAReply02;
    ScroleWhenShort(ai, line, line.size());
  }
  reads.Say();
  const std::string line = "KEY:        STFile return: " + en.ToPrint;
  ScroleWhenShort(ai, line, line.size());
  kw.CreateAReply.clear();
}

// Arithmetic on SwopVar (a) and the reply (b) by field 1.
void Sum(Mind& ai) {
  Engine& en = ai.engine;
  std::string& swop = ai.cells.SwopVar;
  const long long a = Number(swop);
  const long long b = Number(en.ToPrint);
  long long r = 0;
  switch (Buffer(ai).Translation1) {
    case 1: r = a + b; break;
    case 2: r = a - b; break;
    case 3: r = a * b; break;
    case 4: r = a > 0 && b > 0 ? a / b : 0; break;
    case 7: r = a > b ? 1 : 0; break;
    case 8: r = a == b ? 1 : 0; break;
    case 9: r = a & b; break;
    case 10: r = a | b; break;
    case 11: en.ToPrint = ::ConvertToBinary09(static_cast<std::int32_t>(a)); return;
    case 12: r = ::Convert9bitBase2ToB10(swop.c_str()); break;
    default: break;
  }
  swop.clear();
  en.ToPrint = NumText(r);
}

// The failure of a write for the input's one write: counted and kept as the
// daily log's error text.
void WriteFailed(Mind& ai, const std::string& name) {
  ++ai.shell.ProcessCounters[kWriteFail];
  const std::string error = "Problem writing file: " + name + " error...SubCreateAReply...";
  ai.log.LogText[kErrorText] = common::Cut(error, common::kTextMax);
  Trace(ai, error);
}

// "filewriteinput" (the input and field 10) and "filewrite" (field 8): one
// line behind what the file holds, at most one write per input.
void FileWrite(Mind& ai, bool input) {
  const Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  if (kw.OneWriteFlag != 0) return;
  ai.kw.OneWriteFlag = 1;
  const std::string line = input ? en.AiInput + " " + kw.KeywordF10 : kw.KeywordF8;
  const bool anew = input && Buffer(ai).Translation1 == 1;
  if (WriteToFile(ai, CompletePath(ai, kw.SendToCreateAReply02), line + "\r\n", anew)) {
    ++ai.shell.ProcessCounters[kWriteOK];
  } else {
    WriteFailed(ai, kw.SendToCreateAReply02);
  }
  if (!input) en.ReplyQuality = ai.shell.RQSlider[kKeywordSlider];
}

// Field 7 when file field 9 can be read, field 8 when not: the reply in mode
// 1, else queued as input.
void FileExist(Mind& ai) {
  const Keywords& kw = ai.kw;
  const int fd = common::OpenRegularFile(CompletePath(ai, kw.SendToCreateAReply02));
  const bool found = fd >= 0;
  if (found) ::close(fd);
  const std::string& text = found ? kw.KeywordF7 : kw.KeywordF8;
  if (Buffer(ai).Translation1 == 1) {
    ++ai.shell.ProcessCounters[found ? kExistSaid : kMissingSaid];
    ai.engine.ToPrint = text;
  } else {
    ++ai.shell.ProcessCounters[found ? kExistQueued : kMissingQueued];
    QueueInput(ai, text);
  }
  ai.engine.ReplyQuality = ai.shell.RQSlider[kKeywordSlider];
}

void FileSearch(Mind& ai) {
  Keywords& kw = ai.kw;
  Engine& en = ai.engine;
  const CellRecord& cell = ai.bd.NNExpandedFields;
  std::string word = kw.KeywordF10.empty() ? kw.KeywordWord : kw.KeywordF10;
  en.MiscVar = word;
  kw.FulLocation = kw.SendToCreateAReply02 == kTodaysLog ? DailyLogPath(ai) : kw.SendToCreateAReply02;
  if (cell.Translation1 == 1 && !en.ToPrint.empty()) {
    word = en.ToPrint;
    en.ToPrint = WordInFileSearch(ai, word, kw.KeywordF7);
  } else {
    WordInFileSearch(ai, word, kw.KeywordF7);
    en.ToPrint = word;
  }
  Scrole(ai);
  en.ReplyQuality = ai.shell.RQSlider[24];
  if (!ReadCell(ai, kw.KeywordCell)) return;
  if (ai.bd.NNExpandedFields.Translation4 == kQueueWordType) QueueInput(ai, word);
}

// The page the keyword cell's template gives; the reply of this input then
// writes no page of its own over it.
void CreateHtml(Mind& ai) {
  ai.engine.HtmlTemplateCell = -1;
  CreateHtmlNew(ai, ai.kw.KeywordCell);
}

// The known words of the big text, also written to "FSTFile.txt".
void FileSortTwoBlock(Mind& ai) {
  Engine& en = ai.engine;
  en.ToPrint = FileSortTwo(ai, Buffer(ai).Translation1, ai.kw.KeywordF11, "w");
  if (!en.ToPrint.empty()) en.ReplyQuality = ai.shell.RQSlider[kWordListSlider];
  ai.cells.SwopVar = en.ToPrint;
}

// Says the downloaded line that holds the search words of field 8.
void FileSearchTwo(Mind& ai) {
  Keywords& kw = ai.kw;
  kw.CreateAReply.clear();
  ai.engine.SearchWords = kw.KeywordF8;
  kw.DownloadCell = kw.KeywordCell;
  SecondPartFetcherStart(ai);
}

// The text pieces of file field 9; field 4 = 2 keeps the markup.
void FileSortFour(Mind& ai) {
  ExtractWordsFile(ai, ai.kw.SendToCreateAReply02, Buffer(ai).Translation4);
  if (!ai.engine.ToPrint.empty()) ai.engine.ReplyQuality = ai.shell.RQSlider[kKeywordSlider];
}

// Queues field 8 when the folder's count changed, field 10 otherwise.
void ScanForNew(Mind& ai) {
  Keywords& kw = ai.kw;
  kw.NewFileFound = 0;
  ScanForNewJpgFile(ai);
  std::string queued = kw.NewFileFound == 1 ? kw.KeywordF8 : kw.KeywordF10;
  QueueInput(ai, queued);
  if (!queued.empty()) queued += " ";
  const std::string line = "SNF:        " + queued + "SNFNumberOfFiles:" + NumText(kw.ScanFileCount) + " ";
  Scrole(ai, line);
  ai.log.LogText[4] = line;
  ai.engine.ReplyQuality = 2 * ai.shell.RQSlider[kKeywordSlider];
}

}  // namespace

bool FilesWord(Mind& ai, const std::string& word) {
  Keywords& kw = ai.kw;
  if (word == "fileindexsearch") FileIndexSearch(ai);
  if (word == "filegetsort") FileGetSort(ai);
  if (word == "filesafe") FileSafe(ai);
  if (word == "filessafe") ai.engine.ToPrint = ConnectionsFiles(ai, kw.SendToCreateAReply02, -1);
  if (word == "filecopyadd") FileCopyAddBlock(ai);
  if (word == "fileshuffle") FileShuffle(ai);
  if (word == "minutesadd") MinutesAdd(ai);
  if (word == "fileconnections") FileConnections(ai);
  if (word == "inputfilter") InputFilter(ai);
  if (word == "reverse") ReverseBlock(ai);
  if (word == "encript") Encript(ai);
  if (word == "scfromtext") SCFromText(ai, kw.SendToCreateAReply02);
  if (word == "filecopynewname") FileCopyNewName(ai);
  if (word == "filecopy") FileCopy(ai);
  if (word == "rand") Rand(ai);
  if (word == "bulkwrite") BulkWrite(ai);
  if (word == "filesort") SortWords(ai, kw.SendToCreateAReply02);
  if (word == "filereadline") FileReadLine(ai);
  if (word == "fileread") FileRead(ai);
  if (word == "checkwordsbv") ShowMessage(ai, "Disabled for now!", "Stop");
  if (word == "filesorttwo") FileSortTwoBlock(ai);
  if (word == "filesortthree") FileSortThree(ai, kw.SendToCreateAReply02);
  if (word == "createhtml") CreateHtml(ai);
  if (word == "filesortfour") FileSortFour(ai);
  if (word == "filewriteoutput") FileWriteOutput(ai);
  if (word == "findkeywords") FindKeywords(ai);
  if (word == "filesearchtwo") FileSearchTwo(ai);
  if (word == "filesearchf7") FileSearchF7(ai);
  if (word == "sum") Sum(ai);
  if (word == "fileindex" || word == "fileindexappend") MakeFileIndex(ai);
  if (word == "folderindex") FindDIRNames(ai);
  if (word == "filewriteinput") FileWrite(ai, true);
  if (word == "filewrite") FileWrite(ai, false);
  if (word == "fileexist") FileExist(ai);
  if (word == "filesearch") FileSearch(ai);
  if (word == "foldersearch") ListFolderFiles(ai);
  // "filescanfornew" goes on as "filescanfornewjpg", the next word.
  if (word == "filescanfornew") kw.CreateAReply = "filescanfornewjpg";
  if (word == "filescanfornewjpg") ScanForNew(ai);
  return false;
}

}  // namespace keywords
