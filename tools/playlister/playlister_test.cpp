// playlister on the in-memory platform with scripted requester answers.
#include "tools/playlister/playlister.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>

#include "common/common.h"
#include "platform/memory/memory.h"
#include "tools/tool_testing.h"

namespace fs = std::filesystem;
using tooltest::Read;

namespace {

// Runs the editor against a window kept in memory: a test queues requester answers, clicks by
// control id, then compares the text box with the bytes on disk. Each test gets its own fixture,
// so no window state or answer carries over.
class Playlister : public ::testing::Test {
 protected:
  // Makes the folder but no list. A test that wants one writes it before Open(), otherwise loading
  // fails and leaves a message box behind.
  void SetUp() override { fs::create_directory(start.path + "data"); }
  void Open() {
    playlister::OpenPlaylister(state, mem.ui, start.path,
                               [this](const std::string& title, const std::string&, const std::string&) {
                                 asked.push_back(title);
                                 // Answers are used up in order, one per opened requester, so a
                                 // click too many gets a cancel and not a repeat.
                                 if (filesAnswers.empty()) return std::vector<std::string>{};
                                 auto answer = filesAnswers.front();
                                 filesAnswers.pop_front();
                                 return answer;
                               });
    // The window id exists only after OpenPlaylister, so Open() has to run before Click() and
    // Box().
    w = state.Window;
  }
  // A failed ASSERT leaves only this helper; the calling test runs on.
  void Click(int id) { ASSERT_TRUE(mem.ui.Click(w, id)); }
  std::string Box() { return mem.ui.Text(w, playlister::kText); }
  // Title and text are joined by "|", so one comparison covers the number, order and wording of
  // the boxes.
  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const auto& b : mem.ui.messageBoxes) titles.push_back(b.title + "|" + b.text);
    return titles;
  }

  tooltest::TempFolder start{"playlister"};
  // Built from start.path, so start must stay declared above it. The status line is compared with
  // exactly this spelling, forward slash included.
  std::string playlist = start.path + "data/TempPlayList.txt";
  plat::MemoryPlatform mem;
  playlister::PlaylisterState state;
  plat::WindowId w = 0;
  // The multi-file requester's answers (none left: cancelled) and titles.
  std::deque<std::vector<std::string>> filesAnswers;
  std::vector<std::string> asked;
};

TEST_F(Playlister, AddTrackPutsTheNewPathsLastInFileAndBox) {
  ASSERT_TRUE(common::WriteFileBytes(playlist, "/m/a.mp3\r\n/m/b.mp3\r\n"));
  Open();
  EXPECT_EQ(Box(), "/m/a.mp3\r\n/m/b.mp3\r\n");
  EXPECT_EQ(mem.ui.Text(w, playlister::kStatus), playlist);

  // The outer braces are the queue, the inner ones the files picked in one requester.
  filesAnswers = {{"/m/c.mp3"}};
  Click(playlister::kAddTrack);
  EXPECT_EQ(Read(playlist), "/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
  EXPECT_EQ(Box(), Read(playlist));
  // A single title also proves that the requester was opened just once.
  EXPECT_EQ(asked, std::vector<std::string>{"Add File"});

  // Cancelled: nothing doubled. A last line typed without its end, and two files.
  Click(playlister::kAddTrack);
  EXPECT_EQ(Read(playlist), "/m/a.mp3\r\n/m/b.mp3\r\n/m/c.mp3\r\n");
  // The typed text has a bare "\n" and no end on its last line. In the file both become "\r\n",
  // otherwise d.mp3 would be glued onto typed.mp3.
  ASSERT_TRUE(mem.ui.TypeText(w, playlister::kText, "/m/a.mp3\n/m/typed.mp3"));
  filesAnswers = {{"/m/d.mp3", "/m/e.mp3"}};
  Click(playlister::kAddTrack);
  EXPECT_EQ(Read(playlist), "/m/a.mp3\r\n/m/typed.mp3\r\n/m/d.mp3\r\n/m/e.mp3\r\n");
  EXPECT_EQ(Box(), Read(playlist));
  EXPECT_TRUE(mem.ui.messageBoxes.empty());
}

TEST_F(Playlister, ClearAllAndSaveAsKeepEachListInItsOwnFile) {
  ASSERT_TRUE(common::WriteFileBytes(playlist, "/m/a.mp3\r\n/m/b.mp3\r\n"));
  Open();
  Click(playlister::kClearAll);
  // Clearing empties the file and does not delete it.
  EXPECT_TRUE(common::FileExists(playlist));
  EXPECT_EQ(Read(playlist), "");

  ASSERT_TRUE(mem.ui.TypeText(w, playlister::kText, "/m/x.mp3\r\n"));
  Click(playlister::kSave);
  EXPECT_EQ(Read(playlist), "/m/x.mp3\r\n");
  // A name without an extension gets ".txt".
  mem.ui.fileAnswers = {start.path + "party"};
  Click(playlister::kSaveAs);
  const std::string party = start.path + "party.txt";
  EXPECT_EQ(Read(party), "/m/x.mp3\r\n");
  // Saving under a new name also makes that file the current list, which the next clear relies on:
  // it empties party.txt and leaves the default list alone.
  EXPECT_EQ(mem.ui.Text(w, playlister::kStatus), party);
  EXPECT_EQ(mem.ui.fileRequests.back().title, "Save File");
  EXPECT_TRUE(mem.ui.fileRequests.back().save);
  Click(playlister::kClearAll);
  EXPECT_EQ(Read(party), "");
  EXPECT_EQ(Read(playlist), "/m/x.mp3\r\n");

  // "Playlist" goes back to the default list; the shown one stays in its file.
  ASSERT_TRUE(mem.ui.TypeText(w, playlister::kText, "/m/y.mp3\r\n"));
  mem.ui.fileAnswers = {playlist};
  Click(playlister::kPlaylist);
  // No button saved y.mp3 after it was typed. It is in party.txt because choosing another list
  // writes the box to the old file first; loading first would lose it.
  EXPECT_EQ(Read(party), "/m/y.mp3\r\n");
  EXPECT_EQ(Box(), "/m/x.mp3\r\n");
  EXPECT_EQ(mem.ui.Text(w, playlister::kStatus), playlist);
  // At the end the box is saved.
  ASSERT_TRUE(mem.ui.TypeText(w, playlister::kText, "/m/z.mp3"));
  playlister::ClosePlaylister(state, mem.ui);
  // Closing writes the text as typed, so no line end is added here, unlike when a track is
  // appended.
  EXPECT_EQ(Read(playlist), "/m/z.mp3");
}

TEST_F(Playlister, TheControlsFollowTheWindowsSize) {
  Open();
  const plat::WindowPlace place = mem.ui.Placement(w);
  EXPECT_EQ(mem.ui.Caption(w), "Va Zuzerozu");
  EXPECT_EQ(place.x, 0);
  EXPECT_EQ(place.y, 0);
  mem.ui.UserResize(w, 600, 400);
  const plat::WindowPlace text = mem.ui.ControlPlace(w, playlister::kText);
  EXPECT_EQ(text.x, 20);
  EXPECT_EQ(text.y, 20);
  // With the left edge at 20, the box ends at 583 and leaves 17 of the 600 pixels free. Downwards
  // it ends at 20 + 315 = 335, ten pixels above the buttons at 345.
  EXPECT_EQ(text.width, 563);
  EXPECT_EQ(text.height, 315);
  // Buttons of 70 pixels stand 80 apart, which leaves gaps of 10.
  const std::vector<std::pair<int, int>> buttons = {{playlister::kSaveAs, 20},
                                                    {playlister::kSave, 100},
                                                    {playlister::kPlaylist, 180},
                                                    {playlister::kClearAll, 260},
                                                    {playlister::kAddTrack, 340}};
  for (const auto& [id, x] : buttons) {
    const plat::WindowPlace b = mem.ui.ControlPlace(w, id);
    EXPECT_EQ(b.x, x) << id;
    EXPECT_EQ(b.y, 345) << id;
    EXPECT_EQ(b.width, 70) << id;
    EXPECT_EQ(b.height, 20) << id;
  }
  // The black rectangle with its red border, 22 pixels short of the bottom.
  const plat::Image back = mem.ui.GetImage(w, playlister::kBackground);
  // ASSERT, because the pixels read below exist only in an image of this size.
  ASSERT_EQ(back.width, 600);
  ASSERT_EQ(back.height, 400);
  EXPECT_EQ(back.At(0, 0), plat::MakeRgb(255, 0, 0));
  EXPECT_EQ(back.At(300, 200), plat::MakeRgb(0, 0, 0));
  // 400 - 22 = 378 rows belong to the rectangle, 0 to 377, so 377 is its lower border and 378 the
  // first white row.
  EXPECT_EQ(back.At(300, 377), plat::MakeRgb(255, 0, 0));
  EXPECT_EQ(back.At(300, 378), plat::MakeRgb(255, 255, 255));
}

TEST_F(Playlister, WithoutAFileAtTheFirstStartTheBoxIsEmptyAndItSaysSo) {
  Open();
  EXPECT_EQ(Box(), "");
  // ASSERT, since the next lines index the first box.
  ASSERT_EQ(mem.ui.messageBoxes.size(), 1u);
  EXPECT_EQ(mem.ui.messageBoxes[0].title, "error...WriteToFile...");
  EXPECT_NE(mem.ui.messageBoxes[0].text.find("playlist"), std::string::npos);
  Click(playlister::kSave);
  EXPECT_EQ(Read(playlist), "");
}

TEST_F(Playlister, AFailedSaveSaysSoAndKeepsTheOldFile) {
  ASSERT_TRUE(common::WriteFileBytes(playlist, "/m/a.mp3\r\n"));
  Open();
  // A list in a folder that does not exist.
  mem.ui.fileAnswers = {start.path + "none/list.txt"};
  Click(playlister::kSaveAs);
  EXPECT_EQ(Titles(), std::vector<std::string>{"error...WriteToFile...|Unable to create file"});

  // A write made to fail on the default list: the old file stays whole.
  mem.ui.fileAnswers = {playlist};
  Click(playlister::kPlaylist);
  // 5000 characters are well over the 1000 bytes that the child below may write to a file.
  ASSERT_TRUE(mem.ui.TypeText(w, playlister::kText, std::string(5000, 'x')));
  // The size limit would stay with the whole test process, so only a forked child gets it. Its
  // message boxes are lost with its memory, so it reports through its exit status: 0 for exactly
  // one new box, 3 otherwise.
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit in bytes. With SIGXFSZ ignored, a write past it returns an error and
    // does not kill the child.
    rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Counted just before the click, because the failed save above already left a box.
    const size_t before = mem.ui.messageBoxes.size();
    Click(playlister::kSave);
    ::_exit(mem.ui.messageBoxes.size() == before + 1 ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "no message for the failed save";
  EXPECT_EQ(Read(playlist), "/m/a.mp3\r\n");
  // Only the playlist itself may be in the folder, so a failed save must not leave a partial file
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(start.path + "data"), {}), 1);
}

}  // namespace
