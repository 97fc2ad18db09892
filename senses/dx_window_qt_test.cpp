// The load-and-scan worker on the real toolkit, both threads live: after a
// start-up on the first settings as they ship, the worker copies the image
// window's picture into the pixel buffer while the GUI thread serves its
// events, and the cell it names is activated on the GUI thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "shell/shell.h"
#include "testing/qt_test_mind.h"
#include "testing/wait_for.h"

namespace {

void StartOnShippedSettings(QtTestMind& t) {
  std::string report;
  const std::string table =
      (std::filesystem::path(__FILE__).parent_path().parent_path() / "shell" / "first_settings.txt").string();
  ASSERT_TRUE(WriteFirstSettings(table, t.folder.Path("data/DaRevidazo.dat"), report)) << report;
  StartUp(t.ai, {});
}

TEST(ImageLoadScanOnTheDesktop, TheWorkerFillsTheBufferAndTheGuiThreadActivatesTheCell) {
  QtTestMind t;
  Mind& ai = t.ai;
  StartOnShippedSettings(t);
  ASSERT_EQ(ai.shell.Run, 1);
  ASSERT_NE(ai.senses.ImageWin, 0);
  ASSERT_EQ(ai.shell.RQSlider[5], 0);
  // Nothing else writes the status line meanwhile.
  t.ui().KillTimer(ai.shell.AiWin, aiwin::kMainTimer);
  const std::int32_t cell = ai.bd.BDLastEntry;
  ASSERT_GT(cell, 1);

  plat::Image picture;
  picture.Resize(310, 230, plat::MakeRgb(0, 0, 255));
  t.ui().SetImage(ai.senses.ImageWin, kImageWinCanvas, picture);
  ai.kw.SendToCreateAReply02.clear();
  ai.kw.KeywordF7 = common::BareNum(cell);
  ImageLoadScan(ai, 0);

  const std::string activated = "ILSControl activating cell:" + common::NumText(cell);
  EXPECT_TRUE(testkit::WaitForPumping([&] { t.ui().WaitEvents(20); },
                                      [&] { return t.ui().StatusText(ai.senses.UserWin, 1, 0) == activated; },
                                      [&] { return t.ui().StatusText(ai.senses.UserWin, 1, 0); }));
  WaitForImageWorker(ai);
  EXPECT_FALSE(ai.senses.ImageWorker.joinable());
  EXPECT_EQ(BufferPixel(ai, 1, 1), 255 * 65536);
  EXPECT_EQ(BufferPixel(ai, 309, 229), 255 * 65536);
}

// The program ends while the worker copies: the shutdown waits for it before
// the database closes, the worker's line is written by the GUI thread, and
// the activation the worker asked for is not taken any more. (Run under
// ThreadSanitizer too.)
TEST(ImageLoadScanOnTheDesktop, AShutdownDuringALoadEndsTheWorkerFirst) {
  QtTestMind t;
  Mind& ai = t.ai;
  StartOnShippedSettings(t);
  ASSERT_EQ(ai.shell.Run, 1);
  t.ui().KillTimer(ai.shell.AiWin, aiwin::kMainTimer);
  const std::int32_t cell = ai.bd.BDLastEntry;
  ASSERT_GT(cell, 1);
  ai.cells.ProcessCellNumber = 0;

  ai.kw.SendToCreateAReply02.clear();
  ai.kw.KeywordF7 = common::BareNum(cell);
  ImageLoadScan(ai, 0);
  ShutDown(ai);
  EXPECT_FALSE(ai.senses.ImageWorker.joinable());
  EXPECT_NE(ai.cells.ProcessCellNumber, cell);
  const std::string stop = "TRD:        ImageLoadScan thread stop: ";
  EXPECT_TRUE(std::any_of(ai.log.ScrollLines.begin(), ai.log.ScrollLines.end(),
                          [&](const std::string& line) { return line.rfind(stop, 0) == 0; }));
  // No load starts once the program ends.
  ImageLoadScan(ai, 0);
  EXPECT_FALSE(ai.senses.ImageWorker.joinable());
}

}  // namespace
