// What the keyword interpreter shares with the blocks of its words.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "common/common.h"

struct Mind;

namespace keywords {

// The family a command word belongs to: each family's blocks live in a file
// of their own. The four option steps stand between the words of the chain.
enum class Family {
  kFiles,         // files and text (keywords/words_files.cpp)
  kConversation,  // input, output, display, timers and settings (words_conversation.cpp)
  kCells,         // cells, the Brain Database and the neural engine (words_cells.cpp)
  kDevices,       // devices, media and images (words_devices.cpp)
  kNetwork,       // network, windows, downloads and programs (words_network.cpp)
  kTagStep,       // field 11 with tags runs through PRTags
  kPut8Step,      // field 11 "put8ininput" queues field 8
  kPut7Step,      // field 11 "put7ininput" queues field 7
  kClearPutStep,  // "clearputininput" as word or as field 11
};

// The blocks of each family. Each runs the block of `word` (a word of its
// family) and returns true when its block ends the run there beyond what the
// chain says of the word (a word whose end depends on its arguments).
bool FilesWord(Mind& ai, const std::string& word);
bool ConversationWord(Mind& ai, const std::string& word);
bool CellsWord(Mind& ai, const std::string& word);
bool DevicesWord(Mind& ai, const std::string& word);
bool NetworkWord(Mind& ai, const std::string& word);

// The words that arm timers 5, 10 and 11 (keywords/words_timers.cpp).
void DelayedInput(Mind& ai);
void DelayedActivationF7(Mind& ai);
void DelayedActivationF8(Mind& ai);

// A numeric argument: its number to the nearest whole number, 0 for no number.
inline std::int32_t Number(const std::string& text) { return common::RoundToInt32(common::TextToNumber(text)); }

// The word zone of the word lists: from record 1's node 2 link (the end of
// the typed word zones; 2000 while it lies below) to its last cell. Reads
// record 1 into the buffer; the caller holds BDHold.
struct WordZone {
  std::int32_t first = 0;
  std::int32_t last = -1;
};
WordZone TheWordZone(Mind& ai);

// Runs `transfer` (a download, an upload) on a thread of its own while the
// GUI thread serves the windows with the database and the log let go; a
// close request asks it to stop. `served`, when given, runs on the GUI
// thread after each round of serving. Off the GUI thread it runs at once,
// with `stop`.
void TransferServingWindows(Mind& ai, const std::function<void(std::stop_token)>& transfer,
                            std::stop_token stop = {}, const std::function<void()>& served = {});

// The longest line the word tools read whole (longer ones are cut).
inline constexpr size_t kLongLine = 1000000;

// A path of a cell or keyword argument: without ":" it is taken in the start
// folder.
std::string CompletePath(Mind& ai, const std::string& path);

// The log or error text of a block: kept for the daily log's next record
// (LogText entry 3 or 4) and written as a scroll line when it fits.
void BlockLogText(Mind& ai, int entry, const std::string& text);

}  // namespace keywords
