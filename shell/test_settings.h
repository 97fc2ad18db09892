// A TestBrain (its Brain Database opened by the tests that want it) and the
// Settings window's description built, for the tests of the Settings window,
// its save and the RQ sliders: records can be laid into the settings file and read back, and
// the window opened and worked as the user would.
#pragma once

#include <utility>
#include <vector>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "shell/settings_window_ids.h"
#include "shell/shell.h"
#include "testing/test_brain.h"
#include "testing/traces.h"

class SettingsTest : public TestBrain {
 protected:
  SettingsTest() : TestBrain(false) {}

  void SetUp() override {
    ai.shell.AiName = "Vesk";
    ai.shell.VersionLabel = "ReV021or";
    // Scroll lines go to the debug output, where the tests read them.
    ai.log.DebugMode = 2;
    SettingsWindow(ai);
  }

  std::string SettingsPath() { return t.Path(kSettingsFileName); }

  void PutRecords(const std::vector<std::pair<int, DaRevidazoRecord>>& records) {
    SettingsRecordFile file;
    ASSERT_TRUE(file.Open(SettingsPath(), true));
    for (const auto& [n, r] : records) ASSERT_TRUE(file.Write(n, r));
  }
  DaRevidazoRecord Record(int n) {
    SettingsRecordFile file;
    DaRevidazoRecord r{-99, "(no file)"};
    if (file.Open(SettingsPath(), false)) file.Read(n, r);
    return r;
  }

  plat::WindowId Open() {
    OpenSettings(ai);
    return w = ai.shell.SettingsWin;
  }
  int Value(int id) { return t.mem.ui.Value(w, id); }
  std::string Text(int id) { return t.mem.ui.Text(w, id); }
  bool Click(int id) { return t.mem.ui.Click(w, id); }
  bool Scroll(int id, plat::ScrollCode code, int position = 0) { return t.mem.ui.Scroll(w, id, code, position); }
  uint8_t& Slider(int s) { return ai.shell.RQSlider[10 + s]; }
  // How many scroll lines so far end with the text.
  int Scrolled(const std::string& text) {
    return testkit::CountEndingWith(t.mem.debug.lines, "] " + text);
  }

  plat::WindowId w = 0;
};

// The same with the Brain Database open.
class SettingsBrainTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    ASSERT_TRUE(StartBrainDatabase(ai));
    // The default texts of the system cells, as the start-up writes them.
    CheckFix(ai, "startup");
  }

  void PutField11(int32_t n, const std::string& text) {
    ReadCell(ai, n);
    ai.bd.NNExpandedFields.Translation11 = text;
    ASSERT_TRUE(WriteCell(ai, n));
  }
};
