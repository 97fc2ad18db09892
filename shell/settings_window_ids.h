// Control ids of the Settings window. A control that shows a setting has the
// number of its settings record as its id (braindb/settings_format.h); these are
// the others, and the id ranges.
#pragma once

namespace setwin {

// The private message that tells the handler the window has just been made.
inline constexpr unsigned kOpenMessage = 0x0110;

// RQ weights.
inline constexpr int kRQDefaults = 201;   // "RQ Defaults"
inline constexpr int kSaveToBrain = 205;  // "Save to Brain"
inline constexpr int kRandomRQ = 206;     // "Random RQ"
inline constexpr int kRQValues = 83;      // the values line
inline constexpr int kSliderNames = 203;
inline constexpr int kSliderNumbers = 204;
// The RQ sliders: vertical scroll bars, slider s = id 100 + s, RQSlider[id - 90].
inline constexpr int kFirstSlider = 101;
inline constexpr int kLastSlider = 128;

// The audio player.
inline constexpr int kGoto = 304;
inline constexpr int kPrevious = 300;
inline constexpr int kStop = 301;
inline constexpr int kPause = 311;
inline constexpr int kPlay = 302;
inline constexpr int kNext = 303;
inline constexpr int kPositionBar = 312;  // horizontal scroll bar, 0 to the song's length in ms
inline constexpr int kTrackBox = 46;      // settings record 46

// The window's own buttons and labels.
inline constexpr int kUpdate = 400;
inline constexpr int kOK = 51;
inline constexpr int kHelp = 402;
inline constexpr int kVersionLabel = 403;
inline constexpr int kNoteLabel = 404;

}  // namespace setwin
