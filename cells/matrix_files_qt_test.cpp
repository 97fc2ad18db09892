// A matrix replay on the main thread while a worker thread hands the main
// thread activations of a cell whose input comes from the decision cell (as
// the image scan does), on the real toolkit with both threads live: the
// handed activations run between the replay's steps, each whole, the replay
// acts on every line and the worker's cell always holds a decision.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "mind/mind.h"
#include "testing/qt_test_mind.h"
#include "testing/wait_for.h"

namespace {

void Put(Mind& ai, std::int32_t n, const std::function<void(CellRecord&)>& fill) {
  ai.bd.NNExpandedFields = CellRecord{};
  fill(ai.bd.NNExpandedFields);
  ASSERT_TRUE(WriteCell(ai, n));
}

constexpr unsigned kActivate = 0x8101;

bool IsDecision(const std::string& code) {
  return code == "110000000" || code == "001100000" || code == "000011000" || code == "000000110";
}

TEST(MatrixReplayWithAWorker, BothThreadsActivateCellsWhole) {
  QtTestMind t;
  Mind& ai = t.ai;
  ASSERT_TRUE(OpenBrainDatabase(ai));
  Put(ai, 1, [](CellRecord& c) { c.Node01ToCell = 3000; });
  ai.bd.BDLastEntry = 3000;
  Put(ai, 3000, [](CellRecord&) {});
  Put(ai, 1619, [](CellRecord& c) { c.Translation1 = 1; });  // random readings
  Put(ai, 2006, [](CellRecord& c) {
    c.WeightsMiscVar01 = "cell IN to cell OUT";
    c.WeightsMiscVar04 = "<i=cell:1619>";
  });
  // Each replayed cell copies its input code to its output code.
  Put(ai, 2005, [](CellRecord& c) {
    c.InputCode = "000000001";
    c.WeightsMiscVar01 = "cell IN to cell OUT";
  });
  std::string lines;
  for (int k = 0; k < 300; ++k) lines += "2005\r\n";
  const std::string matrix = t.folder.Path("weights/matrix.txt");
  ASSERT_TRUE(common::WriteFileBytes(matrix, lines));

  // The window the worker hands its activations to: its handler runs them
  // on the main thread.
  int ran = 0;
  int bad = 0;
  plat::WindowDesc desc;
  desc.caption = "activations";
  desc.visible = false;
  const plat::WindowId w = t.ui().CreateWindow(desc, [&](plat::WindowId, const plat::Event& e) -> std::intptr_t {
    if (e.kind != plat::EventKind::Private || e.msg != kActivate) return 0;
    NNActivateCell(ai, static_cast<std::int32_t>(e.wParam), "ImageScan");
    plat::Hold hold(ai.BDHold);
    if (!ReadCell(ai, 2006) || !IsDecision(ai.bd.NNExpandedFields.InputCode.Str())) ++bad;
    ++ran;
    return 0;
  });
  std::thread worker([&] {
    for (int k = 0; k < 100; ++k) t.ui().Post(w, plat::Event{.kind = plat::EventKind::Private, .msg = kActivate, .wParam = 2006});
  });
  for (int round = 0; round < 5; ++round) {
    // Every activation sets the file name argument to its cell's weights
    // file, so the name is set and used under one hold, as the program's
    // callers do.
    plat::Hold hold(ai.BDHold);
    ai.kw.SendToCreateAReply02 = matrix;
    NNWorkMatrix(ai);
    ASSERT_TRUE(ReadCell(ai, 2005));
    EXPECT_EQ(ai.bd.NNExpandedFields.OutputCode, "000000001");
  }
  worker.join();
  ASSERT_TRUE(testkit::WaitForPumping([&] { t.ui().WaitEvents(20); }, [&] { return ran == 100; }));
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(ai.cells.NNEStop, 0);
  t.ui().DestroyWindow(w);
  CloseBrainDatabase(ai);
}

}  // namespace
