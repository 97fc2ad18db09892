// The date cell 804: today's date, weekday and month for tags and keywords.
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "keywords/keywords.h"
#include "log/log.h"
#include "mind/mind.h"
#include "platform/date_text.h"
#include "toolbelt/toolbelt.h"

namespace {
// Fills one fixed cell with today's date, time, weekday and month, all taken from a single clock
// reading so that they agree even around midnight.
constexpr std::int32_t kDateCell = 804;
constexpr std::int32_t kDateType = 2;
}  // namespace

void WriteDateCell(Mind& ai) {
  PassCount(ai);
  const plat::DateTime now = ai.os.clock.Now();
  // The product is at most 31 * 12 = 372, below 512; 3 May gives 15.
  const std::string code = ConvertToBinary09(now.day * now.month);
  const std::string date = plat::DateText(now);
  // Kept until WriteCell, because the record buffer is shared.
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kDateCell);
  CellRecord& cell = ai.bd.NNExpandedFields;
  cell.InputCode = code;
  cell.Translation1 = 0;
  cell.Translation2 = 0;
  cell.Translation4 = kDateType;
  cell.Translation5 = "";
  cell.Translation6 = "date";
  cell.Translation7 = plat::TimeText(now);
  cell.Translation8 = date;
  cell.Translation9 = common::Cut(ai.StartFolder + date + ".html", common::kCellTextMax);
  cell.Translation10 = common::Lower(plat::WeekdayName(now));
  // Just the first five characters of the date text.
  cell.Translation11 = date.substr(0, 5);
  cell.Translation12 = common::Lower(plat::MonthName(now));
  WriteCell(ai, kDateCell);
}
