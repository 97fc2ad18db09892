// The working network: its forward pass, the copies of its 162 weights to and
// from the cell record, the texts of one pass, and the hidden network window.
#include "cells/cells.h"
#include "cells/internal.h"
#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"

using namespace cells;

namespace {

constexpr int kRankingList = 20;
constexpr int kRestartButton = 2;
// The window's own drawing surface: black, nothing draws on it.
constexpr int kNetSurface = 30;
constexpr int kNetWinWidth = 315;
constexpr int kNetWinHeight = 350;

void TraceWeights(Mind& ai, const char* what) {
  if (Tracing(ai)) Trace(ai, what + ai.kw.SendToCreateAReply02);
}

// The editor's score text: "Score: 45 / 90   ( 50.% )     ". The percentage
// takes the picture "###.": the whole number right-aligned in three places
// and a point; with no maximum yet it is 0.
std::string ScoreText(const NNScoreRecord& score) {
  long long percent = 0;
  if (score.MaxScore != 0)
    percent = common::RoundHalfEven(static_cast<double>(score.BestScore) * 100.0 / score.MaxScore);
  std::string digits = common::BareNum(percent);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), ' ');
  return "Score:" + common::NumText(static_cast<long long>(score.BestScore)) + " /" +
         common::NumText(static_cast<long long>(score.MaxScore)) + "   (" + digits + ".% )     ";
}

}  // namespace

void NNForward(Mind& ai) {
  NNNet& net = ai.cells.NNWorkNet;
  for (int layer = 2; layer <= 3; ++layer) {
    for (int n = 1; n <= 9; ++n) {
      NNNode& node = net.layer[layer][n];
      // Products and the sum stay in single precision, rounded at each step:
      // a sum that lands exactly on 0 decides a digit.
      float sum = 0.0f;
      for (int k = 1; k <= 9; ++k) {
        const float product = node.w[k] * static_cast<float>(net.layer[layer - 1][k].value);
        sum = sum + product;
      }
      node.value = sum > 0.0f ? 1 : 0;
    }
  }
}

// The copies run whether or not the network window is open: a run without
// that window keeps what it trains.
void NNWeightsFromCell(Mind& ai) {
  const auto& weights = ai.bd.NNExpandedFields.Weights;
  NNNet& net = ai.cells.NNWorkNet;
  for (int layer = 2; layer <= 3; ++layer)
    for (int n = 1; n <= 9; ++n)
      for (int k = 1; k <= 9; ++k) net.layer[layer][n].w[k] = weights[NNWeightEntry(layer, n, k)];
  TraceWeights(ai, "loading NN weights file: ");
  NNShowNet(ai);
}

void NNWeightsToCell(Mind& ai) {
  auto& weights = ai.bd.NNExpandedFields.Weights;
  const NNNet& net = ai.cells.NNWorkNet;
  for (int layer = 2; layer <= 3; ++layer)
    for (int n = 1; n <= 9; ++n)
      for (int k = 1; k <= 9; ++k) weights[NNWeightEntry(layer, n, k)] = net.layer[layer][n].w[k];
  TraceWeights(ai, "Saving NN weights, file: ");
  NNShowNet(ai);
}

void NNWeightsSave(Mind& ai) { NNWeightsToCell(ai); }

namespace cells {

void ShowScoreTexts(Mind& ai) {
  if (!EditorUp(ai)) return;
  const NNScoreRecord& score = ai.cells.NNScore;
  EditorText(ai, kEditorScore, ScoreText(score));
  EditorText(ai, kEditorGenerations,
             "Generations:" + common::NumText(static_cast<long long>(score.Generations)) + "      ");
}

}  // namespace cells

// The window itself is black from its creation and nothing draws on it, so
// it needs no clearing here.
void NNShowNet(Mind& ai) {
  Cells& c = ai.cells;
  ShowScoreTexts(ai);
  for (int n = 1; n <= 9; ++n) c.NNOutputBits[n] = static_cast<std::uint8_t>(c.NNWorkNet.layer[3][n].value);
}

void NNCodes(Mind& ai) {
  Cells& c = ai.cells;
  std::string& in = ai.engine.TempToPrint;
  std::string& out = ai.engine.MiscVar;
  c.NNOut.clear();
  in.clear();
  out.clear();
  auto& counters = ai.shell.ProcessCounters;
  for (int k = 1; k <= 9; ++k) {
    counters[150 + k] += c.NNInputBits[k];
    counters[159 + k] += c.NNOutputBits[k];
    in += common::BareNum(c.NNInputBits[k]);
    out += common::BareNum(c.NNOutputBits[k]);
    c.NNWorkNet.layer[1][k].value = 0;
    c.NNInputBits[k] = 0;
    c.NNOutputBits[k] = 0;
  }
  c.NNIn = in;
  c.NNOut = out;
  if (Tracing(ai)) Trace(ai, "NN codes: " + c.NNIn + ":" + c.NNOut);
}

void NNWindowCreate(Mind& ai) {
  plat::WindowDesc desc;
  desc.caption = "Nural Network";
  desc.x = 0;
  desc.y = 0;
  desc.width = kNetWinWidth;
  desc.height = kNetWinHeight;
  desc.visible = false;
  desc.controls.push_back(
      {plat::ControlKind::Picture, kNetSurface, "", 0, 0, kNetWinWidth, kNetWinHeight, plat::kStyleNone});
  desc.controls.push_back({plat::ControlKind::ListView, kRankingList, "Hidden           ", 1, 1, 1, 1,
                           plat::kStyleScrollBars | plat::kStyleSorted});
  Mind* mind = &ai;
  ai.cells.NNWin = ai.os.ui.CreateWindow(
      desc, [mind](plat::WindowId w, const plat::Event& e) { return NNWindowHandler(*mind, w, e); });
  plat::Image black;
  black.Resize(kNetWinWidth, kNetWinHeight, plat::MakeRgb(0, 0, 0));
  ai.os.ui.SetImage(ai.cells.NNWin, kNetSurface, black);
  ai.cells.Hooks.NNWinFontsColours(ai);
}

std::intptr_t NNWindowHandler(Mind& ai, plat::WindowId w, const plat::Event& e) {
  Cells& c = ai.cells;
  switch (e.kind) {
    case plat::EventKind::Close:
      // From now on the window is gone for good; the weights still copy.
      c.NNWindowOpen = 0;
      ai.os.ui.Show(w, plat::ShowMode::Hide);
      return 0;
    case plat::EventKind::KeyDown:
      if (e.id == 27) c.NNEscape = 1;
      return 0;
    case plat::EventKind::Command:
      if (e.id != kRestartButton || e.code != plat::Notify::Clicked) return 0;
      ai.os.ui.Show(w, plat::ShowMode::Hide);
      // Controls 1 to 11 close; the Restart button comes back with the next training.
      for (int id = 1; id <= 11; ++id)
        if (ai.os.ui.ControlExists(w, id)) ai.os.ui.ShowControl(w, id, false);
      c.NNRetrain = 1;
      return 0;
    default:
      return 0;
  }
}

void NNWindowRestart(Mind& ai) {
  const plat::WindowId w = ai.cells.NNWin;
  if (w != 0 && ai.os.ui.WindowExists(w)) {
    if (ai.os.ui.ControlExists(w, kRestartButton)) {
      ai.os.ui.ShowControl(w, kRestartButton, true);
    } else {
      ai.os.ui.AddControl(w, {plat::ControlKind::Button, kRestartButton, "Restart", 210, 15, 80, 21,
                              plat::kStyleNone});
    }
  }
  NNForward(ai);
  NNShowNet(ai);
}
