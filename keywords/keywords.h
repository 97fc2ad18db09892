// Routines of the keyword commands and file tools.
#pragma once

#include <cstdint>
#include <string>

#include "keywords/keywords_state.h"

struct Mind;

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
// The text-file search for FixWeardFault (keywords/text_search.cpp); it
// clears SearchRequest.
void SearchTextFile(Mind& ai, const std::string& caller);
// The search download of the pattern stage from the fields of DownloadCell
// (keywords/downloads.cpp); it clears PatternSearchFlag.
void FetcherControl(Mind& ai);

// Runs the next line of the fast script (timer 4 of the main window).
void FastScript(Mind& ai);

// ---- Called by the tag interpreter; not built yet ---------------------------------
// Runs the keyword command of the cell in the record buffer (keywords/nne_keyword.cpp).
void NNEKeyword(Mind& ai);
// The words of the text that the big word list holds (keywords/check_words.cpp);
// for now the text as it is.
std::string CheckWordsBigVar(Mind& ai, const std::string& text);
// Rebuilds the big word list from field 6 of the cells (not built yet: does
// nothing).
void BigVarTwoSetUp(Mind& ai);
