// State and routines of the keyword commands and file tools.
#pragma once

#include <cstdint>
#include <string>

struct Mind;

struct Keywords {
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
};

// Writes the index file named by the keyword cell (in the record buffer).
void MakeFileIndex(Mind& ai);
// Writes today's date into system cell 804.
void WriteDateCell(Mind& ai);

// ---- Called by the conversation engine; not built yet, they do nothing ------------
// The keyword stage: runs the keyword of KeywordSourceCell (keywords/keyword_stage.cpp).
void DoTFCellKeyword(Mind& ai);
// The "if8or9do10or11" answer to a pending question (keywords/if_answer.cpp).
void FetcherResult(Mind& ai);
// The answer page from a template cell (keywords/html_pages.cpp).
void CreateHtmlNew(Mind& ai, std::int32_t cell);
// Uploads the file that cell 927 names (keywords/ftp_upload.cpp).
void FtpUpload(Mind& ai);
// Runs the next line of the fast script (timer 4 of the main window).
void FastScript(Mind& ai);
