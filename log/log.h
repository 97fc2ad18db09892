// Routines of the log: the scroll/log line writer, traces, the status line, messages
// to the user and the daily event log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/regular_file.h"
#include "platform/platform.h"

struct Mind;

// ---- Scroll/log line writer and pass counter ----------------------------------
// Shows, traces and logs the line in ai.log.ScroleLine.
void Scrole(Mind& ai);
// Fills ScroleLine and calls Scrole as one step of the shared critical section;
// the form for worker threads.
void Scrole(Mind& ai, std::string_view line);
// Scrole for a worker thread: the line waits for the GUI thread, which writes
// it when the main window takes kScroleMessage, or before its own next line;
// the worker touches nothing the GUI thread owns. On the GUI thread the line
// is written at once.
void ScroleFromWorker(Mind& ai, const std::string& line);
// Writes the lines that workers left; the GUI thread's part of the above.
void ScrolePostedLines(Mind& ai);
// The main window whose handler takes kScroleMessage (0: none); set by the
// GUI thread as it makes and drops the window.
void WorkerLinesGoTo(Mind& ai, plat::WindowId window);
void PassCount(Mind& ai);
// The lines of a chain of cell activations, on the calling thread: from the
// opening to the closing, a scroll line or a message already written in the
// chain is counted instead of repeated, and the closing writes one line with
// the count.
//
// Chains that timers start (`inLoop`) share one set of lines: a loop of such
// chains writes a line once, and the count of its repeats when the loop is
// over (no such chain for a while, or a minute gone) or ended.
void OpenChainLines(Mind& ai, bool inLoop = false);
void CloseChainLines(Mind& ai);
// Ends the loop of timer-started chains now: the count of its repeated lines
// is written.
void CloseLoopLines(Mind& ai);
// True, and counted, when the text was already written or shown in the
// chain that the calling thread runs (or in its loop); else it is noted as
// written.
bool RepeatedInChain(Mind& ai, const std::string& text);
// The same, only inside a loop of timer-started chains: false elsewhere.
bool RepeatedInLoop(Mind& ai, const std::string& text);
// Reads a file named by a cell, a tag, a keyword or a peer through the
// bounded opener (common/regular_file.h). A file that exists but is refused
// (no regular file, larger than the cap) is said in the scroll box with the
// refusal line; the caller then takes its own failure path.
bool ReadNamedFile(Mind& ai, const std::string& path, std::string& bytes, std::uint64_t cap = common::kNamedFileCap);
bool ReadNamedFileLines(Mind& ai, const std::string& path, std::vector<std::string>& lines);
// Prints the pass counter on the full display's strip, without counting.
void PrintPassCounter(Mind& ai);
void BusyColour(Mind& ai);
void LampsGrey(Mind& ai);
// Draws one lamp of the small display's lamp row (x 90 to 230) with its fill
// colour (and an outline colour, black by default).
void DrawLamp(Mind& ai, int x, plat::Rgb fill, plat::Rgb outline = plat::MakeRgb(0, 0, 0));
// Sends "[Ai " + AiName + "] " + text to the debug output when DebugMode is 1.
void Trace(Mind& ai, std::string_view text);
// A text as a log, a trace or a screen shows it: the own and the peer's pass
// hidden (log/line_text.h); Shown also makes it one plain line.
std::string WithoutPasses(const Mind& ai, std::string_view text);
std::string Shown(const Mind& ai, std::string_view text);
// The same trace under the name the engine uses.
inline void DebugTrace(Mind& ai, std::string_view text) { Trace(ai, text); }
// A colour value (red + 256 green + 65536 blue) as the platform's colour.
plat::Rgb ColourRgb(int32_t colour);
// A colour text: the numbers after the first ":" as red, green and blue,
// each kept to 0..255 ("rgb:0,255,0"); a text without ":" is black.
int32_t ParseColour(const std::string& text);
// Draws the picture stretched to width x height at (x, y) on the picture
// control of the window; nothing when the control is not there.
void DrawPictureStretched(Mind& ai, plat::WindowId w, int id, const plat::Image& picture, int x, int y,
                          int width, int height);
// True when the window and its control exist: steps that draw or set texts on
// a window that is not (yet) open do nothing.
bool ControlReady(Mind& ai, plat::WindowId w, int id);

// ---- Status line, input queue and messages --------------------------------
void StatusText(Mind& ai, const std::string& text);
void QueueInput(Mind& ai, const std::string& text);
// With "Messagebox" on the message shows in a box that keeps no one waiting,
// one box at a time: the messages raised while one shows wait for it in a
// short list (a message raised again is counted, not listed again), and
// those that find the list full go only to the log, counted.
void ShowMessage(Mind& ai, const std::string& message, const std::string& title);
// The note of a routine that reports only through LastMessage: kept there and
// written as the "error: " line of the next daily-log record.
void NoteLastMessage(Mind& ai, const std::string& text);
// Writes the count of the messages that found the box list full, when there
// are some: the end of a chain or of a box.
void WriteBoxOverflow(Mind& ai);
// Runs `wait` (a wait for the user, a device or another thread) with the
// database hold and the log section that the calling thread holds let go, and
// takes them again afterwards: the holder reads again what it needs.
void WithLocksLetGo(Mind& ai, const std::function<void()>& wait);
// One step of such a wait: on the GUI thread it waits up to maxMs for the
// next window event and runs what has come; on another thread it sleeps
// maxMs on the platform clock.
void WaitForEvents(Mind& ai, int maxMs);
// A box that waits for the user's answer, asked with the locks let go.
plat::Answer AskUser(Mind& ai, const std::string& text, const std::string& title, plat::Buttons buttons,
                     plat::BoxIcon icon = plat::BoxIcon::None);

// ---- Daily event log ---------------------------------------------------------
void LogToFile(Mind& ai);
// Notes how a write to the daily log went; true for a failure after a write
// that worked (or the first write), the one failure the user is told of.
bool FirstLogFailure(Mind& ai, bool written);
// "logs/" + the date as dd-MM-yyyy + ".txt" in the start folder.
std::string DailyLogPath(Mind& ai);
