// Texts on their way into a log line, a trace or a status text may carry what
// a peer, a page or a file sent: every control character but the tab (which
// the log's own lines use) becomes a blank, so each stays one line with no
// terminal escape of its own. The texts are Windows-1252 wherever they are
// written (the log files as they stand, the traces turned into UTF-8), so
// the controls are those of Windows-1252: below 32, 127, and the five bytes
// it leaves undefined, which stand for the C1 controls of the same number
// (common::BlankControls).
//
// Nor do they show a pass: each stretch equal to the own or the peer's pass,
// letter case aside, becomes "*****".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/common.h"

namespace logline {

// A C1 control written in UTF-8 (0xC2 and a byte from 0x80 to 0x9F, as a
// peer may send it) is a terminal escape to whoever reads the log as UTF-8:
// both of its bytes become blanks too.
inline std::string Plain(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i + 1 < out.size(); ++i) {
    const auto next = static_cast<unsigned char>(out[i + 1]);
    if (static_cast<unsigned char>(out[i]) == 0xC2 && next >= 0x80 && next < 0xA0) out[i] = out[i + 1] = ' ';
  }
  return common::BlankControls(out, true);
}

inline constexpr std::string_view kHiddenPass = "*****";

// The text with every stretch that equals one of the passes, letter case
// aside, as kHiddenPass; empty passes hide nothing.
inline std::string WithoutPasses(std::string_view text, std::initializer_list<std::string_view> passes) {
  std::string out(text);
  for (std::string_view pass : passes) {
    if (pass.empty()) continue;
    const std::string lowPass = common::Lower(pass);
    std::string low = common::Lower(out);
    for (size_t at = low.find(lowPass); at != std::string::npos; at = low.find(lowPass, at + kHiddenPass.size())) {
      out.replace(at, pass.size(), kHiddenPass);
      low.replace(at, pass.size(), kHiddenPass);
    }
  }
  return out;
}

}  // namespace logline
