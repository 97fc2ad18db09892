/*
 * Drives the input cleaner and the two file readers through a test mind and checks what each
 * leaves in its state. The cleaner works on the typed line in place. The per-tick feed hands lines
 * of a file to the input box, while the per-call reader puts its line into the reply and keeps its
 * position in a cell. Cases that share one mind reset whatever the previous case changed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/internal.h"
#include "engine/test_engine.h"
#include "mind/mind.h"
#include "senses/senses.h"

class InputFilterTest : public EngineTest {
 protected:
  std::string WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = ai.StartFolder + "/" + name;
    EXPECT_TRUE(common::WriteLines(path, lines));
    return path;
  }
};

TEST_F(InputFilterTest, CleansTheLine) {
  // Only a lone number above 2000 and below the last cell becomes its cell's word; "2050 apples"
  // has a blank, so it counts as 0.
  PutWord(2050, "banana");
  struct Case {
    std::string in, out;
    bool question;
  } cases[] = {
      {"Hello, (world)!", "hello   world", false},
      {"Is it?", "is it", true},
      {"2050", "banana", false},
      {"2000", "2000", false},
      {"2100", "2100", false},  // the last cell itself
      {"2050 apples", "2050 apples", false},
  };
  for (const auto& c : cases) {
    ai.engine.AiInput = c.in;
    // InputFiltre sets this slot but never clears it, so an earlier question would carry over.
    ai.engine.ToPrintTrace[16].clear();
    InputFiltre(ai);
    EXPECT_EQ(ai.engine.AiInput, c.out) << c.in;
    EXPECT_EQ(ai.engine.ToPrintTrace[16] == "question", c.question) << c.in;
  }
  EXPECT_TRUE(WasLogged("IF:         Input: 2050, as a number: 2050"));
  // 2100 is logged though not replaced: the log line depends only on passing 2000.
  EXPECT_TRUE(WasLogged("IF:         Input: 2100, as a number: 2100"));
  EXPECT_FALSE(WasLogged("IF:         Input: 2000, as a number: 2000"));
}

TEST_F(InputFilterTest, TypedSongPlaysOnlyItsPath) {
  ai.engine.AiInput = "play C:\\My Music\\Song.MP3 now";
  InputFiltre(ai);
  EXPECT_EQ(ai.senses.SongFile, "C:\\My Music\\Song.MP3");
  EXPECT_EQ(ai.senses.SongOn, 1);
  EXPECT_EQ(MP3PathInLine("x \"a\"b.mp3"), "ab.mp3");
  EXPECT_EQ(MCIFileName("a\" type x.mp3"), "\"a type x.mp3\"");
}

TEST_F(InputFilterTest, FileReadGivesOneInputPerTick) {
  ai.engine.FileToInputName = WriteFile("three.txt", {"first line", "second line", std::string(230, 'x')});
  ai.engine.FileToInputNext = ai.engine.FileToInputName;
  // The tick raises the line number before reading, so 1 feeds the first line.
  ai.engine.FileToInputLine = 1;
  std::vector<std::string> box;
  for (int i = 0; i < 4; ++i) {
    FileToInputTick(ai);
    box.push_back(Box(aiwin::kInputBox));
    // A box that still holds text would send the next line to the queue instead.
    engine::SetBoxText(ai, "");
  }
  EXPECT_EQ(box[0], "first line");
  EXPECT_EQ(box[1], "second line");
  EXPECT_EQ(box[2], std::string(220, 'x') + "...");
  EXPECT_EQ(box[3], "");
  EXPECT_EQ(ai.engine.FileToInputLine, 0);
}

// The factor that slows the feed scales the interval in 64 bits and is held
// to the timer's range: no overflow, no pass a day away.
TEST_F(InputFilterTest, FileReadFactorIsHeldToTheTimersRange) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {0, 3000}, {-5, 3000}, {2, 6000}, {20, 60000}, {1000000, 60000}, {INT32_MAX, 60000}};
  for (auto [factor, interval] : cases) {
    ai.engine.FileToInputName = WriteFile("feed.txt", {"a", "b", "c"});
    ai.engine.FileToInputLine = 1;
    ai.engine.FileToInputFactor = factor;
    // The tick scales this value in place, so without the reset the factors would compound.
    ai.shell.MainTimerMs = 3000;
    FileToInputTick(ai);
    EXPECT_EQ(ai.shell.MainTimerMs, interval) << factor;
  }
}

TEST_F(InputFilterTest, FileReadFailureStopsFeeding) {
  ai.engine.FileToInputName = ai.StartFolder + "/missing.txt";
  ai.engine.FileToInputLine = 1;
  FileToInputTick(ai);
  EXPECT_EQ(ai.engine.FileToInputLine, 0);
  EXPECT_EQ(ai.shell.ProcessCounters[37], 1);
}

TEST_F(InputFilterTest, ReadFileLineAdvancesTheCounter) {
  ai.engine.FileToInputName = WriteFile("five.txt", {"l1", "l2", "l3", "l4", "l5"});
  ai.kw.KeywordCell = 2050;
  // With five lines, 3 gives "l3" and moves on to 4; 6 runs out, giving Translation8 and
  // restarting at 1; 0 reads nothing and moves to 1.
  struct Case {
    std::string field7, line, after;
  } cases[] = {{" 3", "l3", " 4"}, {" 6", "past end", " 1"}, {" 0", "", " 1"}};
  for (const auto& c : cases) {
    EditCell(2050, [&](CellRecord& r) {
      r.Translation7 = c.field7;
      r.Translation8 = "past end";
    });
    ReadFileLine(ai);
    EXPECT_EQ(ai.engine.ToPrint, c.line) << c.field7;
    EXPECT_EQ(Cell(2050).Translation7.Str(), c.after) << c.field7;
  }
}
