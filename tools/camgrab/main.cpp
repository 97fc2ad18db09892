// camgrab: a camera's frames saved on request. main() only wires the
// platform and runs the dialog until it is closed.
#include <QApplication>

#include "common/common.h"
#include "platform/capture.h"
#include "platform/qt/qt_platform.h"
#include "tools/camgrab/camgrab.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plat::QtPlatform qt;
  plat::Ui& ui = qt.platform().ui;
  std::unique_ptr<plat::Capture> capture = plat::MakeSystemCapture();
  camgrab::CamState state;
  camgrab::OpenCamgrab(state, ui, *capture, common::ProgramFolder());
  ui.Run();
  return 0;
}
