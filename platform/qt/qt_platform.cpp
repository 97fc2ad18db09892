#include "platform/qt/qt_platform.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>

#include "common/common.h"
#include "platform/downloads.h"
#include "platform/media.h"
#include "platform/midi.h"
#include "platform/posix/alsa_sound.h"
#include "platform/posix/espeak_speech.h"
#include "platform/posix/posix_launcher.h"
#include "platform/posix/program_service.h"
#include "platform/posix/simulated_devices.h"
#include "platform/posix/system_services.h"
#include "platform/posix/udp_sockets.h"
#include "platform/qt/qt_channel.h"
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
                 board, dmx,   *media, sound,    sockets, downloads, speech, *midiIn, *midiOut, *files, dictionary} {}

  SystemClock clock;
  SystemRandom random;
  StderrDebugOut debug;
  PosixLauncher launcher;
  qt::QtUi ui;
  qt::QtChannel channel;  // after the windows it serves: it goes first
  // No board or DMX interface is attached to this desktop.
  SimulatedBoard board;
  SimulatedDmx dmx;
  // Songs: MP3 and WAV files, their position kept by the clock.
  std::unique_ptr<Media> media = MakeSystemMedia(clock);
  // Sound through ALSA's default device; speech through espeak-ng into it.
  AlsaSound sound;
  EspeakSpeech speech{sound};
  // UDP over the system's sockets; transfers through libcurl.
  PosixSockets sockets;
  CurlDownloads downloads;
  // MIDI input through the ALSA sequencer.
  std::unique_ptr<MidiIn> midiIn = MakeSystemMidiIn();
  // The system's MIDI out for tunes: the ALSA sequencer where there is one.
  std::unique_ptr<MidiOut> midiOut = MakeSystemMidiOut();
  std::unique_ptr<FileSystem> files = MakeRealFileSystem();
  // The dictionary beside the program, started when it is first asked for.
  ProgramService dictionary{common::ProgramFolder() + "lexicon",
                            {"--listen-fd", common::BareNum(ProgramService::kListenFd), "--parent-fd",
                             common::BareNum(ProgramService::kParentFd)}};
  Platform platform;
};

bool HasDesktop() {
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (qpa && (std::strncmp(qpa, "offscreen", 9) == 0 || std::strncmp(qpa, "minimal", 7) == 0)) return false;
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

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
SocketChannel& QtPlatform::channelSockets() { return services_->channel.sockets(); }

}  // namespace plat
