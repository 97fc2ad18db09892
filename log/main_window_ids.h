// Control ids of the main window AiWin, full and small display, its timer
// ids, and the places of the small display's lamp row. They sit with the log,
// the lowest layer that writes into the window (the scroll box, the status
// bar and the lamps).
#pragma once

namespace aiwin {

// Both displays.
inline constexpr int kOutputBox = 1;  // multi-line edit
inline constexpr int kInputBox = 2;   // multi-line edit, Enter notifies the handler
inline constexpr int kButtonB = 3;    // "B"
inline constexpr int kButtonS = 4;    // "S"
inline constexpr int kButtonOK = 5;   // "OK"
// Full display only.
inline constexpr int kStatusBar = 10;  // initial text "Status..."
inline constexpr int kScrollBox = 16;  // rich edit, initial text "output box"
// Small display only.
inline constexpr int kButtonX = 6;         // "X"
inline constexpr int kButtonMinimise = 8;  // "-"
inline constexpr int kPictureButton = 9;   // shows "image\img07.bmp"

// The window's own drawing surface (a picture control under all the others,
// covering the client area): the strip text, the pass counter, the lamps and
// the background picture are drawn on it.
inline constexpr int kCanvas = 100;

// The window's timers, one fixed use each; 9 is not used.
enum Timer : int {
  kMainTimer = 1,
  kSongTimer = 2,
  kTagAppendTimer = 3,
  kFastScriptTimer = 4,
  kTimerFive = 5,
  kClipboardTimer = 6,
  kDigitalInTimer = 7,
  kTalkFaceTimer = 8,
  kTimerTen = 10,
  kTimerEleven = 11,
};

// A lamp that a worker thread asks the window to draw: wParam its x, lParam
// its fill colour, the event's x its outline colour.
inline constexpr unsigned kLampMessage = 0x8101;
// The counters picture that a worker thread asks the window to draw again.
inline constexpr unsigned kStatsMessage = 0x8102;
// A MIDI message (wParam) handed from the MIDI thread to the main thread.
inline constexpr unsigned kMidiMessage = 0x8103;
// Scroll lines that worker threads left for the window to write.
inline constexpr unsigned kScroleMessage = 0x8104;
// The user changed the input box while it showed a queued line: looked at
// once the key that changed it is done.
inline constexpr unsigned kBoxEditedMessage = 0x8106;
// An Enter put off while a pass's cycle ran, which left the main timer
// stopped: served as soon as the loop turns.
inline constexpr unsigned kDeferredEnterMessage = 0x8107;
// Wakes the GUI thread from its wait for events: a worker has ended a
// transfer the GUI thread waits on. The handler does nothing with it.
inline constexpr unsigned kWakeMessage = 0x8105;

// The lamp row of the small display: 8 x 8 pixel lamps at y 2, x 90 to 230.
inline constexpr int kLampY = 2;
inline constexpr int kLampSize = 8;
inline constexpr int kLampFirstX = 90;
inline constexpr int kLampLastX = 230;
inline constexpr int kLampStep = 10;

}  // namespace aiwin
