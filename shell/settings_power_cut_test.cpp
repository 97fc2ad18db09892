// The Settings window's save cut short by a power cut or a kill at any call,
// on the file-system twin: the settings file holds the settings of before the
// save or of after it, whole, and once the save has returned those of after.
// The save replaces the file whole at its close.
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

// The save of the sweeps: the Ai's name and one more setting changed.
void SaveNewSettings(Mind& m) {
  SettingsWindow(m);
  OpenSettings(m);
  m.os.ui.SetText(m.shell.SettingsWin, 37, "Nova");
  m.os.ui.SetText(m.shell.SettingsWin, 31, "40");
  ApplySettings(m);
}

class SettingsCut : public SettingsTest {
 protected:
  // Puts the settings of before the save in the file; its bytes.
  std::string SettingsBefore() {
    PutRecords({{37, {0, "Vesk"}}, {31, {0, "25"}}, {22, {0, ""}}});
    std::string bytes;
    EXPECT_TRUE(common::ReadFileBytes(SettingsPath(), bytes));
    return bytes;
  }
};

class SettingsPowerCut : public SettingsCut, public ::testing::WithParamInterface<std::tuple<bool, long>> {};

TEST_P(SettingsPowerCut, TheSaveLeavesTheOldSettingsOrTheNew) {
  const auto [namesKept, part] = GetParam();
  const size_t kept = namesKept ? SIZE_MAX : 0;
  const std::string before = SettingsBefore();
  PowerCutSweep sweep(t.folder.path);
  const PowerCutSweep::Operation save = SaveNewSettings;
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

// Once a save has returned, its settings outlive a cut at any later call:
// here at every call of the next save, which leaves them or its own.
class SettingsSavedPowerCut : public SettingsCut, public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsSavedPowerCut, TheSavedSettingsOutliveACutDuringTheNextSave) {
  const bool namesKept = GetParam();
  const size_t kept = namesKept ? SIZE_MAX : 0;
  const std::string before = SettingsBefore();
  PowerCutSweep sweep(t.folder.path);
  const PowerCutSweep::Operation save = SaveNewSettings;
  const PowerCutSweep::Operation twoSaves = [&save](Mind& m) {
    save(m);
    m.os.ui.SetText(m.shell.SettingsWin, 31, "55");
    ApplySettings(m);
  };
  const std::string settings = common::StartPath(sweep.Folder(), kSettingsFileName);
  const long calls = sweep.Calls(twoSaves);
  std::string second;
  ASSERT_TRUE(common::ReadFileBytes(settings, second));
  const long saved = sweep.Calls(save);
  std::string first;
  ASSERT_TRUE(common::ReadFileBytes(settings, first));
  ASSERT_NE(first, second);
  ASSERT_GT(calls, saved);
  long cuts = 0;
  for (long k = saved + 1; k <= calls; ++k) {
    ASSERT_TRUE(sweep.CutAt(k, kept, twoSaves)) << "call " << k;
    ++cuts;
    std::string found;
    common::ReadFileBytes(settings, found);
    EXPECT_TRUE(found == first || found == second)
        << "cut before call " << k << " of " << calls << ", the first save's last " << saved << ": "
        << (found.empty() ? "an empty file" : found == before ? "the settings of before the first save" : "other settings");
  }
  std::printf("settings saved, then another save: %ld cut points of %ld calls (names %s)\n", cuts, calls - saved,
              namesKept ? "kept" : "lost");
}

// A kill leaves every write made before it: what is under the file's name
// before each call of the save (between two records among them) is all a
// kill there can leave.
using SettingsKill = SettingsCut;

TEST_F(SettingsKill, TheSaveLeavesTheOldSettingsOrTheNew) {
  const std::string before = SettingsBefore();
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

INSTANTIATE_TEST_SUITE_P(Cuts, SettingsSavedPowerCut, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "NamesKept" : "NamesLost"); });

INSTANTIATE_TEST_SUITE_P(Cuts, SettingsPowerCut, ::testing::Combine(::testing::Bool(), ::testing::Range(0L, kParts)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "NamesKept" : "NamesLost") + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
