// The Settings window's save cut short by a power cut or a kill at any call,
// on the file-system twin: the settings file holds the settings of before the
// save or of after it, whole. The save replaces the file whole at its close.
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "braindb/settings_file.h"
#include "common/common.h"
#include "mind/mind.h"
#include "shell/test_settings.h"
#include "testing/power_cut.h"

namespace {

// Each entry covers the cuts of one way of losing names (none kept, all
// kept) and one share of the calls (entry p takes the calls p + 1, p + 1 +
// kParts, ...), so that it stays short.
constexpr long kParts = 8;

class SettingsPowerCut : public SettingsTest, public ::testing::WithParamInterface<std::tuple<bool, long>> {};

TEST_P(SettingsPowerCut, TheSaveLeavesTheOldSettingsOrTheNew) {
  const auto [namesKept, part] = GetParam();
  const size_t kept = namesKept ? SIZE_MAX : 0;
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
  ASSERT_GT(calls, kParts);
  const std::string settings = common::StartPath(sweep.Folder(), kSettingsFileName);
  std::string after;
  ASSERT_TRUE(common::ReadFileBytes(settings, after));
  ASSERT_NE(after, before);
  long cuts = 0;
  for (long k = part + 1; k <= calls; k += kParts) {
    ASSERT_TRUE(sweep.CutAt(k, kept, save)) << "call " << k;
    ++cuts;
    std::string found;
    common::ReadFileBytes(settings, found);
    EXPECT_TRUE(found == before || found == after) << "cut before call " << k << " of " << calls;
  }
  std::printf("settings save: %ld cut points of %ld calls (names %s)\n", cuts, calls, namesKept ? "kept" : "lost");
}

// A kill leaves every write made before it: what is under the file's name
// before each call of the save (between two records among them) is all a
// kill there can leave.
using SettingsKill = SettingsTest;

TEST_F(SettingsKill, TheSaveLeavesTheOldSettingsOrTheNew) {
  PutRecords({{37, {0, "Vesk"}}, {31, {0, "25"}}, {22, {0, ""}}});
  std::string before;
  ASSERT_TRUE(common::ReadFileBytes(SettingsPath(), before));
  OpenSettings(ai);
  ai.os.ui.SetText(ai.shell.SettingsWin, 37, "Nova");
  ai.os.ui.SetText(ai.shell.SettingsWin, 31, "40");
  std::vector<std::string> seen;
  t.mem.files.FailWhen([&](plat::FileCall, const std::string&) {
    seen.emplace_back();
    common::ReadFileBytes(SettingsPath(), seen.back());
    return 0;
  });
  ApplySettings(ai);
  t.mem.files.FailWhen(nullptr);
  std::string after;
  ASSERT_TRUE(common::ReadFileBytes(SettingsPath(), after));
  ASSERT_NE(after, before);
  ASSERT_FALSE(seen.empty());
  for (size_t k = 0; k < seen.size(); ++k) {
    EXPECT_TRUE(seen[k] == before || seen[k] == after) << "killed before call " << k + 1 << " of " << seen.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, SettingsPowerCut, ::testing::Combine(::testing::Bool(), ::testing::Range(0L, kParts)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "NamesKept" : "NamesLost") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
