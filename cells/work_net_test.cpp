// The working network: the forward pass, the weights in the cell record, the
// texts of a pass and the network window.
#include <bit>
#include <cstring>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "cells/test_cells.h"
#include "mind/mind.h"

namespace {

using WorkNetTest = CellsTest;

void SetInputs(Mind& ai, const std::string& code) {
  for (int k = 1; k <= 9; ++k) {
    const int d = code[k - 1] - '0';
    ai.cells.NNWorkNet.layer[1][k].value = d;
    ai.cells.NNInputBits[k] = static_cast<std::uint8_t>(d);
  }
}

// The nine output values as digits.
std::string Outputs(Mind& ai) {
  std::string out;
  for (int n = 1; n <= 9; ++n) out += static_cast<char>('0' + ai.cells.NNWorkNet.layer[3][n].value);
  return out;
}

// Output node 1 follows hidden node 1, whose weights the test sets.
void HiddenOneDecides(Mind& ai, std::initializer_list<float> weights) {
  NNNet& net = ai.cells.NNWorkNet;
  net = NNNet{};
  int k = 1;
  for (float w : weights) net.layer[2][1].w[k++] = w;
  net.layer[3][1].w[1] = 1.0f;
}

TEST_F(WorkNetTest, ForwardPassRules) {
  struct Case {
    const char* name;
    std::initializer_list<float> weights;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"all weights 0", {}, "111111111", "000000000"},
      {"a positive sum", {0.5f, -0.25f}, "110000000", "100000000"},
      {"a sum of exactly 0 gives 0", {0.5f, -0.5f}, "110000000", "000000000"},
      // A "2" doubles its input's contribution.
      {"a 2 doubles", {-1.5f, 1.0f}, "120000000", "100000000"},
      {"the same with a 1", {-1.5f, 1.0f}, "110000000", "000000000"},
      // In single precision 1e8 + 1 is 1e8, so the sum lands on 0.
      {"single precision", {1e8f, 1.0f, -1e8f}, "111000000", "000000000"},
  };
  for (const Case& c : cases) {
    HiddenOneDecides(ai, c.weights);
    SetInputs(ai, c.input);
    NNForward(ai);
    EXPECT_EQ(Outputs(ai), c.output) << c.name;
  }
  // An input of zeros gives zeros whatever the weights.
  for (int i = 1; i <= 162; ++i) buf().Weights[i] = 0.3f;
  NNWeightsFromCell(ai);
  SetInputs(ai, "000000000");
  NNForward(ai);
  EXPECT_EQ(Outputs(ai), "000000000");
}

TEST_F(WorkNetTest, CodesTurnThePassIntoTextsAndClearTheInputs) {
  HiddenOneDecides(ai, {1.0f});
  SetInputs(ai, "100000001");
  NNForward(ai);
  NNShowNet(ai);
  NNCodes(ai);
  EXPECT_EQ(ai.cells.NNIn, "100000001");
  EXPECT_EQ(ai.cells.NNOut, "100000000");
  EXPECT_EQ(ai.engine.TempToPrint, "100000001");
  EXPECT_EQ(ai.engine.MiscVar, "100000000");
  EXPECT_EQ(ai.shell.ProcessCounters[151], 1);
  EXPECT_EQ(ai.shell.ProcessCounters[159], 1);
  EXPECT_EQ(ai.shell.ProcessCounters[160], 1);
  // The inputs are cleared, so a second pass without new ones gives zeros.
  NNForward(ai);
  NNShowNet(ai);
  NNCodes(ai);
  EXPECT_EQ(ai.cells.NNIn, "000000000");
  EXPECT_EQ(ai.cells.NNOut, "000000000");
}

TEST_F(WorkNetTest, Weight162IsOutputNode9Input9AtBytes5076To5079) {
  EXPECT_EQ(NNWeightEntry(2, 1, 1), 1);
  EXPECT_EQ(NNWeightEntry(3, 1, 1), 82);
  EXPECT_EQ(NNWeightEntry(3, 9, 9), 162);
  buf() = CellRecord{};
  buf().Weights[0] = 7.0f;
  buf().Weights[163] = 8.0f;
  const float w = -0.123456789f;
  ai.cells.NNWorkNet.layer[3][9].w[9] = w;
  ai.cells.NNWorkNet.layer[2][1].w[1] = 0.5f;
  NNWeightsToCell(ai);
  EXPECT_EQ(buf().Weights[0], 7.0f);
  EXPECT_EQ(buf().Weights[163], 8.0f);
  EXPECT_EQ(buf().Weights[1], 0.5f);
  ASSERT_TRUE(WriteCell(ai, 2005));

  unsigned char bytes[cellfmt::kRecordSize];
  EncodeCell(Get(2005), bytes);
  const auto bits = std::bit_cast<std::uint32_t>(w);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(bytes[5076 + b], (bits >> (8 * b)) & 0xFF) << b;

  ai.cells.NNWorkNet = NNNet{};
  NNWeightsFromCell(ai);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(ai.cells.NNWorkNet.layer[3][9].w[9]), bits);
}

TEST_F(WorkNetTest, ShowNetWritesTheScoreTexts) {
  OpenEditor();
  ai.cells.NNScore = {90, 45, 7};
  ai.cells.NNWorkNet.layer[3][4].value = 1;
  NNShowNet(ai);
  EXPECT_EQ(Editor(225), "Score: 45 / 90   ( 50.% )     ");
  EXPECT_EQ(Editor(226), "Generations: 7      ");
  EXPECT_EQ(ai.cells.NNOutputBits[4], 1);
  ai.cells.NNScore = {0, 0, 0};
  NNShowNet(ai);
  EXPECT_EQ(Editor(225), "Score: 0 / 0   (  0.% )     ");
}

TEST_F(WorkNetTest, TheNetworkWindowIsHiddenAndHandlesItsEvents) {
  ai.cells.NNWindowOpen = 1;
  NNWindowCreate(ai);
  const plat::WindowId w = ai.cells.NNWin;
  ASSERT_NE(w, 0);
  EXPECT_EQ(t.mem.ui.Caption(w), "Nural Network");
  EXPECT_FALSE(t.mem.ui.IsVisible(w));
  EXPECT_TRUE(t.mem.ui.ControlExists(w, 20));

  NNWindowRestart(ai);
  ASSERT_TRUE(t.mem.ui.ControlExists(w, 2));
  EXPECT_EQ(t.mem.ui.Text(w, 2), "Restart");
  EXPECT_TRUE(t.mem.ui.Click(w, 2));
  EXPECT_EQ(ai.cells.NNRetrain, 1);
  EXPECT_FALSE(t.mem.ui.IsVisible(w));
  // The next training puts the button back.
  NNWindowRestart(ai);
  EXPECT_TRUE(t.mem.ui.IsControlVisible(w, 2));

  plat::Event esc;
  esc.kind = plat::EventKind::KeyDown;
  esc.id = 27;
  t.mem.ui.Deliver(w, esc);
  EXPECT_EQ(ai.cells.NNEscape, 1);

  t.mem.ui.RequestClose(w);
  EXPECT_EQ(ai.cells.NNWindowOpen, 0);
  EXPECT_FALSE(t.mem.ui.IsVisible(w));
}

// Weights trained in a run whose network window was closed still reach the
// cell, and the cell's weights still reach the net.
TEST_F(WorkNetTest, WeightCopiesWorkWithTheNetworkWindowClosed) {
  ai.cells.NNWindowOpen = 0;
  ai.cells.NNWorkNet.layer[2][3].w[4] = 0.25f;
  buf() = CellRecord{};
  NNWeightsToCell(ai);
  EXPECT_EQ(buf().Weights[NNWeightEntry(2, 3, 4)], 0.25f);
  buf().Weights[NNWeightEntry(3, 2, 1)] = -0.75f;
  NNWeightsFromCell(ai);
  EXPECT_EQ(ai.cells.NNWorkNet.layer[3][2].w[1], -0.75f);
}

}  // namespace
