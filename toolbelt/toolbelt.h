// The function library TOOLBELT (libTOOLBELT.so): its 22 exported functions,
// for the programs that link against it.
//
// Texts go in as zero-terminated single-byte texts; the library reads at most
// 255 characters of each. A cell record is the 5108-byte Brain Database
// record. A text or record that an export returns belongs to the library and
// stays valid until the caller's next call of the same export: copy it at
// once, never release it. A null text counts as an empty one.
//
// The library serves one call at a time; its MIDI input runs on the system's
// MIDI thread.
#pragma once

#include <cstdint>

#define TOOLBELT_EXPORT __attribute__((visibility("default")))

extern "C" {

// Cell records.
TOOLBELT_EXPORT const unsigned char* AddCellToCell(unsigned char* record, std::int32_t cell,
                                                   const char* operation);
TOOLBELT_EXPORT const unsigned char* BDVariableSwop(const unsigned char* record);

// Code conversions.
TOOLBELT_EXPORT std::int32_t Convert9bitBase2ToB10(const char* code);
TOOLBELT_EXPORT std::int32_t ConvertBase2ToB10(const char* code);
TOOLBELT_EXPORT const char* ConvertToBinary(std::int32_t value);
TOOLBELT_EXPORT const char* ConvertToBinary09(std::int32_t value);
TOOLBELT_EXPORT const char* ConvertToBinary24(std::int32_t value);
TOOLBELT_EXPORT std::int32_t HexToDec(const char* text);

// Files.
TOOLBELT_EXPORT std::int32_t FileCopyAdd(const char* source, const char* target, const char* prefix,
                                         const char* suffix, std::int32_t append);
TOOLBELT_EXPORT const char* FileShuffler(const char* listFile, const char* prefix, const char* suffix);

// Texts, times and colours.
TOOLBELT_EXPORT const char* HtmlExtractor(const char* text, const char* tag);
TOOLBELT_EXPORT std::int32_t ICSFunction(std::int32_t colour, std::int32_t selector);
TOOLBELT_EXPORT const char* InputFiltreNew(const char* text);
TOOLBELT_EXPORT const char* MinAddToTime(std::int32_t minutes, const char* time);
TOOLBELT_EXPORT const char* Reverse(const char* text, std::int32_t flag);

// MIDI input.
TOOLBELT_EXPORT const char* MiDiInStopInput();
TOOLBELT_EXPORT std::int32_t MiDiInVars(const char* windowTitle, std::int32_t offset);
TOOLBELT_EXPORT const char* MidiInStartUp();

// MIDI output.
TOOLBELT_EXPORT std::int32_t MidiOpen();
TOOLBELT_EXPORT const char* NewNote(std::int32_t instrument, std::int32_t note, std::int32_t mode,
                                    std::int32_t velocity);

// RC4.
TOOLBELT_EXPORT const char* RC4(const char* text, const char* key);
TOOLBELT_EXPORT const char* RC4MixUp(const char* text, const char* key);

// Not an export: a host program may define this function to show the
// library's message box (BDVariableSwop) on its own desktop. The library
// finds it through the dynamic linker when the program has it; otherwise the
// box's caption and text go to standard error.
__attribute__((weak)) void ToolbeltHostMessageBox(const char* text, const char* caption);

}  // extern "C"
