// facewin on the real toolkit without a display: a text that comes over the
// channel shows the green band below the face in the window's picture, and
// the settings dialog's texts fit their controls.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/common.h"
#include "platform/posix/channel_socket.h"
#include "platform/qt/qt_platform.h"
#include "testing/wait_for.h"
#include "tools/facewin/facewin.h"
#include "tools/tool_testing.h"

namespace facewin {
namespace {

class FacewinWindow : public ::testing::Test {
 protected:
  FacewinWindow() : qt(start.path + "channel"), fw(qt.platform(), start.path) {
    std::vector<std::string> lines(kSettingsLines, " 0");
    lines[0] = " 30";
    lines[1] = " 20";
    common::WriteLines(start.path + kSettingsFile, lines);
  }
  // A text sent to the face window by a peer of the channel, on a thread.
  std::thread SendFromAPeer(const std::string& text) {
    return std::thread([this, text] {
      plat::SocketChannel channel(start.path + "channel");
      plat::ChannelMessages burst = {{1, plat::kBurstStart}};
      for (char c : text) burst.push_back({1, static_cast<unsigned char>(c)});
      channel.Send(kCaption, plat::kCharMessage, burst);
    });
  }
  // A picture of the face window as it is now.
  plat::Image Shot(const std::string& name) {
    const std::string png = std::string(common::ProgramFolder()) + name;
    plat::Image shot;
    if (!qt.platform().ui.SaveWindowPng(fw.FaceWindow, png) || !qt.platform().ui.LoadImageFile(png, shot)) return {};
    return shot;
  }

  tooltest::TempFolder start{"facewin-qt"};
  plat::QtPlatform qt;
  FaceWin fw;
};

TEST_F(FacewinWindow, AReceivedTextShowsTheGreenBandBelowTheFace) {
  StartFacewin(fw);
  CreateFaceWindow(fw);
  std::thread sender = SendFromAPeer("hello world pw: o-o ");
  plat::Image shot;
  const bool banded = static_cast<bool>(testkit::WaitForPumping([&] { qt.platform().ui.WaitEvents(20); }, [&] {
    shot = Shot("facewin-talking.png");
    return shot.height > 108 && shot.At(3, 108) == plat::MakeRgb(0, 255, 0);
  }));
  sender.join();
  ASSERT_TRUE(banded) << "the band";
  EXPECT_EQ(shot.At(3, 95), plat::MakeRgb(0, 0, 0)) << "above the band, outside the face";
  EXPECT_EQ(shot.At(50, 10), plat::MakeRgb(255, 255, 0)) << "the head";
  EXPECT_EQ(qt.platform().ui.Placement(fw.FaceWindow).x, 30);
  CloseFaceWindow(fw);
}

// The mouth moves while the band's text stays readable: a picture of the
// window after the first mouth step has the text's dark pixels in the band.
TEST_F(FacewinWindow, TheBandsTextStaysWhileTheFaceTalks) {
  StartFacewin(fw);
  CreateFaceWindow(fw);
  std::thread sender = SendFromAPeer("hello world and more words pw: o-o ");
  plat::Ui& ui = qt.platform().ui;
  // Taken, then two mouth steps on.
  auto pump = [&] { ui.WaitEvents(20); };
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return fw.MouthSteps > 0; }));
  const std::int32_t steps = fw.MouthSteps;
  ASSERT_TRUE(testkit::WaitForPumping(pump, [&] { return fw.MouthSteps <= steps - 2; }));
  sender.join();
  const plat::Image shot = Shot("facewin-band.png");
  ASSERT_GT(shot.height, 104);
  int dark = 0;
  // The band is wider than this text's first words.
  for (int y = 104; y < std::min(shot.height, 118); ++y)
    for (int x = 2; x < std::min(shot.width, 60); ++x) dark += ((shot.At(x, y) >> 8) & 255) < 100;
  EXPECT_GT(dark, 20) << "the text's pixels in the green band";
  CloseFaceWindow(fw);
}

TEST_F(FacewinWindow, TheSettingsDialogTextsFitTheirControls) {
  StartFacewin(fw);
  CreateFaceWindow(fw);
  ShowCharSettings(fw);
  QWidget* dialog = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowTitle() == "Caption" && top->isVisible()) dialog = top;
  ASSERT_NE(dialog, nullptr);
  int checked = 0;
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    const int room = b->inherits("QCheckBox") ? 24 : 4;
    EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + room, b->width()) << b->text().toStdString();
    ++checked;
  }
  for (QLabel* l : dialog->findChildren<QLabel*>()) {
    EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 9 + 4);  // three buttons, six check boxes, four labels
  qt.platform().ui.SaveWindowPng(fw.SettingsDialog, std::string(common::ProgramFolder()) + "facewin-settings.png");
  CloseFaceWindow(fw);
}

}  // namespace
}  // namespace facewin

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
