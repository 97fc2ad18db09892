// The real mindcore, offscreen, in a start folder of its own with the first
// settings as shipped (the input filter and the scroll log switched on): a
// command-line line naming an MP3 file plays it, and the song's track and
// length line reaches the day's log.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "testing/programs.h"
#include "testing/wait_for.h"
#include "testing/test_mind.h"
#include "testing/tone_files.h"
#include "testing/traces.h"

namespace fs = std::filesystem;

namespace {

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first settings as shipped, with the input filter (record 98) and the
// scroll log (record 23) on.
std::string FirstSettingsWithFilter(const std::string& folder) {
  std::vector<std::string> lines;
  EXPECT_TRUE(common::ReadLines(MINDCORE_SOURCE_DIR "/shell/first_settings.txt", lines));
  for (std::string& line : lines)
    if (line.rfind("23  ", 0) == 0) line = "23  | 1 |       | Log scroll";
  lines.push_back("98  | 1 |       | Input filter");
  const std::string path = folder + "first_settings.txt";
  EXPECT_TRUE(common::WriteLines(path, lines));
  return path;
}

TEST(SongOnTheDesktop, AnMp3NamedOnTheCommandLineIsPlayedAndLogged) {
  TempFolder start("song", DataFolders());
  for (const char* file : {"mindcore", "libTOOLBELT.so", "settingsinit"})
    fs::copy_file(std::string(MINDCORE_PROGRAM_DIR "/") + file, start.path + file);
  ASSERT_EQ(Shell("'" + start.path + "settingsinit' '" + start.path + "data/DaRevidazo.dat' '" +
                  FirstSettingsWithFilter(start.path) + "' >/dev/null"),
            0);
  // A two-second tone, made into an MP3 by lame.
  const std::string wav = start.path + "sounds/tone.wav";
  const std::string mp3 = start.path + "sounds/tone.mp3";
  ASSERT_TRUE(testkit::WriteToneWav(wav, 2000));
  ASSERT_TRUE(testkit::WavToMp3(wav, mp3));
  const pid_t child = testkit::StartOffscreen(start.path, start.path + "mindcore", {mp3}, testkit::RuntimeFolder(start.path));
  ASSERT_GT(child, 0);
  const std::string wanted = "PLY:        track: 0 length: 0:02";
  const bool logged =
      static_cast<bool>(testkit::WaitFor([&] { return testkit::AnyHolds(testkit::DailyLogLines(start.path), wanted); }));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(logged) << "the day's log lacks: " << wanted;
}

}  // namespace
