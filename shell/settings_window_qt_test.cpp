// The Settings window on the real toolkit, drawn without a display: every
// control of its description stands where the description puts it, and the
// picture of the window has the window's size.
#include <gtest/gtest.h>

#include <string>

#include "mind/mind.h"
#include "shell/shell.h"
#include "shell/test_qt_mind.h"

namespace {

TEST(SettingsWindowOnTheDesktop, ControlsStandInTheirPlacesAndTheWindowIsPictured) {
  QtTestMind t;
  Mind& ai = t.ai;
  ai.shell.AiName = "Vesk";
  SettingsWindow(ai);
  OpenSettings(ai);
  const plat::WindowId w = ai.shell.SettingsWin;
  ASSERT_NE(w, 0);
  plat::Ui& ui = t.ui();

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

  EXPECT_EQ(t.PictureSize(w), std::make_pair(d.width, d.height));
  ui.DestroyWindow(w);
}

}  // namespace
