/*
 * Sets up and shuts down the library's state, and reads and writes the integers and texts held in
 * raw cell records.
 */
#include "toolbelt/library.h"

#include <algorithm>
#include <cstring>

namespace toolbelt {

Library::Library(std::unique_ptr<plat::MidiOut> midiOut, std::unique_ptr<plat::MidiIn> midiIn,
                 plat::Channel& channel, MessageBoxHook messageBox, std::string startFolder)
    : midiOutDevice(std::move(midiOut)),
      midiInDevice(std::move(midiIn)),
      channel(channel),
      messageBox(std::move(messageBox)),
      StartFolder(std::move(startFolder)),
      ShuffleSlots(kShuffleSlots + 1) {}

// Input still running would call back into a library that is gone.
Library::~Library() {
  if (MidiInHandle) MiDiInStopInput(*this);
}

std::int32_t RecordInt(const unsigned char* record, size_t offset) {
  std::uint32_t v = 0;
  // Goes from the highest byte down, so 34 12 00 00 gives 0x1234 whatever the byte order of the
  // machine.
  for (int k = 3; k >= 0; --k) v = (v << 8) | record[offset + k];
  return static_cast<std::int32_t>(v);
}

void SetRecordInt(unsigned char* record, size_t offset, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) record[offset + k] = static_cast<unsigned char>(v >> (8 * k));
}

std::string RecordText(const unsigned char* record, size_t offset) {
  const char* field = reinterpret_cast<const char*>(record + offset);
  // The length is capped at the field size, so a field without a NUL gives 255 bytes and the next
  // field is not read.
  return std::string(field, strnlen(field, kRecordTextSize));
}

void SetRecordText(unsigned char* record, size_t offset, const std::string& text) {
  // Leaves room for the NUL: a text of 300 bytes is stored as 254 bytes and a NUL.
  size_t n = std::min(text.size(), kRecordTextSize - 1);
  std::memcpy(record + offset, text.data(), n);
  record[offset + n] = 0;
}

}  // namespace toolbelt
