// Routines of the shell: start-up, the main window, timers and the Settings window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "braindb/cell_record.h"
#include "shell/shell_state.h"

struct Mind;

// ---- Stats picture and the image window --------------------------------------------
// Draws the process counters as a bar graph over the image window's picture.
void ShowStats(Mind& ai);
// Reloads the image window's picture from "image\\cls.jpg" and draws it: mode
// above 0 on the DX screen, otherwise into the image window (full display only).
void ClearStatsPicture(Mind& ai, int32_t mode);
// Reads the client area of the window into WinX, WinY (0), WinWidth and
// WinHeight; false (and they keep what they hold) when there is no window.
bool ReadClientArea(Mind& ai, plat::WindowId w);

// ---- Alarms ----------------------------------------------------------------------
// Lists the alarm cells (keyword "alarm" or "alarmset") in the node links of
// cell 940, nine at most.
void AlarmScan(Mind& ai);
// Tests the listed alarms once per new minute of the clock.
void AlarmTick(Mind& ai);
// Activates the alarm cell when its time ("hh:mm" in field 7) came after the
// last tick's minute and not after now.
void AlarmCheck(Mind& ai, int32_t cell);

// ---- Process counters ----------------------------------------------------------
void CountersToCells(Mind& ai);
void CountersReport(Mind& ai);

// ---- Start-up and shutdown -------------------------------------------------------
// The whole run of the program: start-up, the message loop while Run is not 0,
// then the shutdown. args are the program's arguments after its own name.
// False when another program runs on the start folder: this one then ends
// at once, having touched no file.
bool AiMain(Mind& ai, const std::vector<std::string>& args);
// Start-up up to and including Run = 1; the main window's timer 1 is armed.
// It first takes the start folder (TakeStartFolder); when another program
// holds it, nothing else happens and the result is false.
bool StartUp(Mind& ai, const std::vector<std::string>& args);
// Takes the start folder for this program's life. When another program
// holds it: says so (a message box, or the debug output where there is no
// desktop), drops Run and returns false.
bool TakeStartFolder(Mind& ai);
// Handles window messages until Run is 0.
void MessageLoop(Mind& ai);
// Reads the computer name and the words "log" and "debug"; queues the
// arguments as the first input when neither word is among them.
void ReadCommandLine(Mind& ai, const std::vector<std::string>& args);
// Ends the message loop when Run has dropped to 0. Every handler that may
// drop Run calls it before it returns.
void CheckRun(Mind& ai);
// The one shutdown of the program, whatever dropped Run.
void ShutDown(Mind& ai);
// For its lifetime, TOOLBELT's message box (BDVariableSwop's) is shown
// through this Ai's desktop on the thread that made the loan, and waits for
// the user there; AiMain holds one for the whole run.
class ToolbeltBoxLoan {
 public:
  explicit ToolbeltBoxLoan(Mind& ai);
  ~ToolbeltBoxLoan();
  ToolbeltBoxLoan(const ToolbeltBoxLoan&) = delete;
  ToolbeltBoxLoan& operator=(const ToolbeltBoxLoan&) = delete;

 private:
  plat::Ui* ui_;
  plat::Ui* before_;
};

// ---- The main window's handler and its timers -----------------------------------
std::intptr_t AiWinHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
// Pauses the song, or resumes it where it stopped.
void Mp3PauseResume(Mind& ai);
// Closes the main window and opens it again (after a change of the display
// size) without ending the program; timer 1 starts again.
void RebuildAiWin(Mind& ai);
// Reads the main window's place and size into RectLeft, RectTop, WinWidth and
// WinHeight; without a main window they keep what they hold.
void ReadAiWinRect(Mind& ai);
// The local time of day as "hh:mm:ss".
std::string TimeOfDay(Mind& ai);
// Reads cell n and returns a copy of it; an empty cell when it can't be read.
CellRecord ReadCellCopy(Mind& ai, int32_t n);

// ---- Main window layout, fonts and colours --------------------------------------
void OpenAiWin(Mind& ai);
void LayoutAiWin(Mind& ai);
// Prints the full display's strip text and pass counter again as the last
// pass left them (after a resize or a settings save).
void RedrawStrip(Mind& ai);
void SetFontsColours(Mind& ai);
void AiWinColours(Mind& ai);
// The fonts and colours of the "Nural Network" window, from cell 816.
void NNWinFontsColours(Mind& ai);
// Draws a picture on the main window's surface at (x, y) in its own size.
void DrawOnAiWin(Mind& ai, const plat::Image& picture, int x, int y);

// ---- Routines of the tray, the status strip, the image window, the idle
// housekeeping and the settings window, as the start-up and the main window
// call them -----------------------------------------------------------------------
void SettingsWindow(Mind& ai);
void OpenSettings(Mind& ai);
void ToTray(Mind& ai);
// Adds the tray icon for the window; 0 when there is no icon picture.
int32_t TrayAdd(Mind& ai, plat::WindowId w, const std::string& tip, const std::string& iconFile);
void TrayDelete(Mind& ai, plat::WindowId w);
// Gives the main window's input box the keyboard focus, unless the window
// counts as hidden.
void FocusInputBox(Mind& ai);
// Prints a text on the main window's surface at (x, y) in its font and the colour.
void PrintOnAiWin(Mind& ai, int x, int y, const std::string& text, int32_t colour);
// Brings the main window back from the tray, or to the front.
void RestoreAiWin(Mind& ai);
// The tray menu at the cursor; the chosen item's command is carried out.
void TrayMenu(Mind& ai);
// The tray menu's items, top to bottom (id 0: a separator).
std::vector<plat::MenuItem> TrayMenuItems(Mind& ai);
// Shows the Brain editor when it is hidden, hides it when it is shown.
void ToggleBrainEditor(Mind& ai);
// The tray icon's mouse events and the tray menu's commands, as the main
// window's handler receives them.
void TrayIconEvent(Mind& ai, plat::Notify code);
void TrayMenuCommand(Mind& ai, int item);
void StatusStrip(Mind& ai);
void TooltipsWindow(Mind& ai);
// The tooltip step for a mouse move (fromClick false) or a right click at
// (x, y) in the main window.
void TooltipStep(Mind& ai, int x, int y, bool fromClick);
std::intptr_t TooltipsHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
void RedrawImageWindow(Mind& ai);
void PlaceImageWindow(Mind& ai);
void StuffOnTimer(Mind& ai);

// ---- Settings window, applying settings and the RQ sliders ---------------------
// (SettingsWindow builds SettingsDialog; OpenSettings shows the window.)
// Control ids: shell/settings_window_ids.h.
// Every event of the Settings window; the open event is the private message
// setwin::kOpenMessage that OpenSettings sends once the window is made.
std::intptr_t SettingsHandler(Mind& ai, plat::WindowId w, const plat::Event& e);
// The save of Update, OK and the close box: controls into the settings file
// and the settings globals, and the running program brought in line.
void ApplySettings(Mind& ai);
// The RQ sliders all at once: the defaults of cell 822, the values shown on
// the window, random values, the values of cell KeywordCell, and the values
// as an "rq:" text (returned to the keywords, else stored as a new cell).
void RQDefaults(Mind& ai);
void ShowRQWeights(Mind& ai);
void RandomRQ(Mind& ai);
void RQFromCell(Mind& ai);
std::string SaveRQToTF(Mind& ai, const std::string& caller);
// The 28 slider values as the Settings window's label 83 shows them.
std::string RQValuesLine(Mind& ai);
