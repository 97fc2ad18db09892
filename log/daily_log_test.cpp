/*
 * Runs LogToFile against a TestMind, whose clock, folder and window are test doubles, and reads
 * back the text file it leaves in "logs". A test sets the clock where the date matters, switches
 * LogActivity on, fills the log and engine fields that make up a record, and calls LogToFile. It
 * then compares the file with the expected text, and often the counters and fields that the call
 * changes. The later tests call it repeatedly on one TestMind, since outage and note state carries
 * over between records.
 */
#include <sys/stat.h>

#include "gmock/gmock.h"
#include "log/log.h"
#include "mind/mind.h"
#include "testing/main_window.h"

using ::testing::ElementsAre;

namespace {

// Both the name of the day's file and the date line come from this clock, so a test that expects
// either must set it before LogToFile runs.
void SetClock(TestMind& t, int day, int month, int year, int hour, int minute, int second) {
  plat::DateTime now;
  now.day = day;
  now.month = month;
  now.year = year;
  now.hour = hour;
  now.minute = minute;
  now.second = second;
  t.mem.clock.SetNow(now);
}

// Gives the raw bytes instead of split lines, so that a comparison also covers the "\r\n" endings.
std::string FileBytes(const std::string& path) {
  std::string bytes;
  common::ReadFileBytes(path, bytes);
  return bytes;
}

}  // namespace

// Slots 2 and 5 of LogText are filled only to show that they stay out of the record; slots 1, 4
// and 3 are written, in that order.
TEST(LogToFile, WritesAFullRecordByteForByte) {
  TestMind t;
  SetClock(t, 13, 12, 2024, 9, 5, 7);
  Shell& sh = t.ai.shell;
  Engine& en = t.ai.engine;
  sh.LogActivity = 1;
  t.ai.log.Pass = 345;
  t.ai.log.LogEventText = "Error..cell 2001";
  t.ai.log.LogText[1] = "OUT: RQ: 7  RQW: 7, OU: BD,  Brain Database, hi";
  t.ai.log.LogText[2] = "not written";
  t.ai.log.LogText[3] = "an error";
  t.ai.log.LogText[4] = "a message";
  t.ai.log.LogText[5] = "not written either";
  en.ReplyQuality = 7;
  en.InputSentenceCode = "NNB";
  en.STTypeWords = "is question ";
  en.AiInput = "hello there";
  en.ToPrint = "hi";

  LogToFile(t.ai);
  EXPECT_EQ(FileBytes(t.Path("logs\\13-12-2024.txt")),
            "****\r\n"
            "date: 13-12-2024  time: 09:05:07 pass: 345 Error..cell 2001 RQ: 7  SC: NNB  ST: is question \r\n"
            "has there been a brain error trigger: Error..cell 2001\r\n"
            "OUT: RQ: 7  RQW: 7, OU: BD,  Brain Database, hi\r\n"
            "input: hello there\r\n"
            "output: hi\r\n"
            "message: a message\r\n"
            "error: an error\r\n");
  // The "Error..cell" branch empties the event text once its extra line is written.
  EXPECT_EQ(t.ai.log.LogEventText, "");
  EXPECT_EQ(t.ai.log.LogText[1], "OUT: RQ: 7  RQW: 7, OU: BD,  Brain Database, hi") << "not emptied here";
  EXPECT_EQ(en.ToPrintTrace[9], "hi");
  EXPECT_EQ(sh.ProcessCounters[46], 1);
}

// The match for "Error..cell" heeds letter case, so the lower-case text here adds no trigger line
// and is not emptied.
TEST(LogToFile, AnEmptyRecordKeepsItsSeparators) {
  TestMind t;
  SetClock(t, 1, 2, 2025, 23, 0, 0);
  t.ai.shell.LogActivity = 1;
  t.ai.engine.ReplyQuality = -3;
  t.ai.log.LogEventText = "error..cell 12";
  LogToFile(t.ai);
  EXPECT_EQ(FileBytes(t.Path("logs\\01-02-2025.txt")),
            "****\r\ndate: 01-02-2025  time: 23:00:00 pass: 0 error..cell 12 RQ: -3  SC:   ST: \r\n");
  EXPECT_EQ(t.ai.log.LogEventText, "error..cell 12") << "only the exact text is a brain error";
}

TEST(LogToFile, ARecordAfterMidnightGoesToTheNewDay) {
  TestMind t;
  SetClock(t, 31, 12, 2024, 23, 59, 59);
  t.ai.shell.LogActivity = 1;
  LogToFile(t.ai);
  // 2000 ms after 23:59:59 is 00:00:01 on the next day, which here also changes the month and year
  // in the file name.
  t.mem.clock.Advance(2000);
  LogToFile(t.ai);
  EXPECT_EQ(FileLines(t.Path("logs\\31-12-2024.txt")).size(), 2u);
  EXPECT_THAT(FileLines(t.Path("logs\\01-01-2025.txt")),
              ElementsAre("****", "date: 01-01-2025  time: 00:00:01 pass: 0  RQ: 0  SC:   ST: "));
}

// The day's log holds what visitors and peers said: one made before with
// any mode is for the owner alone once the Ai writes to it.
TEST(LogToFile, TheDaysLogIsTheOwnersAloneAlsoWhenItExistedBefore) {
  TestMind t;
  SetClock(t, 2, 3, 2025, 10, 0, 0);
  t.ai.shell.LogActivity = 1;
  const std::string path = t.Path("logs\\02-03-2025.txt");
  ASSERT_TRUE(common::WriteFileBytes(path, "earlier\r\n"));
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  LogToFile(t.ai);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // One earlier line plus the separator and the date line make three: the record is appended and
  // the old content kept.
  EXPECT_EQ(FileLines(path).size(), 3u);
}

// ToPrint is filled so that the empty ToPrintTrace[9] proves the early return, which comes before
// any counter or trace is touched.
TEST(LogToFile, DoesNothingWhenLogActivityIsOff) {
  TestMind t;
  t.ai.engine.ToPrint = "hi";
  LogToFile(t.ai);
  EXPECT_FALSE(common::FileExists(DailyLogPath(t.ai)));
  EXPECT_EQ(t.ai.shell.ProcessCounters[46], 0);
  EXPECT_EQ(t.ai.shell.ProcessCounters[47], 0);
  EXPECT_EQ(t.ai.engine.ToPrintTrace[9], "");
}

// The first failure sets LogOutage and scrolls the problem; the second finds it set and is only
// counted, hence 2 in counter 47 but one line in the box.
TEST(LogToFile, AMissingLogsFolderScrollsTheProblemOnce) {
  TestMind t;
  OpenTestAiWin(t, 600);
  std::filesystem::remove_all(t.Path("logs"));
  t.ai.shell.LogActivity = 1;
  LogToFile(t.ai);
  LogToFile(t.ai);
  EXPECT_EQ(t.ai.log.ScroleLine, "PTL:        Problem adding text To Log ");
  EXPECT_EQ(t.ai.log.LogText[3], "Problem adding text To Log ");
  EXPECT_EQ(t.ai.shell.ProcessCounters[47], 2);
  EXPECT_EQ(t.ai.shell.ProcessCounters[46], 0);
  std::string box = t.mem.ui.Text(t.ai.shell.AiWin, aiwin::kScrollBox);
  EXPECT_EQ(common::InStr(box, "PTL:"), common::InStrRev(box, "PTL:")) << "one line";
  EXPECT_FALSE(common::FolderExists(t.Path("logs"))) << "the folder is not made";
}

// A note that went only into LastMessage is the error line of the next
// record, once; the cycle's own error comes first and the note waits.
TEST(LogToFile, ANoteInLastMessageIsTheErrorLineOfTheNextRecord) {
  TestMind t;
  SetClock(t, 2, 3, 2025, 10, 0, 0);
  t.ai.shell.LogActivity = 1;
  NoteLastMessage(t.ai, "Unable to read file Message...FindDIRNames...");
  t.ai.log.LogText[3] = "the cycle's error";
  LogToFile(t.ai);
  // LogToFile leaves LogText[3] as it was, and the waiting note is written only when that slot is
  // empty.
  t.ai.log.LogText[3].clear();
  LogToFile(t.ai);
  // A third record with nothing new shows that the note was used up by the second.
  LogToFile(t.ai);
  // Reads the file again at each call, so the later check sees the records added since.
  const auto errors = [&] {
    std::vector<std::string> found;
    for (const std::string& line : FileLines(t.Path("logs\\02-03-2025.txt")))
      if (line.rfind("error: ", 0) == 0) found.push_back(line);
    return found;
  };
  EXPECT_THAT(errors(), ElementsAre("error: the cycle's error", "error: Unable to read file Message...FindDIRNames..."));
  EXPECT_EQ(t.ai.log.LastMessage, "Unable to read file Message...FindDIRNames...") << "kept as the last message";

  // A message shown is its own record's error line and leaves no note waiting.
  NoteLastMessage(t.ai, "a note");
  ShowMessage(t.ai, "text", "title");
  t.ai.log.LogText[3].clear();
  LogToFile(t.ai);
  EXPECT_THAT(errors(), ElementsAre("error: the cycle's error", "error: Unable to read file Message...FindDIRNames...",
                                    "error: title - text"));
}
