// The Qt tests run in one process with one QApplication, on the offscreen
// platform unless told otherwise, with the thread rule checked. Started with "--channel-peer" the same
// program is instead a small peer for the channel tests (qt_channel_test.cpp).
#include <QApplication>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/qt/qt_widgets.h"

int RunChannelPeer(int argc, char** argv);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc > 1 && std::strcmp(argv[1], "--channel-peer") == 0) {
    QApplication app(argc, argv);
    return RunChannelPeer(argc, argv);
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  // The tests keep the thread rule: a worker that waits for the GUI thread
  // holding a lock stops them.
  plat::qt::SetHoldCheck(true);
  return RUN_ALL_TESTS();
}
