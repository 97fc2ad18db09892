// mindcore: the Ai on the desktop. main() only wires the platform and the
// Mind together; the program itself lives in the subsystems.
#include <QApplication>

#include "common/common.h"
#include "platform/qt/qt_platform.h"
#include "shell/mind.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plat::QtPlatform qt;
  plat::Platform& os = qt.platform();
  Mind ai(os, common::ProgramFolder());

  plat::WindowDesc main;
  main.caption = "Ai - mindcore";
  main.width = 640;
  main.height = 480;
  os.ui.CreateWindow(main, [&os](plat::WindowId w, const plat::Event& e) -> std::intptr_t {
    if (e.kind == plat::EventKind::Close) {
      os.ui.DestroyWindow(w);
      os.ui.Quit();
    }
    return 0;
  });
  os.ui.Run();
  return 0;
}
