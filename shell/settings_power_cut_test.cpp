// The Settings window's save cut short by a power cut at any call, on the
// file-system twin: the settings file holds the settings of before the save
// or of after it, whole. The save writes each record in place as it goes and
// its close syncs the file: the twin gives a file back as its last sync left
// it, so a cut before that sync leaves the settings of before. (A real disk
// may keep some of those records and not others, each whole: what a program
// stopped half way through a save keeps, every record it wrote.)
#include <cstdio>
#include <string>

#include "braindb/settings_file.h"
#include "common/common.h"
#include "mind/mind.h"
#include "shell/test_settings.h"
#include "testing/power_cut.h"

namespace {

using SettingsPowerCut = SettingsTest;

TEST_F(SettingsPowerCut, TheSaveLeavesTheOldSettingsOrTheNew) {
  PutRecords({{37, {0, "Vesk"}}, {31, {0, "25"}}, {22, {0, ""}}});
  std::string before;
  ASSERT_TRUE(common::ReadFileBytes(SettingsPath(), before));
  PowerCutSweep sweep(t.folder.path);
  const PowerCutSweep::Operation save = [](Mind& m) {
    SettingsWindow(m);
    OpenSettings(m);
    m.os.ui.SetText(m.shell.SettingsWin, 37, "Nova");
    m.os.ui.SetText(m.shell.SettingsWin, 31, "40");
    ApplySettings(m);
  };
  const long calls = sweep.Calls(save);
  ASSERT_GT(calls, 3);
  const std::string settings = common::StartPath(sweep.Folder(), kSettingsFileName);
  std::string after;
  ASSERT_TRUE(common::ReadFileBytes(settings, after));
  ASSERT_NE(after, before);
  long cuts = 0;
  for (const size_t kept : {size_t{0}, SIZE_MAX}) {
    for (long k = 1; k <= calls; ++k) {
      ASSERT_TRUE(sweep.CutAt(k, kept, save)) << "call " << k;
      ++cuts;
      std::string found;
      common::ReadFileBytes(settings, found);
      EXPECT_TRUE(found == before || found == after) << "cut before call " << k << " of " << calls;
    }
  }
  std::printf("settings save: %ld cut points (%ld calls, names lost and kept)\n", cuts, calls);
}

}  // namespace
