// The readings of a received text that both channels share.
#include <climits>

#include "common/common.h"
#include "log/log.h"
#include "messaging/internal.h"
#include "mind/mind.h"

namespace msgkit {

// Gives 0 when no digit follows the leading spaces, which CellRequest takes as no cell.
std::int32_t ReadDigits(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Tested after each digit, so a long run of digits can't overflow n.
    if (n > INT32_MAX) return INT32_MAX;
  }
  return static_cast<std::int32_t>(n);
}

CellOrder ReadCellOrder(const std::string& text) {
  CellOrder order;
  const size_t pw = common::InStr(text, "pw:");
  // InStr counts from 1, 0 meaning absent: "ac:5 pw:x" gives pw 6 and head "ac:5 ", so markers
  // inside the pass don't count.
  const std::string head = pw > 0 ? common::Left(text, pw - 1) : text;
  if (const size_t ac = common::InStr(head, "ac:")) order.cell = ReadDigits(common::Mid(head, ac + 3));
  if (const size_t in = common::InStr(head, "in:")) {
    order.hasCode = true;
    order.code = common::Mid(text, in + 3, 9);
  }
  return order;
}

void LogAndKeep(Mind& ai, const std::string& line) {
  // Held over both steps, so no other holder comes between them.
  plat::Hold section(ai.ScroleSection);
  Scrole(ai, line);
  ai.log.LogText[4] = line;
}

}  // namespace msgkit
