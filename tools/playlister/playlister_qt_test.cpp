// The playlist editor's window on the real toolkit: every text fits its control.
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

#include "common/common.h"

#include "platform/qt/qt_platform.h"
#include "tools/playlister/playlister.h"
#include "tools/tool_testing.h"

namespace {

TEST(PlaylisterWindow, TheButtonTextsFitTheirButtons) {
  plat::QtPlatform qt;
  tooltest::TempFolder start{"playlister"};
  // A list to load: a missing one would wait in a box for a click.
  std::filesystem::create_directory(start.path + "data");
  ASSERT_TRUE(common::WriteFileBytes(start.path + "data/TempPlayList.txt", "/m/a.mp3\r\n"));
  playlister::PlaylisterState state;
  playlister::OpenPlaylister(state, qt.platform().ui, start.path, nullptr);
  int buttons = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QPushButton* b : top->findChildren<QPushButton*>()) {
      // The text with a little room on each side inside the frame.
      EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 4, b->width()) << b->text().toStdString();
      EXPECT_LE(b->fontMetrics().height(), b->height()) << b->text().toStdString();
      ++buttons;
    }
  }
  EXPECT_EQ(buttons, 5);
  playlister::ClosePlaylister(state, qt.platform().ui);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
