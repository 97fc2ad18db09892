// State and routines of the keyword commands and file tools.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Mind;
struct CellRecord;

// The fast-script queue: lines 1 to 98 are loaded by the keyword
// "fastscript", Index is the line run last (0 before the first tick).
struct FastScriptQueue {
  std::int32_t Index = 0;
  std::array<std::string, 100> Lines;  // entries 0 to 99
};

struct Keywords {
  // The keyword arguments, filled from a keyword cell before the interpreter
  // runs: field 5 lower-cased (empty or "na": no keyword), fields 6 to 8.
  std::string CreateAReply;
  std::string KeywordWord;
  std::string KeywordF7;
  std::string KeywordF8;
  // The cell whose keyword runs, and copies of its fields 9, 10 and 11.
  std::int32_t KeywordCell = 0;
  std::string SendToCreateAReply02;
  std::string KeywordF10;
  std::string KeywordF11;

  // ---- Read and reset by the conversation engine -----------------------------
  // Option shown in the put-in log line.
  std::uint8_t ClearPutInInput = 0;
  // 1 = the RAS generator is skipped for the rest of this input.
  std::uint8_t RASHold = 0;
  // 1 = the Parameters generator asks the text-file search for a plain list.
  std::int32_t SearchPlainMode = 0;
  // 1 once "filewrite" or "filewriteinput" has written in this input.
  std::uint8_t OneWriteFlag = 0;

  // ---- Set by the pattern stage before it asks for a search ------------------
  // The text-file search: 1 = a search is requested (the search clears it),
  // the set-up cell (0 = the default index), the search text, 1 = quiet.
  std::uint8_t SearchRequest = 0;
  std::int32_t SearchInfoFile = 0;
  std::string FixWeardFault;
  std::uint8_t SearchQuiet = 0;
  // The search download: the cell whose fields give the address parts, and
  // 1 while the words in TempToPrint are the pattern stage's search words.
  std::int32_t DownloadCell = 0;
  std::uint8_t PatternSearchFlag = 0;
  // The number of files the text-file search has searched.
  std::int32_t FilesSearched = 0;

  // ---- Flags of the idle housekeeping -----------------------------------------------
  // Not 0 while a search download is pending (the search download sets 2).
  std::uint8_t DownloadState = 0;
  // 1 = every idle pass activates cell 1505 ("nneontimeron" / "nneontimeroff"),
  // every periodic block cell 1507 ("nneonloopon" / "nneonloopoff").
  std::uint8_t NNEOnTimer = 0;
  std::uint8_t NNEOnTimerLoop = 0;

  // ---- Fast scripts ----------------------------------------------------------------
  FastScriptQueue FastScriptLines;
  // The tick of timer 4 while a script runs, in ms (below 1: 500).
  std::int32_t FastScriptInterval = 0;
};

// Writes the index file named by the keyword cell (in the record buffer).
void MakeFileIndex(Mind& ai);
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
// The answer page from a template cell (keywords/html_pages.cpp).
void CreateHtmlNew(Mind& ai, std::int32_t cell);
// Uploads the file that cell 927 names (keywords/ftp_upload.cpp).
void FtpUpload(Mind& ai);
// The text-file search for FixWeardFault (keywords/text_search.cpp); it
// clears SearchRequest.
void SearchTextFile(Mind& ai, const std::string& caller);
// The search download of the pattern stage from the fields of DownloadCell
// (keywords/downloads.cpp); it clears PatternSearchFlag.
void FetcherControl(Mind& ai);

// ---- Not built yet ----------------------------------------------------------------
// The words of the text that the big word list holds (keywords/check_words.cpp);
// for now the text as it is.
std::string CheckWordsBigVar(Mind& ai, const std::string& text);
// Rebuilds the big word list from field 6 of the cells (not built yet: does
// nothing).
void BigVarTwoSetUp(Mind& ai);
