// camgrab on scripted capture drivers: numbering and saving of frames, the
// frame rate and its pause while the dialog moves, the title and the setup
// file; the YUYV conversion; the real program saving on a channel request.
#include "tools/camgrab/camgrab.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/common.h"
#include "platform/memory/memory.h"
#include "platform/memory/scripted_capture.h"
#include "platform/posix/channel_socket.h"
#include "platform/posix/image_files.h"
#include "testing/programs.h"
#include "testing/wait_for.h"
#include "tools/tool_testing.h"

namespace fs = std::filesystem;
using tooltest::Read;

namespace {

// Drives the camgrab dialog on an in-memory window toolkit with one scripted camera, so that
// clicks, slider moves and time come from the tests. The fixture makes a temporary folder with an
// image subfolder and a driver of 4 by 3 frames; Open then builds the dialog on them. A test that
// wants another driver state changes capture before Open, because opening already connects the
// camera and reads the setup file. The last two tests do without the fixture: one converts raw
// bytes, the other runs the built program over a socket channel.
class Camgrab : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder.path + "image");
    plat::ScriptedCapture::Driver camera;
    camera.description = "Test camera";
    camera.frame.Resize(4, 3, plat::MakeRgb(10, 20, 30));
    capture.drivers.push_back(camera);
  }
  void Open() { camgrab::OpenCamgrab(c, ui(), capture, folder.path); }
  plat::MemoryUi& ui() { return mem.ui; }
  std::string Status() { return ui().StatusText(c.Window, camgrab::kStatus, 0); }
  std::string Image(const std::string& name) { return folder.path + "image/" + name; }

  tooltest::TempFolder folder{"camgrab"};
  plat::MemoryPlatform mem;
  plat::ScriptedCapture capture;
  camgrab::CamState c;
};

TEST_F(Camgrab, NewImageTakesTheFirstFreeNumberElseOverwritesTheFirst) {
  Open();
  // Written after the dialog is open, so the name 00003 shows that the folder is looked at later
  // than the opening.
  ASSERT_TRUE(common::WriteFileBytes(Image("00001.bmp"), "x"));
  ASSERT_TRUE(common::WriteFileBytes(Image("00002.bmp"), "x"));
  ASSERT_TRUE(ui().Click(c.Window, camgrab::kNewImage));
  ASSERT_TRUE(ui().Click(c.Window, camgrab::kSave));
  EXPECT_EQ(Status(), "saved as 00003.bmp");
  plat::Image saved;
  ASSERT_TRUE(plat::LoadBmpFile(Image("00003.bmp"), saved));
  EXPECT_EQ(saved.width, 4);
  EXPECT_EQ(saved.At(3, 2), plat::MakeRgb(10, 20, 30));

  // With 00001 to 00003 taken the number goes back to 00001, not on to 00004. Both saves then hit
  // the same file: a save alone does not move the number.
  ASSERT_TRUE(ui().Click(c.Window, camgrab::kNewImage));
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(ui().Click(c.Window, camgrab::kSave));
    EXPECT_EQ(Status(), "saved as 00001.bmp");
  }
  // A BMP header takes 54 bytes and the placeholder was one byte, so a larger file holds a real
  // picture.
  EXPECT_GT(fs::file_size(Image("00001.bmp")), 54u);
  EXPECT_FALSE(fs::exists(Image("00004.bmp")));
}

TEST_F(Camgrab, WithoutADriverOrAFolderSavesFailAndSaySo) {
  Open();
  // "None": nothing connected, the view black.
  ASSERT_TRUE(ui().SelectItem(c.Window, camgrab::kDriver, 0));
  EXPECT_FALSE(capture.Connected());
  ASSERT_TRUE(ui().Click(c.Window, camgrab::kSave));
  EXPECT_EQ(Status(), "save failed: 00001.bmp");
  EXPECT_FALSE(fs::exists(Image("00001.bmp")));

  ASSERT_TRUE(ui().SelectItem(c.Window, camgrab::kDriver, 1));
  // The list is one ahead of the drivers because None is item 0: item 1 is driver 0.
  EXPECT_EQ(capture.ConnectedDriver(), 0);
  // The camera is connected again, so this failure comes from the missing folder alone.
  fs::remove_all(folder.path + "image");
  ASSERT_TRUE(ui().Click(c.Window, camgrab::kSave));
  EXPECT_EQ(Status(), "save failed: 00001.bmp");
}

TEST_F(Camgrab, TheRateSetsThePreviewPeriodAndPausesWhileTheDialogMoves) {
  Open();
  EXPECT_EQ(ui().Text(c.Window, camgrab::kRateLabel), "Framerate 15Hz  ");
  // The period is 1000 ms divided by the rate and cut to whole milliseconds: 1000 / 15 gives 66,
  // 1000 / 50 gives 20.
  EXPECT_EQ(c.PreviewMs, 66);
  EXPECT_TRUE(ui().TimerArmed(c.Window, camgrab::kPreviewTimer));
  ASSERT_TRUE(ui().MoveSlider(c.Window, camgrab::kRate, 50));
  EXPECT_EQ(c.PreviewMs, 20);
  ASSERT_TRUE(ui().MoveSlider(c.Window, camgrab::kRate, 15));

  plat::Event move;
  move.kind = plat::EventKind::Move;
  ui().Deliver(c.Window, move);
  EXPECT_EQ(ui().Text(c.Window, camgrab::kRateLabel), "Framerate  0Hz  ");
  EXPECT_EQ(c.PreviewMs, 0);
  EXPECT_FALSE(ui().TimerArmed(c.Window, camgrab::kPreviewTimer));
  ui().AdvanceTime(300);
  ui().Deliver(c.Window, move);  // a further move starts the half second again
  // Now 600 ms after the first move but 300 after the second, so the preview must still be paused;
  // the next 250 make it 550 and end the pause.
  ui().AdvanceTime(300);
  EXPECT_EQ(c.PreviewMs, 0);
  ui().AdvanceTime(250);
  EXPECT_EQ(ui().Text(c.Window, camgrab::kRateLabel), "Framerate 15Hz  ");
  EXPECT_EQ(c.PreviewMs, 66);
  EXPECT_FALSE(ui().TimerArmed(c.Window, camgrab::kMoveTimer));
  // The preview shows the camera's frames in the view.
  ui().AdvanceTime(70);
  EXPECT_GT(capture.grabs, 0);
  EXPECT_EQ(ui().GetImage(c.Window, camgrab::kView).At(0, 0), plat::MakeRgb(10, 20, 30));
}

TEST_F(Camgrab, TheProgramIdNamesTheDialogAndTheCloseBoxKeepsIt) {
  Open();
  EXPECT_EQ(ui().Caption(c.Window), " - camgrabV002");
  // No setup file; the camera itself said nothing on connecting.
  EXPECT_EQ(Status(), "cant load setup data...!");
  EXPECT_EQ(ui().Items(c.Window, camgrab::kDriver), (std::vector<std::string>{"None", "Test camera"}));
  EXPECT_EQ(ui().Selected(c.Window, camgrab::kDriver), 1);
  ui().SetText(c.Window, camgrab::kProgramId, "3");
  ui().RequestClose(c.Window);
  ui().PumpMessages();
  EXPECT_EQ(Read(folder.path + camgrab::kSetupFile), "3\r\n");
  EXPECT_FALSE(ui().WindowExists(c.Window));
  EXPECT_FALSE(capture.Connected());

  // A fresh state on the same folder: its title can get the 3 from nowhere but the setup file.
  camgrab::CamState again;
  camgrab::OpenCamgrab(again, ui(), capture, folder.path);
  EXPECT_EQ(ui().Caption(again.Window), "3 - camgrabV002");
}

TEST_F(Camgrab, NoSetupFileIsSaidAndFailedConnectsAreTold) {
  capture.drivers[0].connects = false;
  capture.drivers[0].status = "camera format not supported (only YUYV and RGB)";
  capture.drivers[0].caps.sourceDialog = true;
  Open();
  EXPECT_EQ(Status(), "camera format not supported (only YUYV and RGB)");
  // The driver offers a source dialog, but without a connection its button stays off.
  EXPECT_FALSE(ui().IsEnabled(c.Window, camgrab::kSource));
  EXPECT_FALSE(ui().TimerArmed(c.Window, camgrab::kPreviewTimer));
}

TEST_F(Camgrab, ACopyPutsTheFrameOnTheClipboard) {
  Open();
  ASSERT_TRUE(ui().Click(c.Window, camgrab::kCopy));
  EXPECT_EQ(ui().clipboardImage.width, 4);
  EXPECT_EQ(ui().clipboardImage.At(1, 1), plat::MakeRgb(10, 20, 30));
}

// The bytes run Y0 U Y1 V, two pixels sharing one U and V. U and V of 128 carry no colour, so Y 16
// and 235 are black and white in video range.
TEST(CaptureFrames, YuyvBecomesRgb) {
  // Two pixels a pair: black and white, then a pure red pair.
  const std::uint8_t yuyv[] = {16, 128, 235, 128, 81, 90, 81, 240};
  plat::Image rgb;
  plat::YuyvToRgb(yuyv, 2, 2, rgb);
  ASSERT_EQ(rgb.width, 2);
  ASSERT_EQ(rgb.height, 2);
  EXPECT_EQ(rgb.At(0, 0), plat::MakeRgb(0, 0, 0));
  EXPECT_EQ(rgb.At(1, 0), plat::MakeRgb(255, 255, 255));
  const plat::Rgb red = rgb.At(0, 1);
  // Red sits from bit 16, green from bit 8, blue lowest; the margin of 5 leaves room for rounding
  // in the conversion.
  EXPECT_GE(red >> 16, 250u);
  EXPECT_LE((red >> 8) & 255, 5u);
  EXPECT_LE(red & 255, 5u);
}

// The program itself, on the test pattern of a machine without a camera.
TEST(CamgrabProgram, AStartMarkerSavesAFrameBeforeTheSendReturns) {
  // A real camera would bring its own frame size, and the 320 by 240 below holds for the test
  // pattern.
  if (fs::exists("/dev/video0")) GTEST_SKIP() << "this machine has a camera";
  tooltest::TempFolder start{"camgrab-run"};
  // The program works in the folder it stands in, so a copy there keeps its setup file and images
  // apart.
  fs::copy_file(CAMGRAB_PROGRAM, start.path + "camgrab");
  fs::create_directory(start.path + "image");
  ASSERT_TRUE(common::WriteFileBytes(start.path + camgrab::kSetupFile, "3\r\n"));
  const std::string runtime = testkit::RuntimeFolder(start.path);
  const pid_t child = testkit::StartOffscreen(start.path, start.path + "camgrab", {}, runtime);
  ASSERT_GT(child, 0);
  plat::SocketChannel channel(runtime + "/mindcore-channel");
  const std::string title = "3 - camgrabV002";
  EXPECT_TRUE(testkit::WaitFor([&] { return channel.Exists(title); }));
  EXPECT_TRUE(channel.Send(title, plat::kCharMessage, {{1, plat::kBurstStart}}));
  // Already there when the send returns.
  plat::Image frame;
  EXPECT_TRUE(plat::LoadBmpFile(start.path + "image/00001.bmp", frame));
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 240);
  const std::string bytes = Read(start.path + "image/00001.bmp");
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(bytes[28], 24);  // bits per pixel

  EXPECT_TRUE(channel.Send(title, plat::kCloseMessage, {{0, 0}}));
  EXPECT_EQ(testkit::WaitForExit(child), 0);
  EXPECT_EQ(Read(start.path + camgrab::kSetupFile), "3\r\n");
}

}  // namespace
