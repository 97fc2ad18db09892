// State of the keyword commands and file tools.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "common/common.h"
#include "common/regular_file.h"
#include "common/word_set.h"
#include "platform/platform.h"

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
  // ---- The two-way question of "if8or9do10or11" (keywords/if_answer.cpp) ----------------
  // The cell that asked (0: no question pending) and the two answers it
  // waits for (its fields 8 and 9).
  std::int32_t IfQuestionCell = 0;
  std::string IfAnswer8;
  std::string IfAnswer9;

  // ---- Downloads (keywords/downloads.cpp) ---------------------------------------------
  // The address to fetch and the file to write; the search download puts
  // them in swapped and DownloadRequest swaps them back.
  std::string DownloadURL;
  std::string DownloadFileName;
  // 1 while a download runs, then the transfer's code (0 = success).
  std::atomic<std::int32_t> DownloadResult{0};
  // The longest a download, a page look-up or an FTP upload may take in all,
  // in milliseconds.
  std::int32_t DownloadLimitMs = 90000;
  // The longest the look-up of a page for the reply stages and the learning
  // may take: the input waits for it.
  std::int32_t PageLookUpLimitMs = 1500;
  // 1 while a waited-for worker download runs; the download sets it to 0.
  std::atomic<std::uint8_t> DownloadThreadBusy{0};
  // The bounds of one use of named files (keywords/line_reader.h): what a
  // keyword reads of them in bytes and in milliseconds of the platform clock
  // (a file of a real user, a book or a folder's index, is read whole well
  // within both, and the Ai answers typed input again at once after), the
  // listed files "filessafe" rewrites and the cells "scfromtext" adds.
  std::uint64_t NamedReadBytes = common::kNamedFileCap;
  std::int32_t NamedReadMs = 1000;
  // An import (updatebrain, importfromcsv) is all or nothing: one stopped at
  // its time bound has imported nothing, so a brain of some ten thousand
  // cells, which takes seconds to write, must fit. Its bytes keep the bound
  // above; the Ai answers typed input once the import is over.
  std::int32_t ImportReadMs = 60000;
  std::int32_t NamedFilesMax = 100;
  std::int32_t NamedCellsMax = 1000;
  // The number of files the text-file search has searched.
  std::int32_t FilesSearched = 0;

  // ---- Folder scans (keywords/file_index.cpp) ---------------------------------------
  // The entries the last ScanForNewJpgFile counted, and 1 when that count
  // changed (the keywords clear it before each scan).
  std::int32_t ScanFileCount = 0;
  std::uint8_t NewFileFound = 0;

  // ---- The text-file search (keywords/text_search.cpp) ----------------------------
  // Open mode of the results file, "w" or "a" ("w" when empty).
  std::string SearchResultsMode;
  // 1 while the results file is an HTML page (its head was written).
  std::uint8_t SearchHtmlPage = 0;
  // The open results file, and false once a write to it has failed.
  common::TextFile SearchResultsFile;
  bool SearchResultsWritten = true;
  // Cell 819 field 7 for the index loop; the index file in use (empty
  // outside a search); the file being searched.
  std::string SearchResultsName;
  std::string SendToSearchTextFile;
  std::string FulLocation;
  // The last snippet written to the results file.
  std::string LastSearchSnippet;
  // 1 while a search runs: a search or STFile asked for by a handler that
  // runs in its message pump is refused (the state above is shared).
  std::uint8_t SearchBusy = 0;
  // The line of the file being read (at most 999,990 characters).
  std::string BigVar;

  // ---- Flags of the idle housekeeping -----------------------------------------------
  // Not 0 while a search download is pending (the search download sets 2).
  std::uint8_t DownloadState = 0;
  // 1 while cell 1503 waits for the end of a "filedownloadthread" worker
  // that the word did not wait for (GUI thread only).
  std::uint8_t DownloadStatusPending = 0;
  // 1 = every idle pass activates cell 1505 ("nneontimeron" / "nneontimeroff"),
  // every periodic block cell 1507 ("nneonloopon" / "nneonloopoff").
  std::uint8_t NNEOnTimer = 0;
  std::uint8_t NNEOnTimerLoop = 0;


  // ---- Fast scripts ----------------------------------------------------------------
  FastScriptQueue FastScriptLines;
  // The tick of timer 4 while a script runs, in ms (below 1: 500).
  std::int32_t FastScriptInterval = 0;
  // The clock's ticks when the running script was loaded, and the longest a
  // script may hold the main cycle: ninety-eight lines at the default tick
  // take 49 s, and a tick of a script's own never holds the cycle for days.
  std::int64_t FastScriptStart = 0;
  std::int32_t NamedScriptMs = 120000;

  // ---- The big word list ------------------------------------------------------------
  // A blank, then each known word followed by one blank; at most 999,999
  // characters. The training-file clean-up borrows it for the list of files.
  std::string BigVarTwo;
  // The words of BigVarTwo as a set, made from a copy of its text: the word
  // check makes it anew when BigVarTwo no longer reads the same.
  common::WordSet BigVarTwoWords;

  // ---- Word lists and text extraction (keywords/word_lists.cpp, extract_words.cpp) ----
  // The markup depths of StripMarkup: tags, script blocks, braced blocks. They
  // carry over from piece to piece; ExtractWordsFile sets them to 0.
  std::int32_t MarkupTagDepth = 0;
  std::int32_t MarkupScriptDepth = 0;
  std::int32_t MarkupBraceDepth = 0;
  // The gathered line of FileSortTwo in mode "a" (at most 255 characters);
  // FileSortThree empties it at its start.
  std::string FileSortTwoLine;

  // ---- Devices, media and images (keywords/words_devices.cpp) -----------------------
  // The picture "imageload" loaded last (width 0: none); a new load drops it first.
  plat::Image CurrentImageHandle;
};
