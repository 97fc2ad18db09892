// A library instance of its own for a test: recording MIDI devices, a channel
// that records its bursts, a message box that records its calls, and a fresh
// temporary start folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory/recording_midi.h"
#include "toolbelt/library.h"

namespace toolbelt {

// Windows exist by title; every burst sent to one of them is kept.
class BurstRecorder : public plat::Channel {
 public:
  bool WindowExists(const std::string& caption) override { return titles.count(caption) > 0; }
  bool SendMessages(const std::string& caption, unsigned msg,
                    const std::vector<std::pair<std::intptr_t, std::intptr_t>>& wl) override {
    if (!WindowExists(caption)) return false;
    bursts.push_back({caption, msg, wl});
    return true;
  }

  struct Burst {
    std::string caption;
    unsigned msg;
    std::vector<std::pair<std::intptr_t, std::intptr_t>> messages;
  };
  std::set<std::string> titles;
  std::vector<Burst> bursts;
};

class LibraryFixture {
 public:
  LibraryFixture()
      : midiOut(new plat::RecordingMidiOut),
        midiIn(new plat::RecordingMidiIn),
        lib(std::unique_ptr<plat::MidiOut>(midiOut), std::unique_ptr<plat::MidiIn>(midiIn), channel,
            [this](const std::string& text, const std::string& caption) { boxes.emplace_back(text, caption); },
            MakeFolder()) {}
  ~LibraryFixture() { std::filesystem::remove_all(lib.StartFolder); }

  // A file in the start folder.
  std::string Path(const std::string& name) const { return lib.StartFolder + name; }

  plat::RecordingMidiOut* midiOut;  // owned by lib
  plat::RecordingMidiIn* midiIn;    // owned by lib
  BurstRecorder channel;
  std::vector<std::pair<std::string, std::string>> boxes;  // text, caption
  Library lib;

 private:
  static std::string MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "toolbelt_XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return std::string(made ? made : pattern.c_str()) + "/";
  }
};

}  // namespace toolbelt
