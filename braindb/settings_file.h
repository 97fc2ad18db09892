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
