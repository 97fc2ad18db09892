// webgate: the small web server that serves the pages of "htdocs" and passes
// web form input to the Ai.
#include <QApplication>

#include "common/common.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_tcp_watch.h"
#include "platform/tcp_kit.h"
#include "webgate/webgate.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  plat::QtPlatform qt;
  // A stalled Ai holds up the server no longer than this per text.
  qt.channelSockets().SetSendLimit(webgate::kAiSendLimitMs);
  plat::TcpKit kit;
  plat::qt::QtTcpWatch watch(kit, qt.platform().ui);
  webgate::Webgate g(qt.platform(), kit, common::ProgramFolder());
  return webgate::RunWebgate(g);
}
