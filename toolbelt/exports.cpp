// The exported functions and the library instance they share.
//
// The instance is the library's one piece of process state: the MIDI devices
// and handles, the window-message channel, the message box, the shuffle slots
// and the result blocks. It is made when the library is loaded into a process
// and destroyed when it is unloaded; every export works on it and on nothing
// else.
#include <cstdio>
#include <cstring>

#include "common/common.h"
#include "toolbelt/library.h"
#include "toolbelt/toolbelt.h"
#include "toolbelt/window_sender.h"

namespace toolbelt {
namespace {

// The host program's message box when it lends one, else standard error.
void ShowMessageBox(const std::string& text, const std::string& caption) {
  if (ToolbeltHostMessageBox) {
    ToolbeltHostMessageBox(text.c_str(), caption.c_str());
    return;
  }
  std::fprintf(stderr, "[TOOLBELT] %s: %s\n", caption.c_str(), text.c_str());
}

struct Instance {
  WindowSender channel;
  Library lib{plat::MakeSystemMidiOut(), plat::MakeSystemMidiIn(), channel, ShowMessageBox,
              common::ProgramFolder()};
};

Instance instance;

Library& Lib() { return instance.lib; }

// A text argument as the library works on it: at most 255 characters.
std::string Arg(const char* text) {
  if (!text) return {};
  return std::string(text, strnlen(text, common::kTextMax));
}

// Puts a result into its block; valid until the next call of the export.
const char* Hand(std::string& block, const std::string& result) {
  block = common::Cut(result, common::kTextMax);
  return block.c_str();
}

const unsigned char* Hand(Record& block, const unsigned char* record) {
  if (record) {
    std::memcpy(block.data(), record, kRecordSize);
  } else {
    block.fill(0);
  }
  return block.data();
}

}  // namespace
}  // namespace toolbelt

using toolbelt::Arg;
using toolbelt::Hand;
using toolbelt::Lib;

extern "C" {

const unsigned char* AddCellToCell(unsigned char* record, std::int32_t cell, const char* operation) {
  if (record) toolbelt::AddCellToCell(record, cell, Arg(operation));
  return Hand(Lib().results.AddCellToCell, record);
}

const unsigned char* BDVariableSwop(const unsigned char* record) {
  toolbelt::Record empty{};
  const auto& swopped = toolbelt::BDVariableSwop(Lib(), record ? record : empty.data());
  return Hand(Lib().results.BDVariableSwop, swopped.data());
}

std::int32_t Convert9bitBase2ToB10(const char* code) { return toolbelt::Convert9bitBase2ToB10(Arg(code)); }

std::int32_t ConvertBase2ToB10(const char* code) { return toolbelt::ConvertBase2ToB10(Arg(code)); }

const char* ConvertToBinary(std::int32_t value) {
  return Hand(Lib().results.ConvertToBinary, toolbelt::ConvertToBinary(value));
}

const char* ConvertToBinary09(std::int32_t value) {
  return Hand(Lib().results.ConvertToBinary09, toolbelt::ConvertToBinary09(value));
}

const char* ConvertToBinary24(std::int32_t value) {
  return Hand(Lib().results.ConvertToBinary24, toolbelt::ConvertToBinary24(value));
}

std::int32_t HexToDec(const char* text) { return toolbelt::HexToDec(Arg(text)); }

std::int32_t FileCopyAdd(const char* source, const char* target, const char* prefix, const char* suffix,
                         std::int32_t append) {
  return toolbelt::FileCopyAdd(Lib(), Arg(source), Arg(target), Arg(prefix), Arg(suffix), append);
}

const char* FileShuffler(const char* listFile, const char* prefix, const char* suffix) {
  return Hand(Lib().results.FileShuffler,
              toolbelt::FileShuffler(Lib(), Arg(listFile), Arg(prefix), Arg(suffix)));
}

const char* HtmlExtractor(const char* text, const char* tag) {
  return Hand(Lib().results.HtmlExtractor, toolbelt::HtmlExtractor(Arg(text), Arg(tag)));
}

std::int32_t ICSFunction(std::int32_t colour, std::int32_t selector) {
  return toolbelt::ICSFunction(colour, selector);
}

const char* InputFiltreNew(const char* text) {
  return Hand(Lib().results.InputFiltreNew, toolbelt::InputFiltreNew(Arg(text)));
}

const char* MinAddToTime(std::int32_t minutes, const char* time) {
  return Hand(Lib().results.MinAddToTime, toolbelt::MinAddToTime(minutes, Arg(time)));
}

const char* Reverse(const char* text, std::int32_t flag) {
  return Hand(Lib().results.Reverse, toolbelt::Reverse(Arg(text), flag));
}

const char* MiDiInStopInput() { return Hand(Lib().results.MiDiInStopInput, toolbelt::MiDiInStopInput(Lib())); }

std::int32_t MiDiInVars(const char* windowTitle, std::int32_t offset) {
  return toolbelt::MiDiInVars(Lib(), Arg(windowTitle), offset);
}

const char* MidiInStartUp() { return Hand(Lib().results.MidiInStartUp, toolbelt::MidiInStartUp(Lib())); }

std::int32_t MidiOpen() { return toolbelt::MidiOpen(Lib()); }

const char* NewNote(std::int32_t instrument, std::int32_t note, std::int32_t mode, std::int32_t velocity) {
  return Hand(Lib().results.NewNote, toolbelt::NewNote(Lib(), instrument, note, mode, velocity));
}

const char* RC4(const char* text, const char* key) {
  return Hand(Lib().results.RC4, toolbelt::RC4(Arg(text), Arg(key)));
}

const char* RC4MixUp(const char* text, const char* key) {
  return Hand(Lib().results.RC4MixUp, toolbelt::RC4MixUp(Arg(text), Arg(key)));
}

}  // extern "C"
