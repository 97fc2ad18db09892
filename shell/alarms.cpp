// The alarms: cells whose keyword is "alarm" (or "alarmset") and whose field
// 7 holds a time of day "hh:mm" are activated when the clock reaches that
// minute, every day. The list of alarm cells, nine at most, is kept in the
// node links of cell 940.
#include <mutex>

#include "common/common.h"
#include "shell/mind.h"

namespace {

constexpr int32_t kAlarmListCell = 940;
constexpr int kAlarmPlaces = 9;
// A step of the clock longer than this counts as the clock set back, not as
// minutes gone by without a tick.
constexpr int kLongestCatchUp = 12 * 60;
constexpr int kMinutesPerDay = 24 * 60;

bool IsAlarmCell(const CellRecord& cell) {
  const std::string keyword = common::Lower(cell.Translation5.View());
  return keyword == "alarm" || keyword == "alarmset";
}

// The current minute: the first five characters of the clock text hh:mm:ss.
std::string ClockMinute(Mind& ai) { return common::Left(TimeOfDay(ai), 5); }

// Minutes since midnight of a text "hh:mm" (exactly so); -1 for any other.
int MinuteOfDay(std::string_view text) {
  if (text.size() != 5 || text[2] != ':') return -1;
  for (size_t i : {0u, 1u, 3u, 4u})
    if (text[i] < '0' || text[i] > '9') return -1;
  const int hour = (text[0] - '0') * 10 + (text[1] - '0');
  const int minute = (text[3] - '0') * 10 + (text[4] - '0');
  if (hour > 23 || minute > 59) return -1;
  return hour * 60 + minute;
}

// True when the alarm's minute lies after the last tick's minute and not
// after now. A minute passed without a tick (a long activation, a main
// interval above a minute) is caught up this way. Without a last tick (the
// start-up leaves the time with seconds) only the current minute counts.
bool AlarmDue(int alarm, int last, int now) {
  if (alarm < 0 || now < 0) return false;
  const int gone = (now - last + kMinutesPerDay) % kMinutesPerDay;
  if (last < 0 || gone > kLongestCatchUp) return alarm == now;
  const int since = (now - alarm + kMinutesPerDay) % kMinutesPerDay;
  return since < gone;
}

}  // namespace

void AlarmScan(Mind& ai) {
  plat::Hold hold(ai.BDHold);
  BrainDb& bd = ai.bd;
  ReadCell(ai, 1);
  bd.ScanLastCell = bd.NNExpandedFields.Node01ToCell;
  std::array<int32_t, kAlarmPlaces + 1> list{};
  int count = 0;
  std::string leftOut;
  for (int32_t n = 2; n <= bd.ScanLastCell; ++n) {
    if (!ReadCell(ai, n) || !IsAlarmCell(bd.NNExpandedFields)) continue;
    ++count;
    if (count <= kAlarmPlaces) {
      list[count] = n;
    } else {
      leftOut += common::NumText(n);
    }
  }
  if (ReadCell(ai, kAlarmListCell)) {
    for (int k = 1; k <= kAlarmPlaces; ++k) bd.NNExpandedFields.NodeToCell(k) = list[k];
    WriteCell(ai, kAlarmListCell);
  }
  // The list has nine places: say which alarm cells never fire.
  if (!leftOut.empty())
    Scrole(ai, common::Cut("ALM:        more than nine alarm cells, not listed:" + leftOut, common::kScrollLineMax));
  BigVarTwoSetUp(ai);
}

void AlarmTick(Mind& ai) {
  BrainDb& bd = ai.bd;
  std::array<int32_t, kAlarmPlaces + 1> list{};
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, 1);
    bd.ScanLastCell = bd.NNExpandedFields.Node01ToCell;
    // Kept here: an activation may read other cells into the buffer.
    if (ReadCell(ai, kAlarmListCell))
      for (int k = 1; k <= kAlarmPlaces; ++k) list[k] = bd.NNExpandedFields.NodeToCell(k);
  }
  const int32_t last = bd.ScanLastCell;
  for (int k = 1; k <= kAlarmPlaces; ++k)
    if (list[k] >= 2 && list[k] <= last) AlarmCheck(ai, list[k]);
  ai.shell.AlarmMinute = ClockMinute(ai);
}

void AlarmCheck(Mind& ai, int32_t cell) {
  const std::string now = ClockMinute(ai);
  if (ai.shell.AlarmMinute == now) return;
  const CellRecord alarm = ReadCellCopy(ai, cell);
  if (!IsAlarmCell(alarm)) return;
  if (!AlarmDue(MinuteOfDay(alarm.Translation7.View()), MinuteOfDay(ai.shell.AlarmMinute), MinuteOfDay(now)))
    return;
  NNActivateCell(ai, cell, "AlarmCheck...Alarm activated");
  ResetVars(ai);
}
