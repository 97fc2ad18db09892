#include "platform/qt/qt_platform.h"

#include <QApplication>

#include "platform/board.h"
#include "platform/dmx.h"
#include "platform/qt/qt_channel.h"
#include "platform/qt/qt_launcher.h"
#include "platform/qt/qt_ui.h"
#include "platform/system_services.h"

namespace plat {

struct QtPlatform::Services {
  explicit Services(const std::string& channelFolder)
      : channel(ui, channelFolder), platform{ui, clock, random, launcher, debug, channel, board, dmx} {}

  SystemClock clock;
  SystemRandom random;
  StderrDebugOut debug;
  qt::QtLauncher launcher;
  qt::QtUi ui;
  qt::QtChannel channel;  // after the windows it serves: it goes first
  // No board or DMX interface is attached to this desktop.
  SimulatedBoard board;
  SimulatedDmx dmx;
  Platform platform;
};

QtPlatform::QtPlatform(const std::string& channelFolder)
    : services_(std::make_unique<Services>(channelFolder)) {
  // Closing a window is the program's decision, not the toolkit's.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtPlatform::~QtPlatform() = default;

Platform& QtPlatform::platform() { return services_->platform; }

}  // namespace plat
