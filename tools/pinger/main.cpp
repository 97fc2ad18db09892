// pinger: pings the address of data/PingInformation.txt once and writes the
// result line; ends with code 0.
//
// Its message boxes never wait where nobody can see them: without a desktop
// (no display, or the offscreen platform) their title and text go to
// standard error and the program goes on.
#include <QApplication>

#include <cstdio>
#include <memory>

#include "common/common.h"
#include "platform/icmp.h"
#include "platform/qt/qt_platform.h"
#include "tools/pinger/pinger.h"

int main(int argc, char** argv) {
  const bool desktop = plat::HasDesktop();
  // The toolkit starts only for a box that is shown.
  std::unique_ptr<QApplication> app;
  std::unique_ptr<plat::QtPlatform> qt;
  const pinger::Box box = [&](const std::string& text, const std::string& title) {
    if (!desktop) {
      std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
      return;
    }
    if (!app) {
      app = std::make_unique<QApplication>(argc, argv);
      qt = std::make_unique<plat::QtPlatform>();
    }
    qt->platform().ui.MessageBox(text, title, plat::Buttons::Ok);
  };

  auto icmp = plat::MakeSocketIcmp();
  pinger::PingerState state;
  pinger::RunPinger(state, common::ProgramFolder(), *icmp, box);
  return 0;
}
