// facewin: the talking face. main() only wires the platform and runs the
// face window until it is closed.
//
// Its message boxes never wait where nobody can see them: without a desktop
// (no display, or the offscreen platform) their title and text go to
// standard error and the program goes on.
#include <QApplication>

#include <cstdio>

#include "common/common.h"
#include "platform/qt/qt_platform.h"
#include "tools/facewin/facewin.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plat::QtPlatform qt;
  facewin::FaceWin fw(qt.platform(), common::ProgramFolder());
  if (!plat::HasDesktop()) {
    fw.ShowBox = [](const std::string& text, const std::string& title) {
      std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    };
  }
  facewin::RunFacewin(fw);
  return 0;
}
