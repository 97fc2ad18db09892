// A library instance of its own for a test: recording MIDI devices, the
// in-memory desktop (its window-message channel and its message box), and a
// fresh temporary start folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/memory/memory.h"
#include "platform/memory/recording_midi.h"
#include "toolbelt/library.h"
#include "testing/temp_folder.h"

namespace toolbelt {

class LibraryFixture {
 public:
  LibraryFixture()
      : midiOut(new plat::RecordingMidiOut),
        midiIn(new plat::RecordingMidiIn),
        lib(std::unique_ptr<plat::MidiOut>(midiOut), std::unique_ptr<plat::MidiIn>(midiIn), desktop.channel,
            [this](const std::string& text, const std::string& caption) {
              desktop.ui.MessageBox(text, caption, plat::Buttons::Ok);
            },
            MakeFolder()) {}
  ~LibraryFixture() { std::filesystem::remove_all(lib.StartFolder); }

  // A file in the start folder.
  std::string Path(const std::string& name) const { return lib.StartFolder + name; }

  // Opens a window with that caption on the desktop; it collects the texts
  // that arrive over the window-message channel into `texts`.
  void OpenWindow(const std::string& caption) {
    plat::WindowDesc desc;
    desc.caption = caption;
    desktop.ui.CreateWindow(desc, [this](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind != plat::EventKind::Private || e.msg != plat::kCharMessage) return 0;
      if (e.lParam == plat::kBurstStart) {
        texts.emplace_back();
      } else if (!texts.empty()) {
        texts.back() += static_cast<char>(e.lParam);
      }
      return 0;
    });
  }

  plat::MemoryPlatform desktop;
  plat::RecordingMidiOut* midiOut;  // owned by lib
  plat::RecordingMidiIn* midiIn;    // owned by lib
  std::vector<std::string> texts;   // received by the windows of OpenWindow
  Library lib;

 private:
  static std::string MakeFolder() { return testkit::MakeTempFolder("toolbelt"); }
};

}  // namespace toolbelt
