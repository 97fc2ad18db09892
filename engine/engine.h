// State and routines of the conversation engine.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Mind;

struct Engine {
  // Shared scratch text; holds a value across a call only where a routine
  // says it takes its argument there.
  std::string MiscVar;
  // The current input line; empty when no input is being handled.
  std::string AiInput;
  // The reply text and its reply quality.
  std::string ToPrint;
  int32_t ReplyQuality = 0;
  // Sentence code and sentence-type words of the last input.
  std::string InputSentenceCode;
  std::string STTypeWords;
  // Copies of ToPrint kept at fixed points, entries 1 to 21 (0 unused).
  std::array<std::string, 22> ToPrintTrace;
  // The large shared text buffer (the input box's text, the scroll box's text).
  std::string BigText;

  // ---- Read and set by the start-up and the main window --------------------
  // The cell whose template SayPrint writes a page from (831; -1 = no page).
  int32_t HtmlTemplateCell = 0;
  // The mood text of the status strip.
  std::string MoodLampText;
  // 1 = always give a reply.
  int32_t AlwaysAnswer = 0;
  // Entries of the short-term memory in use, 2 to 99.
  int32_t STMSize = 0;
};

// The intake of a main pass: takes a waiting line and runs the pipeline.
void Timer1Input(Mind& ai);
// Enter in the input box (or after an edit of the output box).
void EnterInput(Mind& ai);
// The short-term-memory reply stage; start-up runs it once.
void ScanDataStore(Mind& ai);
// Sets the process mode from field 1 of system cell 832.
void ResetProcessMode(Mind& ai);
