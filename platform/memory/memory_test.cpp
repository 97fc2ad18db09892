// What only the in-memory platform does: scripts, records, the manual clock
// and the channel between windows of one process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/common.h"
#include "platform/memory/memory.h"
#include "platform/posix/image_files.h"
#include "testing/test_mind.h"

namespace plat {
namespace {

// Scripted answers are used up from the front, one per call. Each part below asks once more than
// its script provides, to reach the default as well.
TEST(MemoryDialogs, AnswersComeFromTheScriptThenTheDefaults) {
  MemoryPlatform mem;
  mem.ui.messageBoxAnswers = {Answer::No};
  EXPECT_EQ(mem.ui.MessageBox("Sure?", "Question", Buttons::YesNo), Answer::No);
  // The script is empty now, so a box with a Yes button answers Yes.
  EXPECT_EQ(mem.ui.MessageBox("Sure?", "Question", Buttons::YesNo), Answer::Yes);
  EXPECT_EQ(mem.ui.MessageBox("Done", "Info", Buttons::Ok), Answer::Ok);
  ASSERT_EQ(mem.ui.messageBoxes.size(), 3u);
  EXPECT_EQ(mem.ui.messageBoxes[0].text, "Sure?");
  // The record holds the answer given, so a test can tell a scripted No from a default Yes
  // afterwards.
  EXPECT_EQ(mem.ui.messageBoxes[0].answer, Answer::No);
  EXPECT_EQ(mem.ui.messageBoxes[2].title, "Info");

  mem.ui.fileAnswers = {"/tmp/a.txt"};
  EXPECT_EQ(mem.ui.OpenFileRequester("Open", "/tmp", "Text (*.txt)"), "/tmp/a.txt");
  // Open and save take their answers from the same script, and the first call has emptied it.
  EXPECT_EQ(mem.ui.SaveFileRequester("Save", "/tmp", "Text (*.txt)"), "");
  ASSERT_EQ(mem.ui.fileRequests.size(), 2u);
  EXPECT_FALSE(mem.ui.fileRequests[0].save);
  EXPECT_TRUE(mem.ui.fileRequests[1].save);

  mem.ui.menuAnswers = {3};
  // PopupMenu only records the items and does not look at the window, so 0 will do as its id.
  EXPECT_EQ(mem.ui.PopupMenu(0, {{3, "Exit"}}), 3);
  EXPECT_EQ(mem.ui.PopupMenu(0, {{3, "Exit"}}), 0);
}

// Goes through the life of an icon: refused, shown, changed, clicked and removed. The clicks are
// delivered directly, so no pump is needed.
TEST(MemoryTray, AbsentTrayRefusesAndClicksReachTheOwner) {
  MemoryPlatform mem;
  std::vector<Notify> got;
  WindowId w = mem.ui.CreateWindow({}, [&](WindowId, const Event& e) {
    if (e.kind == EventKind::Tray) got.push_back(e.code);
    return std::intptr_t{0};
  });
  mem.ui.hasTray = false;
  EXPECT_FALSE(mem.ui.ShowTrayIcon(w, "ai.ico", "Ai"));
  // A refused icon must leave no trace in the record.
  EXPECT_FALSE(mem.ui.tray.shown);
  mem.ui.hasTray = true;
  EXPECT_TRUE(mem.ui.ShowTrayIcon(w, "ai.ico", "Ai"));
  mem.ui.SetTrayTip("busy");
  EXPECT_EQ(mem.ui.tray.tip, "busy");
  mem.ui.TrayClick(Notify::RightClick);
  EXPECT_EQ(got, std::vector<Notify>{Notify::RightClick});
  mem.ui.RemoveTrayIcon();
  // With the icon removed there is no owner to tell, so the count below stays at 1.
  mem.ui.TrayClick(Notify::LeftClick);
  EXPECT_EQ(got.size(), 1u);
}

TEST(ManualClock, WallClockFollowsTheTicks) {
  ManualClock clock;
  clock.SetNow({2023, 12, 31, 23, 59, 59, 500});
  // 600 ms after 23:59:59.500 it is 00:00:00.100, so this one step carries over into second,
  // minute, hour, day, month and year.
  clock.Sleep(600);
  DateTime t = clock.Now();
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 100);
  EXPECT_EQ(t.weekday, 1);  // a Monday
  // The ticks started at 0 and took no notice of SetNow; only the sleep counts.
  EXPECT_EQ(clock.Ticks(), 600);
  clock.Advance(-5);  // ticks never go back
  EXPECT_EQ(clock.Ticks(), 600);
  // Set when 600 ticks have passed already: the base has to move along, or the new time would be
  // off by them. The date is a leap day, to check the calendar both ways.
  clock.SetNow({2024, 2, 29, 12, 0, 0, 0});
  EXPECT_EQ(clock.Now().weekday, 4);  // a Thursday
}

TEST(SeededRandom, RepeatsForTheSameSeedAndServesForcedValuesFirst) {
  SeededRandom a(7), b(7);
  // Two generators with the same seed must agree draw by draw, which is what makes a test run
  // repeatable.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Next(), b.Next());
  // The two forced values lie at the bottom and just below the top of what Next gives, so they
  // must map to the two ends of the range, 1 and 6.
  a.forced = {0.0, 0.999999};
  EXPECT_EQ(a.Between(1, 6), 1);
  EXPECT_EQ(a.Between(1, 6), 6);
  // These draws come from the generator again, since the forced values are used up. The assertions
  // end the test at the first value out of range instead of reporting up to a thousand.
  for (int i = 0; i < 1000; ++i) {
    int v = a.Between(6, 1);  // reversed bounds work too
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
  }
}

TEST(RecordingLauncher, RecordsEveryStartAndGivesTheSetResult) {
  MemoryPlatform mem;
  // The start goes through the interface the program uses, and the record is read from the object
  // behind it.
  EXPECT_TRUE(mem.platform().launcher.Start("relaunch", {}, "/opt/ai/"));
  mem.launcher.result = false;
  // The parameter string is split before it is recorded: the quotes hold "b c" together as one
  // argument and are then dropped. The start is recorded although it reports failure.
  EXPECT_FALSE(mem.platform().launcher.StartWithParameters("x.txt", "-a \"b c\"", ""));
  ASSERT_EQ(mem.launcher.starts.size(), 2u);
  EXPECT_EQ(mem.launcher.starts[0].file, "relaunch");
  EXPECT_EQ(mem.launcher.starts[1].arguments, (std::vector<std::string>{"-a", "b c"}));
}

TEST(MemoryChannel, DeliversBurstsToTheWindowWithThatCaption) {
  // Two platforms stand for two programs: the window lives in one, the text is sent from the
  // other.
  MemoryPlatform mem, other;
  std::string received;
  auto handler = [&](WindowId, const Event& e) {
    if (e.kind == EventKind::Private && e.msg == kCharMessage) {
      // The receiver puts the text together as a program would: the start marker empties it, and
      // each further message adds one character.
      if (e.lParam == kBurstStart) received.clear();
      else received += static_cast<char>(e.lParam);
    }
    return std::intptr_t{0};
  };
  WindowDesc desc;
  desc.caption = "webgate";
  other.ui.CreateWindow(desc, handler);
  // Without this the channel of the first platform would not search the windows of the second.
  mem.channel.AddProgram(other.ui);

  EXPECT_TRUE(mem.channel.WindowExists("webgate"));
  // Captions must match exactly, upper and lower case included.
  EXPECT_FALSE(mem.channel.WindowExists("Webgate"));
  // The character above 127 checks that a byte survives the trip through the wider message
  // parameter.
  EXPECT_TRUE(mem.platform().channel.SendText("webgate", "hi \xE9"));
  // The text is there without a pump, because the channel hands the messages over during the call.
  EXPECT_EQ(received, "hi \xE9");
  EXPECT_FALSE(mem.channel.SendText("nobody", "lost"));
  // The text nobody took is recorded too, marked as not delivered.
  ASSERT_EQ(mem.channel.sent.size(), 2u);
  EXPECT_TRUE(mem.channel.sent[0].delivered);
  EXPECT_EQ(mem.channel.sent[0].Text(), "hi \xE9");
  EXPECT_FALSE(mem.channel.sent[1].delivered);
  EXPECT_EQ(mem.channel.sent[1].messages.front(), (std::pair<std::intptr_t, std::intptr_t>{1, 256}));
}

TEST(MemoryUserActions, DisabledOrHiddenControlsIgnoreTheUser) {
  MemoryPlatform mem;
  int events = 0;
  WindowDesc desc;
  // One control for each reason to refuse: the button is disabled below, the edit field is
  // read-only and the check box is hidden. Id 99 does not exist.
  desc.controls = {{ControlKind::Button, 1, "OK", 0, 0, 50, 20},
                   {ControlKind::Edit, 2, "", 0, 30, 50, 20, kStyleReadOnly},
                   {ControlKind::CheckBox, 3, "On", 0, 60, 50, 20, kStyleHidden}};
  WindowId w = mem.ui.CreateWindow(desc, [&](WindowId, const Event&) {
    ++events;
    return std::intptr_t{0};
  });
  mem.ui.Enable(w, 1, false);
  EXPECT_FALSE(mem.ui.Click(w, 1));
  EXPECT_FALSE(mem.ui.TypeText(w, 2, "x"));
  EXPECT_FALSE(mem.ui.Click(w, 3));
  EXPECT_FALSE(mem.ui.Click(w, 99));
  // A refused action must not reach the handler at all.
  EXPECT_EQ(events, 0);
  // The check box must not have flipped either: the refusal comes before the state changes.
  EXPECT_EQ(mem.ui.Value(w, 3), 0);
}

TEST(MemoryUserActions, ScrollBarsReportTheActionAndStayWhereTheProgramPutThem) {
  MemoryPlatform mem;
  std::vector<Event> events;
  WindowDesc desc;
  // The slider is there for contrast: it has a range too, but Scroll accepts the two kinds of
  // scroll bar only.
  desc.controls = {{ControlKind::ScrollV, 1, "", 0, 0, 12, 60}, {ControlKind::Slider, 2, "", 20, 0, 12, 60}};
  WindowId w = mem.ui.CreateWindow(desc, [&](WindowId, const Event& e) {
    events.push_back(e);
    return std::intptr_t{0};
  });
  mem.ui.SetRange(w, 1, 0, 9);
  mem.ui.SetValue(w, 1, 4);
  ASSERT_TRUE(mem.ui.Scroll(w, 1, ScrollCode::LineUp));
  EXPECT_EQ(events.back().code, Notify::Scroll);
  EXPECT_EQ(events.back().scroll, ScrollCode::LineUp);
  // The arrow reports the present value 4, not 3: working out the new position is left to the
  // program.
  EXPECT_EQ(events.back().value, 4);
  ASSERT_TRUE(mem.ui.Scroll(w, 1, ScrollCode::ThumbTrack, 7));
  EXPECT_EQ(events.back().value, 7);
  // The drag reported 7, yet the bar still stands at 4, because this handler does not set the
  // value.
  EXPECT_EQ(mem.ui.Value(w, 1), 4);
  EXPECT_FALSE(mem.ui.Scroll(w, 2, ScrollCode::LineUp));  // a slider has no arrows
  // The refused scroll on the slider has sent nothing, so only the two events of the bar are
  // there.
  EXPECT_EQ(events.size(), 2u);
}

TEST(RecordingMedia, RecordsCommandsAndAnswersFromItsTable) {
  MemoryPlatform mem;
  Media& media = mem.platform().media;
  mem.media.SetAnswer("status mymp3 length", "180000");
  EXPECT_EQ(media.Command("status mymp3 length"), "180000");
  // A command without an answer in the table gives an empty string, and is recorded like the
  // others.
  EXPECT_EQ(media.Command("play mymp3 from 0"), "");
  EXPECT_EQ(mem.media.Commands(), (std::vector<std::string>{"status mymp3 length", "play mymp3 from 0"}));
  // Setting an answer again replaces the old one.
  mem.media.SetAnswer("status mymp3 length", "");
  EXPECT_EQ(media.Command("status mymp3 length"), "");
  EXPECT_EQ(NoMediaDevice().Command("status mymp3 position"), "");
}

// Each device is called through the platform, as a program would, and then checked through the
// recording object behind it.
TEST(RecordingDevices, RecordWhatTheProgramDidAndServeWhatTheTestSet) {
  MemoryPlatform mem;
  Platform& os = mem.platform();
  EXPECT_TRUE(os.sound.Beep(440, 200));
  EXPECT_TRUE(os.sound.PlayWave("a.wav", true));
  // From here on the sound calls report failure, but they are still recorded, so the list below
  // has three entries.
  mem.sound.SetResult(false);
  EXPECT_FALSE(os.sound.PlayPcm(std::vector<std::int16_t>(80), 8000, 1));
  EXPECT_EQ(mem.sound.Calls(), (std::vector<std::string>{"Beep(440, 200)", "PlayWave(a.wav, wait)",
                                                         "PlayPcm(80 samples, 8000, 1)"}));

  EXPECT_TRUE(os.speech.Speak("hello", 1));
  ASSERT_EQ(mem.speech.Said().size(), 1u);
  EXPECT_EQ(mem.speech.Said()[0].text, "hello");

  TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string pattern = folder.Dir();
  std::string file = pattern + "/page.html";
  // The result 0 means success. An address with no content set fails, so a test has to name the
  // pages it expects to be fetched.
  EXPECT_NE(os.downloads.Download("http://example.invalid/none", file), 0);
  mem.downloads.SetContent("http://example.invalid/page", "<p>page</p>");
  EXPECT_EQ(os.downloads.Download("http://example.invalid/page", file), 0);
  std::string bytes;
  EXPECT_TRUE(common::ReadFileBytes(file, bytes));
  EXPECT_EQ(bytes, "<p>page</p>");
  // The address is known now, but the target folder does not exist, so the failure to write the
  // file must show in the result.
  EXPECT_NE(os.downloads.Download("http://example.invalid/page", pattern + "/no/such/folder"), 0);
  std::remove(file.c_str());
  EXPECT_EQ(os.downloads.FtpUpload({"ftp.example.invalid", "me", "secret", 21}, "a.txt", "/b.txt"), FtpResult::kCopied);
  // The calls are kept as text, and the password of the upload must not turn up in them.
  for (const auto& call : mem.downloads.Calls()) EXPECT_EQ(call.find("secret"), std::string::npos);

  int udp = os.sockets.OpenUdp(5000);
  ASSERT_NE(udp, 0);
  EXPECT_EQ(mem.sockets.PortOf(udp), 5000);
  EXPECT_TRUE(os.sockets.SendUdp(udp, "10.0.0.2", 5000, "hi"));
  std::string data, from;
  // A sent datagram does not come back to its sender: there is nothing to receive until the test
  // queues something.
  EXPECT_FALSE(os.sockets.ReceiveUdp(udp, data, from));
  mem.sockets.QueueUdp(udp, "10.0.0.3", "back");
  EXPECT_TRUE(os.sockets.ReceiveUdp(udp, data, from));
  EXPECT_EQ(data, "back");
  EXPECT_EQ(from, "10.0.0.3");
  os.sockets.Close(udp);
  EXPECT_FALSE(os.sockets.SendUdp(udp, "10.0.0.2", 5000, "gone"));
  // The send after Close failed and left no record, so the first one is alone.
  ASSERT_EQ(mem.sockets.Sent().size(), 1u);
  EXPECT_EQ(mem.sockets.Sent()[0].data, "hi");

  // The stand-ins of the programs: nothing there, every call a failure.
  EXPECT_FALSE(NoSoundDevice().Beep(440, 10));
  EXPECT_FALSE(NoSpeechDevice().Speak("x", 0));
  EXPECT_NE(NoDownloads().Download("http://example.invalid/page", file, {}), 0);
  EXPECT_EQ(NoNetwork().OpenUdp(5000), 0);
  const auto lookUp = NoNetwork().StartLookUp("example.invalid");
  // Without a network the look-up counts as ended when first asked, so a caller that waits for its
  // end is not held up, and the address is empty.
  EXPECT_TRUE(lookUp->Ended(0));
  EXPECT_EQ(lookUp->Address(), "");
}

TEST(MemoryUi, RunServesTimersUntilQuit) {
  MemoryPlatform mem;
  int ticks = 0;
  WindowId w = mem.ui.CreateWindow({}, [&](WindowId win, const Event& e) {
    // The counter goes up for timer events only, since the kind is tested first. The third tick
    // ends Run.
    if (e.kind == EventKind::Timer && ++ticks == 3) mem.ui.Quit();
    return std::intptr_t{0};
  });
  mem.ui.SetTimer(w, 1, 100);
  mem.ui.Run();
  EXPECT_EQ(ticks, 3);
  // Three ticks of 100 ms, passed on the manual clock alone: Run jumps from one due time to the
  // next.
  EXPECT_EQ(mem.clock.Ticks(), 300);
  // The timer was re-armed before its third tick was delivered. Left alive, it would keep the next
  // Run going up to its time limit, because the counter does not equal 3 again.
  mem.ui.KillTimer(w, 1);
  mem.ui.Run();  // nothing could ever happen: returns at once
  EXPECT_EQ(mem.clock.Ticks(), 300);
}

TEST(MemoryUi, PumpFiresDueTimersOnceAfterASleep) {
  MemoryPlatform mem;
  std::vector<int> fired;
  WindowId w = mem.ui.CreateWindow({}, [&](WindowId, const Event& e) {
    if (e.kind == EventKind::Timer) fired.push_back(e.id);
    return std::intptr_t{0};
  });
  // The timer armed first is due last, so the order checked at the end can only come from the due
  // times.
  mem.ui.SetTimer(w, 1, 100);
  mem.ui.SetTimer(w, 2, 50);
  mem.ui.PumpMessages();
  // No time has passed yet, so neither timer is due, and pumping does not move the clock.
  EXPECT_TRUE(fired.empty());
  mem.clock.Sleep(1000);  // a blocking wait lets no timer run
  EXPECT_TRUE(fired.empty());
  mem.ui.PumpMessages();  // overdue ticks come once each, earliest first
  // By tick 1000 the intervals have passed 10 and 20 times, but each timer fires once and then
  // counts anew from the present tick.
  EXPECT_EQ(fired, (std::vector<int>{2, 1}));
}

TEST(MemoryUi, AdvanceTimeFiresTimersInTimeOrderWithTheClockAtEachTick) {
  MemoryPlatform mem;
  std::vector<std::pair<int, std::int64_t>> fired;
  WindowId w = mem.ui.CreateWindow({}, [&](WindowId, const Event& e) {
    // Notes the clock as the handler sees it, to prove that time moves step by step and not in one
    // jump.
    if (e.kind == EventKind::Timer) fired.emplace_back(e.id, mem.clock.Ticks());
    return std::intptr_t{0};
  });
  mem.ui.SetTimer(w, 1, 30);
  mem.ui.SetTimer(w, 2, 50);
  mem.ui.AdvanceTime(100);
  // Timer 1 fires each 30 ms and would be due next at 120; timer 2 is due again at 100, which
  // still counts, because the end of the span is included.
  EXPECT_EQ(fired, (std::vector<std::pair<int, std::int64_t>>{{1, 30}, {2, 50}, {1, 60}, {1, 90}, {2, 100}}));
  EXPECT_EQ(mem.clock.Ticks(), 100);
}

TEST(MemoryUi, PostedEventsWaitForThePumpAndDieWithTheirWindow) {
  MemoryPlatform mem;
  std::vector<std::intptr_t> got;
  auto handler = [&](WindowId, const Event& e) {
    if (e.kind == EventKind::Private) got.push_back(e.lParam);
    return std::intptr_t{0};
  };
  WindowId a = mem.ui.CreateWindow({}, handler);
  WindowId b = mem.ui.CreateWindow({}, handler);
  // The posts to the two windows alternate, so losing those of one must not disturb the order of
  // the others.
  mem.ui.PostPrivate(a, 1, 0, 10);
  mem.ui.PostPrivate(b, 1, 0, 20);
  mem.ui.PostPrivate(a, 1, 0, 30);
  EXPECT_TRUE(got.empty());
  // Destroyed between posting and pumping: the 20 is lost, and the handler, which both windows
  // share, must not see it.
  mem.ui.DestroyWindow(b);
  mem.ui.PumpMessages();
  EXPECT_EQ(got, (std::vector<std::intptr_t>{10, 30}));
  // The event of the destroyed window must not stay behind in a queue.
  EXPECT_EQ(mem.ui.QueuedEvents(), 0u);
}

TEST(MemoryUi, SortedListsKeepTheirOrderIgnoringCase) {
  MemoryPlatform mem;
  WindowDesc d;
  d.controls = {{ControlKind::ListBox, 1, "", 0, 0, 50, 50, kStyleSorted}};
  // A window without a handler is allowed and does for tests that only look at its state.
  WindowId w = mem.ui.CreateWindow(d, nullptr);
  for (const char* item : {"pear", "Apple", "banana", "apple"}) mem.ui.AddItem(w, 1, item);
  // "Apple" and "apple" count as equal, and the one added first stays in front.
  EXPECT_EQ(mem.ui.Items(w, 1), (std::vector<std::string>{"Apple", "apple", "banana", "pear"}));
  // Index 2 is "banana". The item added next goes to the front and pushes it to index 3, and the
  // selection has to follow the item, not the index.
  mem.ui.Select(w, 1, 2);
  mem.ui.AddItem(w, 1, "a");  // inserting before the selection moves it along
  EXPECT_EQ(mem.ui.Text(w, 1), "banana");
}

// A window is centred in the work area; one larger than a small screen's
// work area is made as large as it, from its top left corner.
TEST(MemoryUi, CentreWindowKeepsTheWindowInsideTheWorkArea) {
  MemoryPlatform mem;
  mem.ui.workArea = {0, 0, 800, 600};
  // The first case fits and is centred both ways. The second is too high: the height is cut to 600
  // and x is (800 - 600) / 2 = 100. The third is too wide: the width is cut to 800 and y is (600 -
  // 500) / 2 = 50.
  struct Case {
    int width, height;
    WindowPlace placed;
  } cases[] = {
      {400, 300, {200, 150, 400, 300}},
      {600, 620, {100, 0, 600, 600}},
      {900, 500, {0, 50, 800, 500}},
  };
  for (const Case& c : cases) {
    WindowDesc d;
    d.width = c.width;
    d.height = c.height;
    WindowId w = mem.ui.CreateWindow(d, nullptr);
    CentreWindow(mem.ui, w);
    const WindowPlace p = mem.ui.Placement(w);
    // Compared as lists, so that a failure prints the four numbers together.
    EXPECT_EQ(std::vector<int>({p.x, p.y, p.width, p.height}),
              std::vector<int>({c.placed.x, c.placed.y, c.placed.width, c.placed.height}))
        << c.width << " x " << c.height;
  }
}

TEST(MemoryUi, SavesAPngOfTheWindow) {
  TempFolder tmp;
  MemoryPlatform mem;
  WindowDesc desc;
  desc.width = 120;
  desc.height = 80;
  // The picture covers x 10 to 49 and the bar x 10 to 109; the pixels tested below lie inside
  // them, clear of the frames.
  desc.controls = {{ControlKind::Picture, 1, "", 10, 10, 40, 30},
                   {ControlKind::Progress, 2, "", 10, 50, 100, 10}};
  WindowId w = mem.ui.CreateWindow(desc, nullptr);
  Image pic;
  pic.Resize(40, 30, MakeRgb(255, 0, 0));
  mem.ui.SetImage(w, 1, pic);
  mem.ui.SetValue(w, 2, 50);
  Image shown = mem.ui.RenderWindow(w);
  EXPECT_EQ(shown.At(20, 20), MakeRgb(255, 0, 0));
  // No control covers the corner, so it shows the plain window colour. At half its value the bar
  // is filled from x 10 to 59: 100 lies beyond that, 20 within.
  EXPECT_EQ(shown.At(100, 55), shown.At(0, 0));  // the unfilled half of the bar
  EXPECT_NE(shown.At(20, 55), shown.At(0, 0));   // the filled half

  std::string file = tmp.Path("shot.png");
  ASSERT_TRUE(mem.ui.SaveWindowPng(w, file));
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(file, bytes));
  // A PNG file starts with these 8 fixed bytes. The first chunk follows with a length of 4 bytes,
  // so its type stands at offset 12.
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  // The last chunk is empty: its type is followed only by a checksum of 4 bytes, so it begins 8
  // bytes before the end.
  EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
  EXPECT_FALSE(mem.ui.SaveWindowPng(w + 1, file));
}

TEST(TestMind, BuildsAMindOnAFolderOfItsOwn) {
  // Kept outside the block, since the path is needed after the mind and its folder object are
  // gone.
  std::string folder;
  {
    TestMind t;
    folder = t.folder.path;
    EXPECT_EQ(t.ai.StartFolder, folder);
    // The path ends with a slash, so file names can be appended directly.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(common::FolderExists(t.Path("data")));
    EXPECT_TRUE(common::FolderExists(t.Path("htdocs")));
    // The mind has to work on the toolkit of this very object; otherwise a test would script one
    // and watch another.
    EXPECT_EQ(&t.ai.os.ui, &t.mem.ui);
    // Made while the first still exists, to show that two minds at once do not share a folder.
    TestMind other;
    EXPECT_NE(other.folder.path, folder);
  }
  // Leaving the block has destroyed both minds, and the folder must have gone with them.
  EXPECT_FALSE(common::FolderExists(folder));
}

}  // namespace
}  // namespace plat
