// DMX output: cells 1511 to 1599 hold the levels of DMX channels 1 to 89 as
// binary input codes; cell 1510 sends every channel the interface carries.
#include <algorithm>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "platform/dmx.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

namespace {

constexpr std::int32_t kAllChannelsCell = 1510;

// Sends the level of the cell's input code to the channel; an empty code
// leaves the channel as it is.
void SendCellLevel(Mind& ai, std::int32_t cell, std::int32_t channel) {
  ReadCellOrEmpty(ai, cell);
  const std::string code = ai.bd.NNExpandedFields.InputCode.Str();
  if (code.empty()) return;
  const std::int32_t level = std::min<std::int32_t>(ConvertBase2ToB10(code.c_str()), 255);
  ai.os.dmx.SetData(channel, level);
}

}  // namespace

// The interface is not asked whether it runs: before it is started it takes
// the calls without effect, and cell 1510 sends nothing while no channels
// were set up.
void ScanDMXNNE(Mind& ai, std::int32_t cell) {
  plat::Hold hold(ai.BDHold);
  if (cell == kAllChannelsCell) {
    for (std::int32_t c = 1; c <= ai.senses.DMXChannelCount; ++c) SendCellLevel(ai, kAllChannelsCell + c, c);
    return;
  }
  if (cell <= kAllChannelsCell || cell > 1599) return;
  SendCellLevel(ai, cell, cell - kAllChannelsCell);
}
