// Routines of the keyword commands and file tools.
#pragma once

#include <cstdint>
#include <string>

#include "keywords/keywords_state.h"

struct Mind;
struct CellRecord;
namespace common {
class ReadBudget;
}  // namespace common

// ---- The text-file search (keywords/text_search.cpp) ----------------------------
// One search for FixWeardFault (ToPrint holds it too) with the set-up of
// SearchInfoFile, into the results file of cell 819; SearchQuiet 1 for a
// reply generator. The caller's name is for the log. It clears SearchRequest.
// A search asked for while one runs (from a handler of its message pump) is
// refused. Each search is one use of named files with its own bounds, said
// when met; a caller that searches many times for one reply gives the bounds
// of its own use (`use`), shared by all its searches, and says them itself.
void SearchTextFile(Mind& ai, const std::string& caller, common::ReadBudget* use = nullptr);
// Searches the file FulLocation into the open SearchResultsFile. Returns 0.
std::int32_t STFile(Mind& ai, common::ReadBudget* use = nullptr);
// Writes the head of the results page and sets SearchHtmlPage.
void SearchPageHeader(Mind& ai);

// ---- The word-in-file search (keywords/word_search.cpp) --------------------------
// Counts the lines of FulLocation that hold `word` (exact case) into cell
// 1600 (its input code and field 7) and returns the first of them, joined by
// blanks and filtered by SentenceFilter, while they stay under 200
// characters. ScroleLine is left with the message for the caller to write.
std::string WordInFileSearch(Mind& ai, const std::string& word, const std::string& filter);
// The words of `text` that do not occur inside the text `filter`.
std::string SentenceFilter(Mind& ai, const std::string& text, const std::string& filter);

// ---- Answer pages (keywords/html_pages.cpp) ----------------------------------------
// Writes the page of field 10 from the template of field 9 of the cell (cell
// 831 when the number lies outside 2..ScanLastCell), with the reply in place
// of "<aioutput>", the reply of cell N for "<cell=N>" and the lines of a file
// for a line with "<file=path>". Replies go in HTML-escaped.
void CreateHtmlNew(Mind& ai, std::int32_t cell);

// ---- Folder and file indexes (keywords/file_index.cpp) ---------------------------
// They take field 9 (a folder pattern, "folder/*.*"), field 10 and field 11 (an
// extension filter) from the keyword arguments.
// Lists the sub-folders of field 9 breadth first into "data\DirNames.txt".
void FindDIRNames(Mind& ai);
// Writes the index file of field 10 ("fileindexappend" adds to it) with the
// files of those folders whose names end in a text of field 11; empty
// arguments take the defaults, which are stored in the keyword cell.
void MakeFileIndex(Mind& ai);
// Lists the folder of field 9 into "data\searchtemp.txt".
void ListFolderFiles(Mind& ai);
// Counts the entries of the folder of field 9 into ScanFileCount and sets
// NewFileFound when the count changed.
void ScanForNewJpgFile(Mind& ai);
// Writes today's date into system cell 804.
void WriteDateCell(Mind& ai);

// ---- The keyword interpreter's routes (Keywords itself: keywords/interpreter.h) ----
// The keyword arguments from the cell's fields 5 (lower-cased) to 11, and the
// keyword cell's number.
void FillKeywordArgs(Mind& ai, const CellRecord& cell, std::int32_t number);
// The keyword stage of the engine: runs the keyword of KeywordSourceCell and
// leaves its answer in ToPrint with its RQ in ReplyQuality.
void DoTFCellKeyword(Mind& ai);
// Adds the vibe value ("<v:" and a digit) of the cell in the record buffer
// to VibeValues.
void AddVibeValue(Mind& ai);
// Runs the keyword command of the activated cell (in the record buffer) for
// the keyword tags, keeping the text the activation had produced.
void NNEKeyword(Mind& ai);
// Writes how the last download went into cell 1503 once the worker of a
// "filedownloadthread" that did not wait has ended (keywords/words_network.cpp);
// the idle pass calls it.
void DownloadStatusAfterWorker(Mind& ai);

// ---- Routines behind words of the keyword chain ---------------------------------
// Loads the script that the keyword cell names into FastScriptLines, holds
// the main timer and starts timer 4.
void LoadFastScript(Mind& ai);
// Runs the next line of the fast script (timer 4 of the main window).
void FastScript(Mind& ai);
// The alarm from the clock time of the input into the keyword cell (field 7
// "HH:MM", field 12 the input, the tag program), then the alarm scan.
void AlarmSet(Mind& ai);
// The notes of the to-do file (keyword field 9) due every day or holding
// field 7, into "readout\ToDoTemp.txt"; field 8 as the reply.
void ToDoReminder(Mind& ai);
// The short-term memory into "DumpSTM.txt"; "dumpstm" (in CreateAReply) also
// empties it and the previous replies.
void DumpSTM(Mind& ai);
// "inputfilter": the input words from field 2 on (field 3 more) into ToPrint
// or SwopVar, by field 1 (the keyword cell in the buffer).
void InputFilter(Mind& ai);
// "filecopynewname": copies the file of field 9 to the next number of field 7
// (written back) with its extension, under field 11 or the start folder.
void FileCopyNewName(Mind& ai);

// ---- Called by the conversation engine ----------------------------------------------
// The "if8or9do10or11" answer to a pending question (keywords/if_answer.cpp):
// an input equal to one of the two answers gets the question cell's field 10
// or 11 as the reply. (Nothing to do with the fetcher program.)
void FetcherResult(Mind& ai);
// The answer page from a template cell (keywords/html_pages.cpp).
void CreateHtmlNew(Mind& ai, std::int32_t cell);
// Uploads the file that cell 927 names, or the keyword cell's for the keyword
// "ftp"; the status code goes into cell 1502 (keywords/ftp_upload.cpp).
std::int32_t FtpUpload(Mind& ai);

// ---- Downloads (keywords/downloads.cpp) ------------------------------------------
// Downloads DownloadURL into DownloadFileName (in the start folder unless
// absolute), with the log lines, DownloadResult and DownloadThreadBusy 0 at
// the end. Returns 0.
std::int32_t DownLoadFile(Mind& ai);
// DownLoadFile within PageLookUpLimitMs: a page the input waits for.
std::int32_t DownLoadPage(Mind& ai);
// The address a download goes to: one of the Ai's dictionary service
// ("http://dictionary.localhost/...") goes to 127.0.0.1 and the port the
// service runs on (starting it when it does not run); "" when the service
// can't run. Any other address is left as it is.
std::string ServedAddress(Mind& ai, const std::string& url);
// The same on the worker thread of the slot: the download counted and the
// names copied on the GUI thread, which goes on at once. "stopdownload"
// (TerminateDownloadThread) ends the transfer. False when it did not start.
bool StartDownloadWorker(Mind& ai);
// Swaps DownloadURL and DownloadFileName (through the keyword arguments of
// fields 9 and 10, which keep them) and downloads; error 7 when one is empty.
void DownloadRequest(Mind& ai);
// The search download of the pattern stage from the fields of DownloadCell
// and the words in TempToPrint; it clears PatternSearchFlag.
void FetcherControl(Mind& ai);
// Says the line of DownloadCell's extracted file that holds SearchWords.
std::int32_t SecondPartFetcherStart(Mind& ai);
void SecondPartFetcher(Mind& ai);
// Downloads keyword field 10 and sorts it into the file of field 9.
void FileGetSort(Mind& ai);

// ---- Word lists (keywords/word_lists.cpp, keywords/check_words.cpp) ---------------
// Paths without ":" are taken in the start folder; a routine's work file is
// its path with "x" added.
// Re-wraps the file into lines of about 180 to 200 characters, without full
// stops, commas and colons, lower-cased; the work file is copied over it.
std::int32_t FileSort(Mind& ai, const std::string& path);
// The same within the budget of a use of named files; false when the file
// was not rewritten: it can't be read or written, or the budget ended before
// its end (it is then kept as it was).
bool FileSortWithin(Mind& ai, const std::string& path, common::ReadBudget& budget);
// FileSort, then the lines filtered by the options of keyword field 11
// ("excludewords" with the list in field 7, "checkwords") and regrouped into
// lines of 80 to 140 characters in the work file; the line numbered MiscInt
// goes into ToPrint.
std::int32_t SortWords(Mind& ai, const std::string& path);
// The line without the words of the exclude list (its first 50 words).
std::string ExcludeWords(const std::string& line, const std::string& excludeList);
// The known words of the word zone that occur in BigVar, in the order of
// their first place there; written to "FSTFile.txt" (mode "w") or gathered
// (mode "a"). joinType 1: a word may begin a longer one, 2: end it, 3: be
// inside it, else whole words. filter: the word types to take ("2 3").
std::string FileSortTwo(Mind& ai, std::int32_t joinType, const std::string& filter, const std::string& mode);
// FileSortTwo over the first line of the file, then over groups of its
// following lines, with the join type and filter of the cell in the buffer.
std::int32_t FileSortThree(Mind& ai, const std::string& path);
// Builds the big word list from field 6 of the cells of the word zone.
void BigVarTwoSetUp(Mind& ai);
// The words of the text (at most 250 characters) that the big word list
// holds, lower-cased, each followed by a blank.
std::string CheckWordsBigVar(Mind& ai, const std::string& text);

// ---- Text extraction (keywords/extract_words.cpp) -------------------------------
// Cuts the file into lower-case pieces of plain text, one per line, into the
// path with "x" added, and collects the distinct pieces in BigVar. Mode 2
// keeps markup. The piece numbered by field 2 of the cell in the buffer goes
// into ToPrint (through the word check when its tag program holds
// "checkwords").
void ExtractWordsFile(Mind& ai, const std::string& path, std::int32_t mode);
// The piece without tags, script and braced blocks and without every
// character but letters, digits, blanks, full stops and commas; the piece
// itself is left empty.
std::string StripMarkup(Mind& ai, std::string& piece);
// Copies the lines of "VuV018i.txt" that hold "CreateAReply =" into
// "FKTemp.txt".
void FindKeywords(Mind& ai);
