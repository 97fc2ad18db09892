// Routines of the settings file: one record per setting, read into the settings
// globals at start-up and written by the Settings window.
#pragma once

#include <cstdint>
#include <string_view>

struct Mind;

void LoadSettings(Mind& ai);
// The shared file variable: open (reading only, or reading and writing and
// created when missing, owner-only), read record n into DaRevidazoRecord,
// write DaRevidazoRecord as record n (false when it failed), close (false
// when what was written could not all be flushed).
bool SettingsFileOpen(Mind& ai, bool forWriting);
void SettingsGet(Mind& ai, int record);
bool SettingsPut(Mind& ai, int record);
bool SettingsFileClose(Mind& ai);
// Stores DaRevidazoRecord, read as record n, into the settings global of that
// record (the full value, its low 8 bits, its text or its text as a number).
void StoreSettingsRecord(Mind& ai, int record);
// A text read as a whole number, held within the 32-bit range.
int32_t TextToInt32(std::string_view text);

// The main timer's interval in ms. A pass at least once a minute keeps the
// queued input (a command line's "exitai" among it) moving.
inline constexpr int32_t kMainTimerMinMs = 500;
inline constexpr int32_t kMainTimerMaxMs = 60000;
inline constexpr int32_t kMainTimerDefaultMs = 3000;
// The interval of the timer text: a value below the least or above the
// most gives the default. With lowerBound false only the most is held.
int32_t MainTimerFromText(std::string_view text, bool lowerBound = true);
// The interval times a slowing factor, in 64 bits, held to the range (a
// factor of 0 or less leaves it as it is).
int32_t ScaledMainTimer(int32_t ms, int32_t factor);
