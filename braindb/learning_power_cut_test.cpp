// Learning cut short by a power cut, on the file-system twin. The database
// is open all along and its new cells are written in place, unsynced, until
// the hourly save syncs them: once that save has returned, every word learned
// before it is in its cell after a cut at any later call, whichever of the
// later writes' pages the cut keeps (none, or every other page, which tears
// the records that cross a page). A cut at any call leaves every cell of
// before as it was, and the brain starts again on what is left.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/power_cut.h"
#include "testing/test_brain.h"

namespace {

using Cells = std::map<std::string, std::string>;

// The pages written since the last sync that a cut keeps.
enum class Pages { Lost, EvenKept, OddKept };

plat::PagesKept Kept(Pages pages) {
  switch (pages) {
    case Pages::EvenKept:
      return [](off_t page) { return page % 2 == 0; };
    case Pages::OddKept:
      return [](off_t page) { return page % 2 == 1; };
    case Pages::Lost:
      break;
  }
  return {};
}

const char* Name(Pages pages) {
  switch (pages) {
    case Pages::EvenKept:
      return "EvenPagesKept";
    case Pages::OddKept:
      return "OddPagesKept";
    case Pages::Lost:
      break;
  }
  return "PagesLost";
}

// Entry p takes the calls p + 1, p + 1 + kParts, ..., so that it stays short.
constexpr long kParts = 2;

void Learn(Mind& m, const char* word) {
  m.bd.PutInTFFields = {};
  m.bd.PutInTFFields.Text[2] = word;
  PutInTF(m);
}

// The hourly save, its hour come.
void HourlySave(Mind& m) {
  m.shell.ProcessCounters[175] = (m.bd.LastSaveHour + 1) % 24;
  m.shell.ProcessCounters[174] = 30;
  SaveBrain(m);
}

void LearnAndSave(Mind& m) {
  for (const char* word : {"saved1", "saved2", "saved3"}) Learn(m, word);
  HourlySave(m);
}

void LearnMore(Mind& m) {
  LearnAndSave(m);
  for (const char* word : {"later1", "later2", "later3"}) Learn(m, word);
}

class LearningPowerCut : public TestBrain, public ::testing::WithParamInterface<std::tuple<Pages, long>> {
 protected:
  void SetUp() override {
    TestBrain::SetUp();
    FillWords(2001, kLast);
    SetHeader(kLast);
    before_ = WordCellsWithPairs(ai);
    CloseBrainDatabase(ai);
  }

  // What the brain holds once started on the sweep's folder; empty when it
  // does not start.
  static Cells Restarted(const PowerCutSweep& sweep) {
    plat::MemoryPlatform mem;
    Mind again(mem.platform(), sweep.Folder());
    if (!StartBrainDatabase(again)) return {};
    return WordCellsWithPairs(again);
  }

  static constexpr std::int32_t kLast = 2020;
  Cells before_;
};

TEST_P(LearningPowerCut, WhatTheHourlySaveSavedOutlivesTheCut) {
  const auto [pages, part] = GetParam();
  PowerCutSweep sweep(t.folder.path);
  const long calls = sweep.Calls(LearnMore);
  // The run leaves the folder as the save left it.
  const long saved = sweep.Calls(LearnAndSave);
  ASSERT_GT(saved, 0);
  ASSERT_GT(calls, saved + kParts);
  const Cells afterSave = Restarted(sweep);
  ASSERT_EQ(afterSave.size(), before_.size() + 3);
  long cuts = 0;
  for (long k = part + 1; k <= calls; k += kParts) {
    ASSERT_TRUE(sweep.CutAt(k, 0, LearnMore, Kept(pages))) << "call " << k;
    ++cuts;
    const Cells found = Restarted(sweep);
    SCOPED_TRACE("cut before call " + std::to_string(k) + " of " + std::to_string(calls) + ", the save's last " +
                 std::to_string(saved));
    ASSERT_FALSE(found.empty()) << "the brain did not start";
    for (const auto& [word, cell] : before_) EXPECT_EQ(found.count(word) ? found.at(word) : "(lost)", cell) << word;
    if (k <= saved) continue;
    for (const auto& [word, cell] : afterSave) EXPECT_EQ(found.count(word) ? found.at(word) : "(lost)", cell) << word;
  }
  std::printf("learning: %ld cut points of %ld calls (%s), the save's last call %ld\n", cuts, calls, Name(pages),
              saved);
}

INSTANTIATE_TEST_SUITE_P(Cuts, LearningPowerCut,
                         ::testing::Combine(::testing::Values(Pages::Lost, Pages::EvenKept, Pages::OddKept),
                                            ::testing::Range(0L, kParts)),
                         [](const auto& info) {
                           return std::string(Name(std::get<0>(info.param))) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
