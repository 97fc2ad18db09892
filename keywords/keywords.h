// Routines of the keyword commands and file tools.
#pragma once

#include <cstdint>
#include <string>

#include "keywords/keywords_state.h"

struct Mind;
struct CellRecord;

// ---- The text-file search (keywords/text_search.cpp) ----------------------------
// One search for FixWeardFault (ToPrint holds it too) with the set-up of
// SearchInfoFile, into the results file of cell 819; SearchQuiet 1 for a
// reply generator. The caller's name is for the log. It clears SearchRequest.
// A search asked for while one runs (from a handler of its message pump) is
// refused.
void SearchTextFile(Mind& ai, const std::string& caller);
// Searches the file FulLocation into the open SearchResultsFile. Returns 0.
std::int32_t STFile(Mind& ai);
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

// ---- Routines behind words of the keyword chain ---------------------------------
// Loads the script that the keyword cell names into FastScriptLines, holds
// the main timer and starts timer 4.
void LoadFastScript(Mind& ai);
// Runs the next line of the fast script (timer 4 of the main window).
void FastScript(Mind& ai);
// Not built yet: the alarm from the time words of the input into the keyword
// cell; today's reminders of a to-do file; the short-term memory into
// "DumpSTM.txt".
void AlarmSet(Mind& ai);
void ToDoReminder(Mind& ai);
void DumpSTM(Mind& ai);

// ---- Called by the conversation engine; not built yet, they do nothing ------------
// The "if8or9do10or11" answer to a pending question (keywords/if_answer.cpp).
void FetcherResult(Mind& ai);
// Uploads the file that cell 927 names (keywords/ftp_upload.cpp).
void FtpUpload(Mind& ai);
// The search download of the pattern stage from the fields of DownloadCell
// (keywords/downloads.cpp); it clears PatternSearchFlag.
void FetcherControl(Mind& ai);
// Not built yet: downloads DownloadURL into DownloadFileName and leaves the
// download's code in DownloadResult (keywords/downloads.cpp); for now it does
// nothing and leaves DownloadResult as it is.
void DownLoadFile(Mind& ai);
// Not built yet: the lower-case text pieces of a file or page, one a line,
// into the file's name + "x" (keywords/extract_words.cpp); for now it does
// nothing.
void ExtractWordsFile(Mind& ai, const std::string& file, std::int32_t mode);

// ---- Not built yet ----------------------------------------------------------------
// The words of the text that the big word list holds (keywords/check_words.cpp);
// for now the text as it is.
std::string CheckWordsBigVar(Mind& ai, const std::string& text);
// Not built yet (keywords/sort_words.cpp): FileSort re-wraps a file into
// lines of words; SortWords re-wraps a downloaded page, scores its lines
// with CONCountInText and puts the line of order MiscInt into ToPrint. For
// now they do nothing.
void FileSort(Mind& ai, const std::string& file);
void SortWords(Mind& ai, const std::string& file);
// Rebuilds the big word list from field 6 of the cells (not built yet: does
// nothing).
void BigVarTwoSetUp(Mind& ai);
