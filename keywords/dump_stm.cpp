// The short-term memory written to "DumpSTM.txt"; "dumpstm" also empties it
// and the previous replies.
#include <algorithm>
#include <string>

#include "common/common.h"
#include "keywords/keywords.h"
#include "mind/mind.h"

void DumpSTM(Mind& ai) {
  Engine& en = ai.engine;
  const bool empty = ai.kw.CreateAReply == "dumpstm";
  common::TextFile out(common::StartPath(ai.StartFolder, "DumpSTM.txt"), "w");
  if (!out.IsOpen()) return;
  const std::int32_t last = std::min<std::int32_t>(en.STMSize, static_cast<std::int32_t>(en.STMInputs.size()) - 1);
  for (std::int32_t i = 2; i <= last; ++i) out.WriteLine(en.STMInputs[i]);
  if (empty) {
    out.WriteLine("**** PREVIOUS OUTPUTS ****");
    for (int i = 1; i <= 9; ++i) out.WriteLine(en.PreviousAnswers[i]);
  }
  // What was not written whole is not emptied.
  if (!out.Close() || !empty) return;
  for (std::int32_t i = 2; i <= last; ++i) en.STMInputs[i].clear();
  for (int i = 1; i <= 9; ++i) en.PreviousAnswers[i].clear();
}
