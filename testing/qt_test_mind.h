// A Mind on a fresh temporary start folder with the real toolkit, for tests
// of the Ai's windows drawn without a display.
#pragma once

#include <string>
#include <utility>

#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/recording_midi.h"
#include "platform/qt/qt_platform.h"
#include "testing/test_mind.h"

struct QtTestMind {
  QtTestMind() : qt(RunFolder(folder)), platform(WithMidiIn(qt.platform(), midiIn)), ai(platform, folder.path) {}

  plat::Ui& ui() { return qt.platform().ui; }

  // The width and height of window w's picture, saved as a PNG and read back
  // from the PNG's header (big-endian, bytes 16 to 23); {0, 0} without one.
  std::pair<int, int> PictureSize(plat::WindowId w) {
    const std::string png = folder.Path("window.png");
    std::string bytes;
    if (!ui().SaveWindowPng(w, png) || !common::ReadFileBytes(png, bytes) || bytes.size() < 24 ||
        bytes.substr(1, 3) != "PNG")
      return {0, 0};
    auto at = [&](size_t i) {
      int v = 0;
      for (size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(bytes[i + k]);
      return v;
    };
    return {at(16), at(20)};
  }

  static std::string RunFolder(const TempFolder& f) {
    common::MakeFolder(f.path + "run");
    return f.path + "run";
  }

  // The real toolkit's platform with a MIDI keyboard the test plays on.
  static plat::Platform WithMidiIn(plat::Platform& p, plat::MidiIn& midi) {
    return plat::Platform{p.ui,    p.clock,   p.random, p.launcher,  p.debug,  p.channel, p.board, p.dmx,
                          p.media, p.sound, p.sockets, p.downloads, p.speech, midi,      p.midiOut, p.files, p.dictionary};
  }

  TempFolder folder{DataFolders()};
  plat::QtPlatform qt;
  plat::RecordingMidiIn midiIn;
  plat::Platform platform;
  Mind ai;
};
