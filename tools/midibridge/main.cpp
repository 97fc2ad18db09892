// midibridge: MIDI notes to another program's window. main() only wires the
// platform and runs the window until a close request.
#include <QApplication>

#include "common/common.h"
#include "platform/midi.h"
#include "platform/qt/qt_platform.h"
#include "tools/midibridge/midibridge.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plat::QtPlatform qt;
  plat::Platform& os = qt.platform();
  std::unique_ptr<plat::MidiIn> device = plat::MakeSystemMidiIn();
  midibridge::BridgeState state;
  midibridge::OpenBridge(state, os.ui, os.channel, *device, common::ProgramFolder());
  os.ui.Run();
  midibridge::CloseBridge(state);
  return 0;
}
