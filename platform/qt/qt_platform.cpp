#include "platform/qt/qt_platform.h"

#include <QApplication>

#include "platform/downloads.h"
#include "platform/media.h"
#include "platform/midi.h"
#include "platform/posix/simulated_devices.h"
#include "platform/posix/system_services.h"
#include "platform/qt/qt_channel.h"
#include "platform/qt/qt_launcher.h"
#include "platform/qt/qt_ui.h"
#include "platform/sockets.h"
#include "platform/sound.h"
#include "platform/speech.h"

namespace plat {

namespace {
constexpr std::size_t kKeptDeviceCalls = 1000;
}  // namespace

struct QtPlatform::Services {
  explicit Services(const std::string& channelFolder)
      : channel(ui, channelFolder), platform{ui,    clock, random, launcher, debug,     channel,
                 board, dmx,   *media, sound,    sockets, downloads, speech, *midiIn} {}

  SystemClock clock;
  SystemRandom random;
  StderrDebugOut debug;
  qt::QtLauncher launcher;
  qt::QtUi ui;
  qt::QtChannel channel;  // after the windows it serves: it goes first
  // No board or DMX interface is attached to this desktop.
  SimulatedBoard board;
  SimulatedDmx dmx;
  // Songs: MP3 and WAV files, their position kept by the clock.
  std::unique_ptr<Media> media = MakeSystemMedia(clock);
  // No sound output, network, transfers or speech yet.
  NoSoundDevice sound;
  NoNetwork sockets;
  NoDownloads downloads;
  NoSpeechDevice speech;
  // MIDI input through the ALSA sequencer.
  std::unique_ptr<MidiIn> midiIn = MakeSystemMidiIn();
  Platform platform;
};

QtPlatform::QtPlatform(const std::string& channelFolder)
    : services_(std::make_unique<Services>(channelFolder)) {
  // A program runs for weeks: the simulated devices keep their newest calls.
  services_->board.KeepLastCalls(kKeptDeviceCalls);
  services_->dmx.KeepLastCalls(kKeptDeviceCalls);
  // Closing a window is the program's decision, not the toolkit's.
  QApplication::setQuitOnLastWindowClosed(false);
  // Controls drawn to fit the small places the windows give them.
  QApplication::setStyle(qt::NewDesktopStyle());
}

QtPlatform::~QtPlatform() = default;

Platform& QtPlatform::platform() { return services_->platform; }

}  // namespace plat
