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
  // The number of files the text-file search has searched.
  std::int32_t FilesSearched = 0;
};

// Writes the index file named by the keyword cell (in the record buffer).
void MakeFileIndex(Mind& ai);
// Writes today's date into system cell 804.
void WriteDateCell(Mind& ai);
// Runs the next line of the fast script (timer 4 of the main window).
void FastScript(Mind& ai);
