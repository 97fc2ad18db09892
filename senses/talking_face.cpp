// The talking face: one random mouth a step while steps are left, then the
// neutral face.
#include <string>

#include "common/common.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"
#include "senses/senses.h"
#include "toolbelt/toolbelt.h"

void TalkFaceStep(Mind& ai) {
  Senses& se = ai.senses;
  if (se.TalkSteps <= 0) {
    DrawAiFace(ai, "000000000", 110, 110);
    return;
  }
  const auto r = static_cast<std::int32_t>(common::RoundHalfEven(1023.0 * ai.os.random.Next()));
  DrawAiFace(ai, ConvertToBinary09(r), 110, 110);
  se.TalkSteps -= 1;
  ai.os.ui.SetTimer(ai.shell.AiWin, aiwin::kTalkFaceTimer, kTalkStepMs);
}
