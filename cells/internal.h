// Helpers shared by the routines of cell activation and the neural engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Mind;
struct CellRecord;

namespace cells {

// Brain editor controls the neural engine writes.
inline constexpr int kEditorInputCode = 201;
inline constexpr int kEditorTrainingLabel = 203;
inline constexpr int kEditorTrainButton = 212;
inline constexpr int kEditorOutputCode = 217;
inline constexpr int kEditorTrainingBox = 221;
inline constexpr int kEditorScore = 225;
inline constexpr int kEditorGenerations = 226;
inline constexpr int kEditorStatus = 233;

// The one record buffer that cell reads fill and cell writes store.
CellRecord& Buffer(Mind& ai);
// True while trace lines are sent: callers skip building them otherwise.
bool Tracing(const Mind& ai);
// Sets the text of a Brain editor control; nothing while there is no editor.
void EditorText(Mind& ai, int id, const std::string& text);
// True while the Brain editor window exists.
bool EditorUp(Mind& ai);
// The score and generation texts of the last training in the Brain editor.
void ShowScoreTexts(Mind& ai);
// The text of a Brain editor control; empty while there is no editor.
std::string EditorTextOf(Mind& ai, int id);
// Lets the window messages already waiting run, once, without waiting; only
// the thread that owns the windows does so.
void LetMessagesRun(Mind& ai);

// The numeric value of character k (from 1) of a code: a digit is its value,
// any other or a missing character 0.
inline int DigitAt(std::string_view code, int k) {
  if (k < 1 || static_cast<size_t>(k) > code.size()) return 0;
  const char c = code[static_cast<size_t>(k) - 1];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// "weights\" + name below the start folder.
std::string WeightsPath(const Mind& ai, const std::string& name);
// A training file's path: a name that holds ":" (or starts with "/") is a
// full path, any other lies in the weights folder.
std::string TrainingFilePath(const Mind& ai, const std::string& name);
// True when the path names a file that can be opened for reading (a folder
// is no file).
bool CanReadFile(const std::string& path);
// The same for a cell's training file: false too while a sort's moves of the
// training files are pending (a file may then be another cell's).
bool CanReadTrainingFile(const Mind& ai, const std::string& path);

// Reads cell n into the record buffer. A cell that the header counts (n up to
// the last cell) but that lies past the end of the file is an empty cell, so
// that what is then written is that cell and not whatever the buffer held.
// False, with the buffer unchanged, when there is no such cell.
bool ReadCellOrBlank(Mind& ai, std::int32_t n);

// Stores the record buffer as cell n, as WriteCell does; a record that would
// be stored unchanged is not written again. False when it could not be stored.
bool StoreCell(Mind& ai, std::int32_t n);

// ---- Tags -------------------------------------------------------------------
// The leading number of a text, rounded, held to 32 bits; 0 when there is none.
std::int32_t WholeNumber(std::string_view text);
// The number a tag group holds from 1-based position `from` up to the
// character before its last (the ">"): its leading number, rounded, held to
// 32 bits; 0 when there is none.
std::int32_t GroupNumber(std::string_view group, size_t from);
// ToPrint := ToPrint + text, cut to the 255 characters a text holds.
void AppendToPrint(Mind& ai, std::string_view text);
// The cell number as a trace or log shows it: " 7".
std::string Num(std::int64_t n);

}  // namespace cells
