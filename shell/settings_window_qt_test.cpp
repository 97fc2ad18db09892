// The Settings window on the real toolkit, drawn without a display: every
// control of its description stands where the description puts it, and the
// picture of the window has the window's size.
#include <gtest/gtest.h>

#include <string>

#include "common/common.h"
#include "platform/qt/qt_platform.h"
#include "shell/mind.h"
#include "shell/test_mind.h"

namespace {

// The width and height that a PNG's header gives (big-endian, bytes 16 to 23).
std::pair<int, int> PngSize(const std::string& png) {
  auto at = [&](size_t i) {
    int v = 0;
    for (size_t k = 0; k < 4; ++k) v = v * 256 + static_cast<unsigned char>(png[i + k]);
    return v;
  };
  if (png.size() < 24) return {0, 0};
  return {at(16), at(20)};
}

TEST(SettingsWindowOnTheDesktop, ControlsStandInTheirPlacesAndTheWindowIsPictured) {
  TempFolder folder(DataFolders());
  common::MakeFolder(folder.path + "run");
  plat::QtPlatform qt(folder.path + "run");
  Mind ai(qt.platform(), folder.path);
  ai.shell.AiName = "Vesk";
  SettingsWindow(ai);
  OpenSettings(ai);
  const plat::WindowId w = ai.shell.SettingsWin;
  ASSERT_NE(w, 0);
  plat::Ui& ui = qt.platform().ui;

  const plat::WindowDesc& d = ai.shell.SettingsDialog;
  ASSERT_EQ(d.controls.size(), 119u);
  for (const plat::ControlDesc& c : d.controls) {
    SCOPED_TRACE("control " + std::to_string(c.id));
    ASSERT_TRUE(ui.ControlExists(w, c.id));
    const plat::WindowPlace p = ui.ControlPlace(w, c.id);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
  }

  const std::string png = folder.Path("settings.png");
  ASSERT_TRUE(ui.SaveWindowPng(w, png));
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(png, bytes));
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  const auto [width, height] = PngSize(bytes);
  EXPECT_EQ(width, d.width);
  EXPECT_EQ(height, d.height);
  ui.DestroyWindow(w);
}

}  // namespace
