// mindcore: the Ai on the desktop. main() only wires the Qt platform and the
// Mind together and hands the arguments to the start-up; the program itself
// lives in the subsystems.
#include <QApplication>

#include <string>
#include <vector>

#include "common/common.h"
#include "mind/mind.h"
#include "platform/qt/qt_platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  // Qt takes its own options (-platform, -style ...) out of argv here.
  QApplication app(argc, argv);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(common::Utf8ToCp1252(argv[i]));
  plat::QtPlatform qt;
  Mind ai(qt.platform(), common::ProgramFolder());
  ai.shell.NoDesktop = !plat::HasDesktop();
  return AiMain(ai, args) ? 0 : 1;
}
