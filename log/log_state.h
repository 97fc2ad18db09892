// State of the log: the scroll/log line writer, traces, messages and the
// daily event log.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

struct Mind;

// The log's calls into the shell, the layer above it. Every Mind sets them as
// it is made (mind/mind.cpp).
struct LogHooks {
  // Prints a text in a colour on the main window's surface.
  void (*PrintOnAiWin)(Mind& ai, int x, int y, const std::string& text, std::int32_t colour) = nullptr;
};

struct Log {
  LogHooks Hooks;

  // ---- Scroll/log line writer and pass counter --------------------------
  // The caller's line for Scrole; it still holds the last line afterwards.
  std::string ScroleLine;
  // The last line that Scrole handled: the repeat filter.
  std::string PreviousScroleLine;
  // The lines of the scroll box, places 0 to 39.
  std::array<std::string, 40> ScrollLines;
  // Short summary of the last reply line, for the small display.
  std::string StatusOutputLine;
  // Lines refused for length since start.
  int32_t OverloadCount = 0;
  // The pass counter.
  int32_t Pass = 0;
  // Set while a failed log write is being reported, so that the report of a
  // report is not made again (the two log writers would call each other).
  bool LogFailureReporting = false;
  // Set from a failed write to the daily log until a write works again: the
  // user is told of the failure once in between.
  bool LogOutage = false;

  // ---- The lines of one chain of cell activations ------------------------
  // While a chain runs, the thread that runs it: a scroll line or a message
  // it has already written or shown in the chain is counted, not repeated.
  // The texts are kept as their hashes (64 bits: two texts of a chain that
  // share one are not to be expected). Guarded by ScroleSection.
  bool ChainOpen = false;
  std::thread::id ChainThread;
  std::unordered_set<std::size_t> ChainSeen;
  std::int32_t ChainRepeats = 0;

  // Whether the chain that runs was started by a timer: its lines are the
  // loop's. Guarded by ScroleSection.
  bool ChainInLoop = false;
  // The loop of chains that timers start, while they keep coming: when it
  // began and when its last chain came (platform clock, ms), the lines it
  // wrote and how many it held back. Guarded by ScroleSection.
  bool LoopOpen = false;
  std::int64_t LoopBegan = 0;
  std::int64_t LoopLast = 0;
  std::unordered_set<std::size_t> LoopSeen;
  std::int32_t LoopRepeats = 0;

  // Scroll lines of worker threads, waiting for the GUI thread to write them
  // (kScroleMessage, or its next scroll line), and the main window that is
  // told of them (0: none). Guarded by ScroleSection.
  std::vector<std::string> PostedLines;
  int PostedLinesWindow = 0;  // a plat::WindowId

  // ---- Tracing ---------------------------------------------------------------
  // 0 off, 1 trace lines, 2 scroll lines only.
  int32_t DebugMode = 0;

  // ---- Status texts and messages ---------------------------------------------
  // A status text for the next periodic housekeeping block.
  std::string PendingNotice;
  // The message box that shows and those that wait for it, each with the
  // times it was raised again meanwhile; the messages that found the list
  // full, counted. Guarded by ScroleSection.
  struct BoxMessage {
    std::string title, message;
    std::int32_t again = 0;
  };
  bool BoxShown = false;
  BoxMessage ShownBox;
  std::deque<BoxMessage> WaitingBoxes;
  std::int32_t BoxesOverflow = 0;
  // The text that callers fill before ShowMessage.
  std::string MessageText;
  // The last message: ShowMessage's title and text, or a note of a routine
  // that reports only here. Kept until the next one.
  std::string LastMessage;
  // A note in LastMessage that no daily-log record has carried yet.
  bool LastMessageUnlogged = false;

  // ---- Daily event log -----------------------------------------------------
  // Entries 1 to 5 (0 unused): texts for the next event record.
  std::array<std::string, 6> LogText;
  // The event of the cycle.
  std::string LogEventText;
};
