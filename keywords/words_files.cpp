// The keyword words of files and text. Built so far: "fileindexsearch" (the
// text-file search with the keyword cell's set-up), "filesearch" (the
// word-in-file search), "createhtml" (a page from the keyword cell's
// template) and the folder and file indexes ("fileindex", "fileindexappend",
// "folderindex", "foldersearch", "filescanfornew", "filescanfornewjpg"). The
// blocks of the other words run nothing yet: not built yet. The chain still
// ends the run after its returning words.
#include "braindb/braindb.h"
#include "common/common.h"
#include "engine/engine.h"
#include "keywords/internal.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"

namespace keywords {
namespace {

// Field 9 "<log>" names today's daily log.
constexpr const char* kTodaysLog = "<log>";
// Field 4 of a "filesearch" cell: queue the word as input afterwards.
constexpr std::int32_t kQueueWordType = 68;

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

// Queues field 8 when the folder's count changed, field 10 otherwise.
void ScanForNew(Mind& ai) {
  Keywords& kw = ai.kw;
  kw.NewFileFound = 0;
  ScanForNewJpgFile(ai);
  std::string queued = kw.NewFileFound == 1 ? kw.KeywordF8 : kw.KeywordF10;
  QueueInput(ai, queued);
  if (!queued.empty()) queued += " ";
  const std::string line = "SNF:        " + queued + "SNFNumberOfFiles:" + common::NumText(kw.ScanFileCount) + " ";
  Scrole(ai, line);
  ai.log.LogText[4] = line;
  ai.engine.ReplyQuality = 2 * ai.shell.RQSlider[17];
}

}  // namespace

bool FilesWord(Mind& ai, const std::string& word) {
  if (word == "fileindexsearch") FileIndexSearch(ai);
  if (word == "filesearch") FileSearch(ai);
  if (word == "createhtml") CreateHtml(ai);
  if (word == "fileindex" || word == "fileindexappend") MakeFileIndex(ai);
  if (word == "folderindex") FindDIRNames(ai);
  if (word == "foldersearch") ListFolderFiles(ai);
  // "filescanfornew" goes on as "filescanfornewjpg", the next word.
  if (word == "filescanfornew") ai.kw.CreateAReply = "filescanfornewjpg";
  if (word == "filescanfornewjpg") ScanForNew(ai);
  return false;
}

}  // namespace keywords
