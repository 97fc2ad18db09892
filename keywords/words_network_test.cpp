// The keyword words that reach outside: the UDP switches, other programs'
// windows, the internet link, the hand-off to the downloader and the start
// of programs and scripts. The memory platform records every start; a window
// of the test's own stands for another program's.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "generators/generators.h"
#include "keywords/keywords.h"
#include "keywords/test_keywords.h"
#include "testing/programs.h"
#include "testing/wait_for.h"
#include "testing/test_mind.h"

namespace {

using Fill = std::function<void(CellRecord&)>;

// Fixture for the words of the network chain. A test fills the keyword cell through Run, which
// also runs the word, then reads the result from the Mind, the log lines or the memory platform's
// records of starts, sockets, window messages and downloads.
class NetworkWords : public KeywordsTest {
 protected:
  // Handed out by reference so that a table test can clear the record between its rows.
  std::vector<plat::StartCall>& Starts() { return t.mem.launcher.starts; }
  // The result of the read is dropped: a file that is not there shows up as a mismatch when the
  // caller compares the bytes.
  std::string InfoBytes() {
    std::string bytes;
    common::ReadFileBytes(t.Path("fetcher_info.txt"), bytes);
    return bytes;
  }
  // A window of another program with that title; it notes a close request.
  void OtherWindow(const std::string& title) {
    // The window is made on the second platform's UI and that UI then joins the channel of the
    // platform under test, so a word can reach it only by messages over the channel.
    plat::WindowDesc desc;
    desc.caption = title;
    other.ui.CreateWindow(desc, [this](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      // A close request is counted but the window stays, so one test can send several orders to
      // the same title and compare the count after each.
      if (e.kind == plat::EventKind::Private && e.msg == plat::kCloseMessage) ++closes;
      // Text comes one character to a message. The burst-start value marks a new text and empties
      // what was gathered, so a second text replaces the first instead of being joined to it.
      if (e.kind == plat::EventKind::Private && e.msg == plat::kCharMessage) {
        if (e.lParam == plat::kBurstStart) received.clear();
        else received += static_cast<char>(e.lParam);
      }
      return 0;
    });
    t.mem.channel.AddProgram(other.ui);
  }

  // Stands for the other program: a platform with its own UI, separate from the one the Mind runs
  // on.
  plat::MemoryPlatform other;
  int closes = 0;
  std::string received;
};

// The rows share one Mind, so a row first sets the state its word must change. Without that a
// switch left over from an earlier row, or a default value, could pass for the word's work.
TEST_F(NetworkWords, SwitchesAndCounters) {
  struct Case {
    const char* word;
    std::function<void(Mind&)> before;
    std::function<bool(Mind&)> done;
  };
  // The UDP restarts leave the step at -1, and "iprxauto" does the same and turns on switch 13 as
  // well. "udpf8f9send" replaces the old cell number 809 with the number of the cell that holds
  // the keyword.
  const Case cases[] = {
      {"ipautorxon", [](Mind& m) { m.shell.LearnSwitch[13] = 0; }, [](Mind& m) { return m.shell.LearnSwitch[13] == 1; }},
      {"ipautorxoff", [](Mind& m) { m.shell.LearnSwitch[13] = 1; }, [](Mind& m) { return m.shell.LearnSwitch[13] == 0; }},
      {"nneonudpon", [](Mind& m) { m.msg.NNEOnUDP = 0; }, [](Mind& m) { return m.msg.NNEOnUDP == 1; }},
      {"nneonudpoff", [](Mind& m) { m.msg.NNEOnUDP = 1; }, [](Mind& m) { return m.msg.NNEOnUDP == 0; }},
      {"udprestart", [](Mind& m) { m.msg.UDPStep = 5; }, [](Mind& m) { return m.msg.UDPStep == -1; }},
      {"restartudp", [](Mind& m) { m.msg.UDPStep = 5; }, [](Mind& m) { return m.msg.UDPStep == -1; }},
      {"iprxauto", [](Mind& m) { m.msg.UDPStep = 5; m.shell.LearnSwitch[13] = 0; },
       [](Mind& m) { return m.msg.UDPStep == -1 && m.shell.LearnSwitch[13] == 1; }},
      {"connecttointernet", [](Mind& m) { m.shell.InternetLinkOn = 0; }, [](Mind& m) { return m.shell.InternetLinkOn == 1; }},
      {"disconnectfrominternet", [](Mind& m) { m.shell.InternetLinkOn = 1; },
       [](Mind& m) { return m.shell.InternetLinkOn == 0; }},
      {"stopdownload", [](Mind& m) { m.kw.DownloadState = 2; }, [](Mind& m) { return m.kw.DownloadState == 0; }},
      {"udpf8f9send", [](Mind& m) { m.msg.UDPSendCell = 809; }, [](Mind& m) { return m.msg.UDPSendCell == kCell; }},
      // The tag "<swopvar-udp>" sends; the word only counts.
      {"swopvarudp", [](Mind& m) { m.shell.ProcessCounters[78] = 4; },
       [this](Mind& m) { return m.shell.ProcessCounters[78] == 5 && t.mem.sockets.Sent().empty(); }},
  };
  for (const Case& c : cases) {
    c.before(ai);
    Run(c.word);
    EXPECT_TRUE(c.done(ai)) << c.word;
    // None of these words may leave reply text behind for the rest of the chain.
    EXPECT_TRUE(ai.kw.CreateAReply.empty()) << c.word;
  }
}

// Step and error skip start at other values so that the reset to 0 is seen. This word leaves the
// step at 0, where "udprestart" leaves it at -1.
TEST_F(NetworkWords, SendToIpTakesTheNewPeerAndStartsUdpAfresh) {
  ai.msg.UDPStep = 7;
  ai.msg.UDPErrorSkip = 1;
  Run("sendtoip", [](CellRecord& c) { c.Translation10 = "10.1.2.3"; });
  EXPECT_EQ(ai.shell.SendToIp, "10.1.2.3");
  EXPECT_EQ(ai.msg.TXIPInUse, "10.1.2.3");
  EXPECT_EQ(ai.msg.UDPStep, 0);
  EXPECT_EQ(ai.msg.UDPErrorSkip, 0);
}

// The line ends in CR LF, and the bare name in field 9 is taken as a file in the start folder.
TEST_F(NetworkWords, IpRxToFileWritesTheAddressAsOneLine) {
  ai.shell.ReceiveFromIp = "192.168.0.9";
  Run("iprxtofile", [](CellRecord& c) { c.Translation9 = "rx.txt"; });
  std::string bytes;
  ASSERT_TRUE(common::ReadFileBytes(t.Path("rx.txt"), bytes));
  EXPECT_EQ(bytes, "192.168.0.9\r\n");
}

// On POSIX a plain open of a FIFO for writing blocks until a reader comes, so a word that opened
// it that way would hang the test here. The log line names the file as field 9 gave it, without
// the folder.
TEST_F(NetworkWords, IpRxToFileOnAFifoWithNoReaderEndsAndSaysSo) {
  ASSERT_EQ(::mkfifo(t.Path("rx.pipe").c_str(), 0600), 0);
  Run("iprxtofile", [](CellRecord& c) { c.Translation9 = "rx.pipe"; });
  EXPECT_TRUE(WasLogged("UDP:        could not write the RX IP to: rx.pipe"));
}

// ---- Host look-ups ---------------------------------------------------------------

class HostLookUpWord : public NetworkWords {
 protected:
  // "hosttoip" for the name, run under the database hold as a chain runs
  // its keywords; field 8 held an old address.
  void LookUp(const std::string& name) {
    // The hold is taken here so that the tick count of holds means something: it can stay at 0
    // during the wait only if the word lets the hold go. The old address in field 8 shows whether
    // a failed look-up clears the field.
    plat::Hold hold(ai.BDHold);
    Run("hosttoip", [&](CellRecord& c) {
      c.Translation8 = "10.9.9.9";
      c.Translation10 = name;
    });
  }
  // A window whose timer runs every 50 ms while the word waits; `onTick`
  // runs at each tick.
  void TickingWindow(const std::function<void()>& onTick) {
    const plat::WindowId w = ui().CreateWindow({}, [this, onTick](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind != plat::EventKind::Timer) return 0;
      ++ticks;
      // Summed over the ticks, so a single tick that runs while a hold is kept makes the total
      // differ from 0.
      holdsInTicks += plat::HoldsHeld();
      // Calling an empty std::function throws, and a test that needs only the counts passes {}.
      if (onTick) onTick();
      return 0;
    });
    ui().SetTimer(w, 7, 50);
  }
  int ticks = 0, holdsInTicks = 0;
};

TEST_F(HostLookUpWord, TheAddressFoundGoesToField8) {
  t.mem.sockets.SetAddress("peer.example", "10.0.0.7");
  LookUp("peer.example");
  EXPECT_EQ(Cell(kCell).Translation8, "10.0.0.7");
  LookUp("unknown.example");
  EXPECT_EQ(Cell(kCell).Translation8, "");
}

// A resolver that never answers: the word waits no longer than the limit,
// serving the windows with the database let go, then leaves field 8 empty.
TEST_F(HostLookUpWord, ASilentResolverIsGivenUpAtTheTimeLimit) {
  t.mem.sockets.SetSilent("silent.example");
  // A short limit keeps the test quick, and the expected log line repeats this number, so the two
  // change together.
  ai.msg.LookUpLimitMs = 400;
  TickingWindow({});
  const std::int64_t start = t.mem.clock.Ticks();
  LookUp("silent.example");
  EXPECT_GE(t.mem.clock.Ticks() - start, 400);
  EXPECT_EQ(Cell(kCell).Translation8, "");
  EXPECT_TRUE(WasLogged("KEY:        host look-up stopped at its time limit of 400 ms: silent.example"));
  // At 50 ms a tick, 400 ms has room for about 8 ticks; asking for 4 leaves slack for a busy
  // machine and still proves that the windows were served during the wait.
  EXPECT_GE(ticks, 4);
  EXPECT_EQ(holdsInTicks, 0);
}

TEST_F(HostLookUpWord, ACloseRequestEndsTheWait) {
  t.mem.sockets.SetSilent("silent.example");
  // The first tick sets Run to 0, as a close request would, so the wait should end well before the
  // limit.
  TickingWindow([this] { ai.shell.Run = 0; });
  const std::int64_t start = t.mem.clock.Ticks();
  LookUp("silent.example");
  EXPECT_LT(t.mem.clock.Ticks() - start, ai.msg.LookUpLimitMs);
  EXPECT_EQ(Cell(kCell).Translation8, "");
  // The time-limit line belongs to a look-up that ran out of time; one ended by a close request
  // must not log it.
  EXPECT_FALSE(testkit::AnyHolds(Logged(), "host look-up stopped"));
}

// ---- Windows and the connection ----------------------------------------------

TEST_F(NetworkWords, TheTestsAnswerWithField10Or11AndQueueByFields2And4) {
  OtherWindow("Notes - editor");
  // AnswerByTest copies this slider to ReplyQuality whichever way the test goes, so the rows below
  // all expect 6.
  ai.shell.RQSlider[17] = 6;
  struct Case {
    const char* word;
    bool connected;
    const char* title;
    std::int32_t field2, field4;
    const char* answer;
    const char* queued1;
    const char* queued2;
  };
  // With fields 2 and 4 both at 68 the answer is queued twice and fills both input slots; with one
  // of them it fills only the first. The second row differs from the window's title in one capital
  // letter and must not match, and an empty title finds no window.
  const Case cases[] = {
      {"doeswindowexist", false, "Notes - editor", 68, 68, "yes", "yes", "yes"},
      {"doeswindowexist", false, "Notes - Editor", 0, 68, "no", "no", ""},
      {"doeswindowexist", false, "", 68, 0, "no", "no", ""},
      {"doesconnectionexist", true, "", 0, 0, "yes", "", ""},
      {"doesconnectionexist", false, "", 68, 0, "no", "no", ""},
  };
  for (const Case& c : cases) {
    // Both slots are emptied because text queued by the row before would otherwise still be there
    // and spoil the comparison.
    ai.shell.PutInInput.clear();
    ai.shell.PutInInputTwo.clear();
    ui().internetConnected = c.connected;
    Run(c.word, [&](CellRecord& r) {
      r.Translation2 = c.field2;
      r.Translation4 = c.field4;
      r.Translation9 = c.title;
      r.Translation10 = "yes";
      r.Translation11 = "no";
    });
    const std::string which = std::string(c.word) + " " + c.title;
    EXPECT_EQ(ToPrint(), c.answer) << which;
    EXPECT_EQ(ai.engine.ReplyQuality, 6) << which;
    EXPECT_EQ(ai.shell.PutInInput, c.queued1) << which;
    EXPECT_EQ(ai.shell.PutInInputTwo, c.queued2) << which;
  }
}

TEST_F(NetworkWords, WindowsAreClosedAndSentTextsByTitle) {
  OtherWindow("Notes");
  // Titles are compared with their case, so "notes" leaves "Notes" alone and the count stays at 0.
  Run("closewindow", [](CellRecord& c) { c.Translation9 = "notes"; });
  EXPECT_EQ(closes, 0);
  Run("closewindow", [](CellRecord& c) { c.Translation9 = "Notes"; });
  EXPECT_EQ(closes, 1);
  // Field 8 carries the order and field 10 the title. "hide" must not arrive as a close request,
  // so the count stays at 1 until "close" is sent.
  Run("sendordertowindow", [](CellRecord& c) { c.Translation8 = "hide"; c.Translation10 = "Notes"; });
  EXPECT_EQ(closes, 1);
  Run("sendordertowindow", [](CellRecord& c) { c.Translation8 = "close"; c.Translation10 = "Notes"; });
  EXPECT_EQ(closes, 2);

  // Both words run the same block, so the trace carries the name "sendmessagetowindow" for either.
  // Traces are cleared in each round because the check expects exactly one.
  for (const char* word : {"sendmessagetowindow", "messagetowindow"}) {
    received.clear();
    ClearTraces();
    Run(word, [](CellRecord& c) { c.Translation8 = "hello there"; c.Translation9 = "Notes"; });
    EXPECT_EQ(received, "hello there") << word;
    EXPECT_EQ(TracesOf("sendmessagetowindow...SendToCreateAReply02:"), std::vector<std::string>{"Notes"}) << word;
  }
  // With no title in field 9 the word only traces. The count is compared with its value before the
  // call, as the channel already holds the earlier sends.
  const size_t sent = t.mem.channel.sent.size();
  Run("sendmessagetowindow", [](CellRecord& c) { c.Translation8 = "lost"; });
  EXPECT_EQ(t.mem.channel.sent.size(), sent);
}

// ---- The hand-off to the downloader ----------------------------------------------

TEST_F(NetworkWords, FileDownloadWritesTheRequestAndStartsTheDownloader) {
  // Field 9 becomes the first line of the request and field 10 the second, both ended by CR LF.
  // The same request serves the run with the Firewall off and the run with it on.
  const Fill request = [](CellRecord& c) {
    c.Translation9 = "page.html";
    c.Translation10 = "http://example.org/a?b=1";
  };
  Run("filedownload", request);
  EXPECT_EQ(InfoBytes(), "page.html\r\nhttp://example.org/a?b=1\r\n");
  ASSERT_EQ(Starts().size(), 1u);
  EXPECT_EQ(Starts()[0].file, t.Path("fetcher"));
  EXPECT_TRUE(Starts()[0].arguments.empty());
  // The downloader is started with the start folder as its working folder, where the information
  // file was written.
  EXPECT_EQ(Starts()[0].folder, ai.StartFolder);
  EXPECT_EQ(Logged(), std::vector<std::string>{"GET:        download activated, check fetcher_output.txt for status"});

  // The Firewall: the request is written all the same, nothing starts.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("fetcher_info.txt"), "old request, longer than the new one\r\n"));
  // The old request just put in place is longer than the new one, so bytes left at its end would
  // show if the file were overwritten without being cut first.
  ai.shell.Firewall = 1;
  ClearTraces();
  Run("filedownload", request);
  EXPECT_EQ(InfoBytes(), "page.html\r\nhttp://example.org/a?b=1\r\n");
  // Still the one start from the first run.
  EXPECT_EQ(Starts().size(), 1u);
  EXPECT_EQ(Logged(), std::vector<std::string>{"GET:        Firewall on, fetcher not started"});
}

TEST_F(NetworkWords, ARequestThatCannotBeWrittenStartsNothing) {
  // A folder stands where the file would be.
  ASSERT_EQ(mkdir(t.Path("fetcher_info.txt").c_str(), 0700), 0);
  // A folder in the file's place makes the open fail for any user, root included, which taking
  // away write permission would not.
  Run("filedownload", [](CellRecord& c) {
    c.Translation9 = "page.html";
    c.Translation10 = "http://example.org/";
  });
  EXPECT_TRUE(Starts().empty());
  EXPECT_EQ(Logged(), std::vector<std::string>{"GET:        error 8, unable to create information file"});
}

TEST_F(NetworkWords, ARequestCutShortByAFullDiskStartsNothing) {
  // Only the set-up is done here; the keyword itself runs under the cap below.
  Keyword("filedownload", [](CellRecord& c) {
    c.Translation9 = "page.html";
    c.Translation10 = "http://example.org/a-long-address";
  });
  // The first line, "page.html" with CR LF, is 11 bytes and already goes past the cap of 8.
  // Buffered output may report this only when the file is closed, which is why the word counts the
  // result of Close as part of the write. The outcome comes back as a code: 0 when nothing started
  // and the error was logged.
  const int code = WithFilesCappedAt(8, [this] {
    DoCellKeyword(ai, kCell);
    return Starts().empty() && WasLogged("GET:        error 8, unable to create information file") ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
}

// ---- Programs and scripts ------------------------------------------------------

TEST_F(NetworkWords, SystemStartsTheProgramWithItsParametersUnlessTheFirewallIsOn) {
  struct Case {
    const char* program;
    const char* parameters;
    std::uint8_t firewall;
    std::string file;  // "" when nothing starts
    std::vector<std::string> arguments;
  };
  // Quotes group the parameters: -q "my song.mp3" becomes two arguments without the quotes. A
  // backslash in the program becomes a slash, an absolute path stays as it is, and $(reboot)
  // arrives as plain text because no shell reads it.
  const Case cases[] = {
      {"player", "-q \"my song.mp3\"", 0, t.Path("player"), {"-q", "my song.mp3"}},
      {"tools\\player", "", 0, t.Path("tools/player"), {}},
      {"/usr/bin/player", "$(reboot)", 0, "/usr/bin/player", {"$(reboot)"}},
      {"player", "-q", 1, "", {}},
  };
  for (const Case& c : cases) {
    // The count of starts is checked for each row, so the record must begin empty.
    Starts().clear();
    ai.shell.Firewall = c.firewall;
    Run("system", [&](CellRecord& r) {
      r.Translation9 = c.program;
      r.Translation10 = c.parameters;
    });
    if (c.file.empty()) {
      EXPECT_TRUE(Starts().empty()) << c.program;
      continue;
    }
    ASSERT_EQ(Starts().size(), 1u) << c.program;
    EXPECT_EQ(Starts()[0].file, c.file);
    EXPECT_EQ(Starts()[0].arguments, c.arguments) << c.program;
    // The full path is also left in MiscVar, not just handed to the launcher.
    EXPECT_EQ(ai.engine.MiscVar, c.file);
  }
}

TEST_F(NetworkWords, AutoitRunsAScriptOfTheScriptsFolder) {
  ASSERT_TRUE(common::WriteFileBytes(t.Path("scripts/tidy.sh"), "#!/bin/sh\n"));
  // Builds the cell for a given script name; field 7 is the reply that must appear only when the
  // script is found.
  const auto script = [](const char* name) {
    return [name](CellRecord& c) {
      c.Translation7 = "Tidying up";
      c.Translation8 = name;
    };
  };
  Run("autoit", script("tidy.sh"));
  ASSERT_EQ(Starts().size(), 1u);
  EXPECT_EQ(Starts()[0].file, t.Path("scripts/tidy.sh"));
  EXPECT_EQ(ToPrint(), "Tidying up");
  EXPECT_EQ(ai.shell.ProcessCounters[75], 1);

  ClearTraces();
  Run("autoit", script("gone.sh"));
  EXPECT_EQ(Starts().size(), 1u);
  EXPECT_EQ(ToPrint(), "Unable to find script, gone.sh");
  EXPECT_EQ(ai.log.LogText[3], "Unable to find script, gone.sh");
  EXPECT_EQ(ai.shell.ProcessCounters[76], 1);
  EXPECT_EQ(TracesOf("Unable to find script, "), std::vector<std::string>{"gone.sh"});

  // A folder of that name is no script.
  ASSERT_EQ(mkdir(t.Path("scripts/dir.sh").c_str(), 0700), 0);
  // OpenRegularFile refuses a folder, so this counts as a script not found and counter 76 goes
  // from 1 to 2.
  Run("autoit", script("dir.sh"));
  EXPECT_EQ(ai.shell.ProcessCounters[76], 2);

  // The Firewall: the word does nothing at all.
  ai.shell.Firewall = 1;
  // A marker reply: the Firewall is tested before the script is looked for, so neither the found
  // nor the not-found reply may replace it, and both counters keep their values.
  ToPrint() = "before";
  Run("autoit", script("tidy.sh"));
  Run("autoit", script("gone.sh"));
  EXPECT_EQ(Starts().size(), 1u);
  EXPECT_EQ(ToPrint(), "before");
  EXPECT_EQ(ai.shell.ProcessCounters[75], 1);
  EXPECT_EQ(ai.shell.ProcessCounters[76], 2);
}

// ---- Downloads in the program --------------------------------------------------

class DownloadWords : public NetworkWords {
 protected:
  // The newest recorded call as text, or an empty string when there was none, so a missing
  // download fails the comparison instead of reading past an empty list.
  std::string LastDownload() {
    const std::vector<std::string> calls = t.mem.downloads.Calls();
    return calls.empty() ? "" : calls.back();
  }
  std::string Code(std::int32_t cell) { return Cell(cell).InputCode.Str(); }
  // A download word's cell: field 9 and field 10, mode, order, and the cell
  // to activate afterwards.
  Fill Download(const std::string& f9, const std::string& f10, std::int32_t mode = 0, std::int32_t order = 0,
                const std::string& after = "") {
    // Captured by value, since the returned function is run after the arguments it was built from
    // may be gone.
    return [=](CellRecord& c) {
      c.Translation1 = mode;
      c.Translation3 = order;
      c.Translation7 = after;
      c.Translation9 = f9;
      c.Translation10 = f10;
    };
  }
  static constexpr const char* kPage = "http://example.org/page";
};

TEST_F(DownloadWords, EachWordTakesTheAddressFromItsOwnField) {
  t.mem.downloads.SetContent(kPage, "<p>page</p>");
  // This word takes the address from field 9 and the file from field 10; the two words in the loop
  // below take them the other way round.
  Run("downloadfileinternal", Download(kPage, "text/one.htm"));
  EXPECT_EQ(LastDownload(), std::string("Download(") + kPage + ", " + t.Path("text/one.htm") + ")");
  EXPECT_EQ(ai.kw.DownloadResult, 0);

  for (const char* word : {"filedownloadwait", "filedownloadthread"}) {
    const std::string file = std::string("text/") + word + ".htm";
    // Order 4 makes the thread word wait for its worker, so the file is complete when it is read
    // back. The other word does not look at field 3.
    Run(word, Download(file, kPage, 0, 4));
    EXPECT_EQ(LastDownload(), std::string("Download(") + kPage + ", " + t.Path(file) + ")") << word;
    std::string bytes;
    EXPECT_TRUE(common::ReadFileBytes(t.Path(file), bytes)) << word;
    EXPECT_EQ(bytes, "<p>page</p>") << word;
  }
}

// In mode 1 the reply goes on the end of the address as data: it can add no
// parameter, path or fragment of its own.
TEST_F(DownloadWords, ModeOneAppendsTheReplyEncoded) {
  // Holds the characters that would change the address if left as they are: & would start a new
  // parameter, / a path step and # a fragment. They become %26, %2F and %23, the space %20 and =
  // %3D.
  ToPrint() = "cats & dogs/#x=1";
  Run("filedownloadwait", Download("text/q.htm", "http://example.org/find?q=", 1));
  EXPECT_EQ(LastDownload(),
            "Download(http://example.org/find?q=cats%20%26%20dogs%2F%23x%3D1, " + t.Path("text/q.htm") + ")");
  // In mode 0 the reply is still set but must stay out of the address.
  ToPrint() = "cats";
  Run("filedownloadwait", Download("text/q.htm", "http://example.org/find?q=", 0));
  EXPECT_EQ(LastDownload(), "Download(http://example.org/find?q=, " + t.Path("text/q.htm") + ")");
}

TEST_F(DownloadWords, TheWaitedDownloadTellsItsEndInCell1503AndActivatesTheAfterCell) {
  // A status file from an earlier download, which PrepareDownload must remove before the new one
  // starts.
  ASSERT_TRUE(common::WriteFileBytes(t.Path("fetcher_output.txt"), "old status"));
  EditCell(2060, [](CellRecord& c) { c.Translation6 = "after the download"; });
  t.mem.downloads.SetContent(kPage, "page");
  Run("filedownloadwait", Download("text/p.htm", kPage, 0, 0, "2060"));
  EXPECT_FALSE(common::FileExists(t.Path("fetcher_output.txt")));
  EXPECT_EQ(Code(1503), "110000000");
  EXPECT_EQ(TracesOf("downloadfilewait NNActivateCell...ProcessCellNumber:"), std::vector<std::string>{" 2060"});
  EXPECT_TRUE(WasLogged("GET:        atempting to access internet...downloading..."));

  ClearTraces();
  // The address has no content set, so the download fails and the status code changes. Field 7 is
  // 1 here, and only cell numbers above 1 are activated, so no activation is traced.
  Run("filedownloadwait", Download("text/p.htm", "http://example.org/missing", 0, 0, "1"));
  EXPECT_EQ(Code(1503), "001100000");
  EXPECT_TRUE(TracesOf("downloadfilewait NNActivateCell").empty());
}

// The download on the worker: with field 3 at 4 the word waits for it; else
// it goes on, and the idle pass writes cell 1503 once the worker has ended.
TEST_F(DownloadWords, TheThreadDownloadWaitsOnlyWhenAskedAndTellsItsEndAfterTheWorker) {
  t.mem.downloads.SetContent(kPage, "page");
  Run("filedownloadthread", Download("text/t.htm", kPage, 0, 4));
  EXPECT_EQ(ai.kw.DownloadThreadBusy, 0);
  // After a wait the word writes cell 1503 itself, so nothing is left pending for the idle pass.
  EXPECT_EQ(ai.kw.DownloadStatusPending, 0);
  EXPECT_EQ(Code(1503), "110000000");
  EXPECT_TRUE(WasLogged("GET:        atempting to access internet...downloading using thread..."));

  // A second download on the slot, the first worker ended but not yet
  // joined; this one fails.
  ASSERT_TRUE(testkit::WaitFor([&] { return !WorkerRunning(ai); }));
  // Order 0: the word serves the window events once and goes on, leaving the status pending. Cell
  // 1503 still holds the success code of the first download at that point.
  Run("filedownloadthread", Download("text/t.htm", "http://example.org/missing", 0, 0));
  EXPECT_EQ(ai.kw.DownloadStatusPending, 1);
  EXPECT_TRUE(testkit::WaitFor([&] { return !WorkerRunning(ai); }));
  // The idle pass is called by hand, and only after the worker has ended, because it returns
  // without writing while the worker runs. The failure code then proves that the cell tells of the
  // second download.
  DownloadStatusAfterWorker(ai);
  EXPECT_EQ(ai.kw.DownloadStatusPending, 0);
  EXPECT_EQ(Code(1503), "001100000");
}

TEST_F(DownloadWords, FtpUploadsTheFileOfTheKeywordCell) {
  // Field 8 is the user, field 9 the local file, field 10 the host with its port and field 11 the
  // path on the server. Field 7 does not appear in the recorded call, so this test does not check
  // it.
  Run("ftp", [](CellRecord& c) {
    c.Translation7 = "secret";
    c.Translation8 = "me";
    c.Translation9 = "readout/page.htm";
    c.Translation10 = "ftp.example.org:2121";
    c.Translation11 = "www/page.htm";
  });
  EXPECT_EQ(LastDownload(), "FtpUpload(me@ftp.example.org:2121, " + t.Path("readout/page.htm") + ", www/page.htm)");
}

}  // namespace
