// The alarms: the list of alarm cells in cell 940 and the once-a-minute test.
#include <string>

#include "braindb/braindb.h"
#include "mind/mind.h"
#include "shell/shell.h"
#include "shell/test_periphery.h"

namespace {

const char* const kCaller = "AlarmCheck...Alarm activated";

class Alarms : public PeripheryTest {
 protected:
  void PutAlarm(int32_t n, const std::string& keyword, const std::string& time) {
    EditCell(n, [&](CellRecord& c) {
      c.Translation5 = keyword;
      c.Translation7 = time;
    });
  }
  std::vector<int32_t> List() {
    ReadCell(ai, 940);
    std::vector<int32_t> list;
    for (int k = 1; k <= 9; ++k) list.push_back(ai.bd.NNExpandedFields.NodeToCell(k));
    return list;
  }
  void TickAt(int hour, int minute, int second = 0) {
    SetClock(hour, minute, second);
    AlarmTick(ai);
  }
};

TEST_F(Alarms, ScanListsTheNineLowestAlarmCellsAndNamesTheOthers) {
  for (int32_t n = 2001; n <= 2009; ++n) PutAlarm(n, n % 2 ? "Alarm" : "ALARMSET", "07:05");
  PutAlarm(2050, "alarms", "07:05");  // not an alarm keyword
  PutAlarm(2060, "alarm", "08:00");
  PutAlarm(kLastCell, "alarm", "09:00");
  EditCell(940, [](CellRecord& c) { c.Node01ToNode = 4; });

  AlarmScan(ai);

  EXPECT_EQ(List(), (std::vector<int32_t>{2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009}));
  EXPECT_EQ(ai.bd.NNExpandedFields.Node01ToNode, 4);  // node numbers are left alone
  EXPECT_EQ(ai.bd.ScanLastCell, kLastCell);
  EXPECT_TRUE(Traced("ALM:        more than nine alarm cells, not listed: 2060 3000"));
}

TEST_F(Alarms, TheLastCellOfTheDatabaseIsListedAndTested) {
  PutAlarm(kLastCell, "alarm", "10:00");
  AlarmScan(ai);
  EXPECT_EQ(List()[0], kLastCell);
  EXPECT_FALSE(Traced("not listed:"));
  sh.AlarmMinute = "09:59:30";
  TickAt(10, 0, 5);
  EXPECT_EQ(Activated(kCaller), std::vector<int32_t>{kLastCell});
}

TEST_F(Alarms, AnAlarmFiresOnceADay) {
  PutAlarm(2500, "Alarm", "07:05");
  AlarmScan(ai);
  sh.AlarmMinute = "07:04:50";  // as the start-up leaves it
  TickAt(7, 4, 55);
  EXPECT_TRUE(Activated(kCaller).empty());
  TickAt(7, 5, 2);
  TickAt(7, 5, 30);
  TickAt(7, 6, 0);
  EXPECT_EQ(Activated(kCaller), std::vector<int32_t>{2500});
  EXPECT_EQ(sh.AlarmMinute, "07:06");
  for (int hour : {12, 18, 23, 3, 7}) TickAt(hour, hour == 7 ? 4 : 0);
  EXPECT_EQ(Activated(kCaller).size(), 1u);
  TickAt(7, 5, 1);
  EXPECT_EQ(Activated(kCaller), (std::vector<int32_t>{2500, 2500}));
}

TEST_F(Alarms, AMinuteWithoutATickIsCaughtUpOnce) {
  struct Case {
    const char* last;
    int hour, minute;
    const char* alarm;
    bool fires;
  };
  const Case cases[] = {
      {"07:03", 7, 7, "07:05", true},     // passed between two ticks
      {"07:03", 7, 7, "07:07", true},     // the minute of the tick itself
      {"07:03", 7, 7, "07:03", false},    // tested by the tick before
      {"07:03", 7, 7, "07:08", false},    // not yet
      {"23:58", 0, 2, "00:00", true},     // over midnight
      {"23:58", 0, 2, "23:59", true},
      {"23:58", 0, 2, "23:58", false},
      {"07:03:10", 7, 7, "07:05", false},  // first tick after start: this minute only
      {"07:03:10", 7, 7, "07:07", true},
      {"09:00", 8, 0, "08:30", false},    // the clock set back an hour
      {"09:00", 8, 0, "08:00", true},
      {"07:03", 7, 7, "7:05", false},     // other forms never match
      {"07:03", 7, 7, "07.05", false},
      {"07:03", 7, 7, "07:05:00", false},
      {"07:03", 7, 7, "07:65", false},
  };
  for (const Case& c : cases) {
    PutAlarm(2500, "alarm", c.alarm);
    AlarmScan(ai);
    t.mem.debug.lines.clear();
    sh.AlarmMinute = c.last;
    TickAt(c.hour, c.minute, 30);
    EXPECT_EQ(Activated(kCaller).size(), c.fires ? 1u : 0u) << c.last << " -> " << c.alarm;
  }
}

TEST_F(Alarms, TwoAlarmsOfOneMinuteBothFireAndEachEndsItsCycle) {
  PutAlarm(2400, "alarm", "18:30");
  PutAlarm(2600, "alarmset", "18:30");
  AlarmScan(ai);
  // Places that hold no alarm cell, or a cell past the end, are skipped.
  EditCell(940, [](CellRecord& c) {
    c.Node03ToCell = 2700;
    c.Node04ToCell = kLastCell + 5;
    c.Node05ToCell = 1;
  });
  sh.AlarmMinute = "18:29";
  ai.engine.ToPrint = "left over";
  TickAt(18, 30, 1);
  EXPECT_EQ(Activated(kCaller), (std::vector<int32_t>{2400, 2600}));
  EXPECT_EQ(ai.engine.ToPrint, "");
}

}  // namespace
