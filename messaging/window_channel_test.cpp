// The window-message channel in the Ai: what the per-cycle sender and the
// keyword senders put on the channel, and what a received text makes the Ai
// do. The test's own window on the channel stands for the other program.
#include <string>
#include <utility>
#include <vector>

#include "engine/test_engine.h"
#include "log/log.h"
#include "messaging/messaging.h"

namespace {

class WindowChannel : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    plat::WindowDesc desc;
    desc.caption = kPeer;
    peer = ui().CreateWindow(desc, [this](plat::WindowId, const plat::Event& e) -> std::intptr_t {
      if (e.kind == plat::EventKind::Close || (e.kind == plat::EventKind::Private && e.msg == plat::kCloseMessage))
        closed = true;
      if (e.kind != plat::EventKind::Private || e.msg != plat::kCharMessage) return 0;
      got.emplace_back(e.wParam, e.lParam);
      return 0;
    });
    ai.bd.ScanLastCell = kLastCell;
  }

  // The target window of cell 918: title, tail and mode.
  void Target(const std::string& mode, const std::string& tail = "", const std::string& title = kPeer) {
    EditCell(918, [&](CellRecord& c) {
      c.Translation9 = title;
      c.Translation10 = tail;
      c.Translation11 = mode;
    });
  }
  // The texts the peer got, one per start marker.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& [w, l] : got) {
      EXPECT_EQ(w, 1);
      if (l == plat::kBurstStart) {
        texts.emplace_back();
      } else if (!texts.empty()) {
        texts.back() += static_cast<char>(l);
      }
    }
    return texts;
  }
  // The cells activated with that caller name.
  std::vector<std::string> Activated(const std::string& caller) {
    return TracesOf(caller + " NNActivateCell...ProcessCellNumber:");
  }
  // One poll with this text waiting on the channel.
  void Receive(const std::string& text) {
    ai.msg.incoming_message = text;
    RecvIt(ai);
  }

  static constexpr char kPeer[] = "peer program";
  plat::WindowId peer = 0;
  std::vector<std::pair<std::intptr_t, std::intptr_t>> got;
  bool closed = false;
};

TEST_F(WindowChannel, TheReplyGoesOutOncePerCycleAsOneBurst) {
  ai.shell.LearnSwitch[6] = 1;
  Target("o-o");
  ai.engine.SendOutput = "hi";
  SendToWindow(ai);
  const std::vector<std::pair<std::intptr_t, std::intptr_t>> burst = {
      {1, 256}, {1, 'h'}, {1, 'i'}, {1, ' '}, {1, 'p'}, {1, 'w'}, {1, ':'}, {1, ' '},
      {1, 'o'}, {1, '-'}, {1, 'o'}, {1, ' '}};
  EXPECT_EQ(got, burst);
  EXPECT_EQ(ai.engine.SendWindowDone, 1);
  SendToWindow(ai);  // done for this cycle
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_EQ(ai.msg.WindowSendText, "");

  // Sending off, or no title: nothing, and the cycle is not marked.
  for (const auto& [on, title] : {std::pair{0, std::string(kPeer)}, std::pair{1, std::string()}}) {
    ai.shell.LearnSwitch[6] = on;
    Target("o-o", "", title);
    ai.engine.SendWindowDone = 0;
    SendToWindow(ai);
    EXPECT_EQ(ai.engine.SendWindowDone, 0);
  }
  EXPECT_EQ(Texts().size(), 1u);
}

TEST_F(WindowChannel, TheModeChoosesTheTextAndTheTailFitsBelow240) {
  ai.shell.LearnSwitch[6] = 1;
  ai.engine.LastInput = "typed";
  const std::string out200(200, 'x');
  struct Case {
    std::string mode, output, tail, sent;
  } cases[] = {
      {"I-I", "", "", "typed pw: i-i "},
      {"i-O", "", "", "typed pw: i-o "},
      {"QTF", "answer", "", "answer pw: qtf "},
      {"O-I", "", "", " pw: o-i "},  // an empty reply still sends the code
      {"Other", "answer", "", "other"},
      {"o-o", out200.substr(0, 191), std::string(30, 't'), out200.substr(0, 191) + " pw: o-o " + std::string(30, 't')},
      {"o-o", std::string(201, 'x'), std::string(30, 't'), std::string(201, 'x') + " pw: o-o "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode + " " + std::to_string(c.output.size()));
    got.clear();
    Target(c.mode, c.tail);
    ai.engine.SendOutput = c.output;
    ai.engine.SendWindowDone = 0;
    SendToWindow(ai);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.sent});
  }
  // 200 + 30 = 230 went with the tail above, 210 + 30 = 240 without.
  EXPECT_EQ(std::string(out200.substr(0, 191) + " pw: o-o ").size(), 200u);
}

TEST_F(WindowChannel, AWaitForThePeersAnswerHoldsTheTextButEndsTheCycle) {
  ai.shell.LearnSwitch[6] = 1;
  Target("o-o");
  ai.engine.SendOutput = "bird";
  ai.engine.WaitForLMReply = 1;
  SendToWindow(ai);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(ai.engine.SendWindowDone, 1);
  EXPECT_EQ(ai.msg.WindowSendText, "bird pw: o-o ");
}

// The web server numbers each visitor's text behind its code; the answer to
// it carries the number back, before the tail, and only that answer does.
TEST_F(WindowChannel, TheAnswerToAWebTextCarriesItsVisitorsNumberBack) {
  ai.shell.LearnSwitch[6] = 1;
  Target("o-o", "send:answer.html");
  Receive("hello pw: i-i webid:42 aicook:a=1");
  EXPECT_EQ(ai.engine.ImmediateInput, "hello");
  ai.engine.SendOutput = "hi";
  SendToWindow(ai);
  ai.engine.SendWindowDone = 0;
  ai.engine.SendOutput = "typed";
  SendToWindow(ai);  // the answer to something else: no number
  // A number in the visitor's own text, before the code, is no number.
  Receive("webid:7 pw: i-i");
  ai.engine.SendWindowDone = 0;
  SendToWindow(ai);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"hi pw: o-o webid:42 send:answer.html",
                                               "typed pw: o-o send:answer.html",
                                               "typed pw: o-o send:answer.html"}));
}

// An answer to a visitor is cut in front of its code, so that the code, the
// visitor's number and the tail still fit below 240 characters; the visitor
// reads the whole answer on the answer page.
TEST_F(WindowChannel, ALongAnswerToAVisitorKeepsItsNumberAndTail) {
  ai.shell.LearnSwitch[6] = 1;
  Target("o-o", "send:answer.html");
  Receive("long pw: i-i webid:12345678901 aicook:a=1");
  ai.engine.SendOutput = std::string(230, 'a');
  SendToWindow(ai);
  const std::string tail = " pw: o-o webid:12345678901 send:answer.html";
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0], std::string(239 - tail.size(), 'a') + tail);
}

// Input from the network can't end or restart the Ai: a visitor's text (it
// carries its number) and a UDP peer's line with an exit or restart word are
// refused and logged; the same word from a program of this desktop ends it.
TEST_F(WindowChannel, ExitWordsFromTheNetworkAreRefused) {
  ai.shell.MainTimerMs = 1000;
  ui().SetTimer(ai.shell.AiWin, 1, ai.shell.MainTimerMs);
  ai.shell.LearnSwitch[7] = 1;
  ai.shell.UDPRXOn = 1;
  for (const char* word : {"exitai", "coalhole", "rerelaunch"}) {
    SCOPED_TRACE(word);
    ai.msg.incoming_message = std::string(word) + " pw: i-i webid:9";
    Tick();
    EXPECT_EQ(ai.engine.LastInput, word);
    EXPECT_EQ(ai.shell.Run, 1);
    EXPECT_EQ(ai.shell.RestartFlag, 0);
    EXPECT_TRUE(WasLogged(std::string("PRW:        preset word from the network refused: ") + word));

    ai.shell.PutInInput = word;  // a UDP peer's line
    ai.shell.PutInInputOutside = 1;
    Tick();
    EXPECT_EQ(ai.engine.LastInput, word);
    EXPECT_EQ(ai.shell.Run, 1);
  }
  ai.msg.incoming_message = "exitai pw: i-i";
  Tick();
  EXPECT_EQ(ai.shell.Run, 0);
}

// A program that keeps sending does not keep the Ai from ending: an exit
// word waiting to be taken is not written over by the next text.
TEST_F(WindowChannel, AWaitingExitWordIsNotWrittenOverByTheNextText) {
  Receive("exitai pw: w-i");
  Receive("more chatter pw: w-i");
  EXPECT_EQ(ai.engine.ImmediateInput, "exitai");
  Tick();
  EXPECT_EQ(ai.shell.Run, 0);
}

// A web visitor's text is conversation only: its input is marked so (the
// keyword message word refused), and a page's cell activation is refused;
// webgate's mark that its owner lets visitors give commands, or a text of
// another program, runs them.
TEST_F(WindowChannel, AWebVisitorsTextTalksUnlessItsOwnerLetsItCommand) {
  ai.shell.MainTimerMs = 1000;
  ui().SetTimer(ai.shell.AiWin, 1, ai.shell.MainTimerMs);
  ai.shell.LearnSwitch[7] = 1;
  ai.msg.incoming_message = "inputkeyword hello pw: i-i webid:9";
  Tick();
  EXPECT_EQ(ai.engine.LastInput, "inputkeyword hello");
  EXPECT_TRUE(ai.engine.InputTalkOnly);
  EXPECT_TRUE(WasLogged("PRW:        preset word from the network refused: inputkeyword hello"));
  ai.msg.incoming_message = "fine pw: i-i webcmd:on webid:10";
  Tick();
  EXPECT_EQ(ai.engine.LastInput, "fine");
  EXPECT_FALSE(ai.engine.InputTalkOnly);

  Receive("aicell2pw pw: i-i webid:11");
  EXPECT_TRUE(Activated("RecvIt...WindowMessage...web page").empty());
  EXPECT_TRUE(WasLogged("WIN: RX:    web visitor's cell activation refused: 2"));
  Receive("aicell2pw pw: i-i webcmd:on webid:12");
  Receive("aicell3pw pw: i-i");
  EXPECT_EQ(Activated("RecvIt...WindowMessage...web page"), (std::vector<std::string>{" 2", " 3"}));
}

TEST_F(WindowChannel, KeywordSendersAddTheCellsCodeAndCloseOnlyOnClose) {
  EditCell(2050, [](CellRecord& c) { c.InputCode = "000001111"; });
  ai.kw.KeywordCell = 2050;
  ai.kw.SendToCreateAReply02 = kPeer;
  ai.kw.KeywordF8 = "ac:1700 pw: x";
  SendMessageToWindow(ai);
  ai.kw.KeywordF8 = "in:111000000ac:1700";
  SendMessageToWindow(ai);
  ai.engine.ToPrint = "the reply";
  ai.kw.KeywordF8 = "<toprint>";
  SendMessageToWindow(ai);
  ai.cells.SwopVar = "swapped";
  ai.kw.KeywordF8 = "<swopvar>";
  SendMessageToWindow(ai);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"in:000001111 ac:1700 pw: x", "in:111000000ac:1700", "the reply",
                                               "swapped"}));

  CloseWindowByTitle(ai, "Close", kPeer);
  CloseWindowByTitle(ai, "close", "no such window");
  EXPECT_FALSE(closed);
  CloseWindowByTitle(ai, "close", kPeer);
  EXPECT_TRUE(closed);
}

TEST_F(WindowChannel, AReceivedTextIsTakenAsInputSaidOrBoth) {
  struct Case {
    std::string text, immediate;
    bool said;
    std::string saidText;
  } cases[] = {
      {"hello there pw: w-i", "hello there", false, ""},
      {"  spaced out pw: w-I", "spaced out", false, ""},
      {"say this pw: o-o", "", true, "say this"},
      {"both ways pw: -i-o", "both ways", true, "both ways"},
      {" pw: w-i", "", false, ""},          // a single blank is no input
      {"no code here -i -o", "", true, ""},  // no "pw:": the payload is empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ai.engine.ImmediateInput.clear();
    ClearTraces();
    const int32_t before = ai.shell.ProcessCounters[111];
    Receive(c.text);
    EXPECT_EQ(ai.engine.ImmediateInput, c.immediate);
    EXPECT_EQ(ai.shell.ProcessCounters[111], before + 1);
    EXPECT_TRUE(WasLogged("WIN: RX:    " + c.text));
    const std::vector<std::string> said = TracesOf("SayPrint...from: WindowMessage, ToPrint: ");
    EXPECT_EQ(said.size(), c.said ? 1u : 0u);
    if (c.said && !c.saidText.empty()) {
      EXPECT_TRUE(common::Contains(common::Lower(said[0]), c.saidText)) << said[0];
    }
    EXPECT_TRUE(ai.msg.incoming_message.empty());
  }
  // The same text again is not counted as new.
  const int32_t before = ai.shell.ProcessCounters[111];
  Receive("no code here -i -o");
  EXPECT_EQ(ai.shell.ProcessCounters[111], before);
}

TEST_F(WindowChannel, CookiesAndCellRequestsFillAndActivateCells) {
  Receive("hello pw: w-iXYaicook:sid=42");
  EXPECT_EQ(ai.engine.ImmediateInput, "hello");
  EXPECT_EQ(Cell(1621).Translation8, "sid=42");
  EXPECT_EQ(Cell(1621).Translation10, "XY");
  EXPECT_EQ(Cell(1621).Translation11, "42");
  Receive("hello pw: w-i aicook:a=b");  // a blank in front: no field 10
  EXPECT_EQ(Cell(1621).Translation10, "");
  Receive("plain pw: o-x");  // every text resets the cookie
  EXPECT_EQ(Cell(1621).Translation8, "");
  EXPECT_EQ(Cell(1621).Translation11, "");

  Receive("in:000001111ac:1700 pw: x");
  EXPECT_EQ(Activated("RecvIt...WindowMessage"), std::vector<std::string>{" 1700"});
  EXPECT_TRUE(WasLogged("WIN: RX:    in: 000001111, ac: 1700"));
  EXPECT_EQ(ai.log.LogText[4], "WIN: RX:    in: 000001111, ac: 1700");
  EXPECT_EQ(Cell(1700).InputCode, "000001111");
  EXPECT_EQ(ai.cells.ProcessCellNumber, 0);

  ClearTraces();
  Receive("in:101010101na:ac:1701 pw: x");
  EXPECT_TRUE(Activated("RecvIt...WindowMessage").empty());
  EXPECT_EQ(Cell(1701).InputCode, "101010101");
  Receive("in:111111111na:ac:99999 pw: x");  // past the last cell: nothing written
  EXPECT_EQ(ai.bd.BDLastEntry, kLastCell);
}

TEST_F(WindowChannel, AWebPagesCellActivationIsInRangeAndUnderTheFirewall) {
  Receive("aicell 1 pw");  // out of range: an ordinary text
  EXPECT_TRUE(Activated("RecvIt...WindowMessage...web page").empty());
  EXPECT_TRUE(WasLogged("WIN: RX:    aicell 1 pw"));

  ClearTraces();
  Receive("aicell2 pw");
  EXPECT_EQ(Activated("RecvIt...WindowMessage...web page"), std::vector<std::string>{" 2"});
  EXPECT_FALSE(WasLogged("WIN: RX:    aicell2 pw"));  // the poll ends there

  ClearTraces();
  ai.shell.Firewall = 1;
  ai.msg.PendingWindowMessages = {"aicell 5 pw"};
  ai.msg.incoming_message = "after pw: w-i";
  RecvIt(ai);
  EXPECT_TRUE(Activated("RecvIt...WindowMessage...web page").empty());
  EXPECT_TRUE(WasLogged("WIN: RX:    firewall refused cell activation: 5"));
  EXPECT_EQ(ai.log.LogText[4], "WIN: RX:    firewall refused cell activation: 5");
  EXPECT_EQ(ai.msg.incoming_message, "after pw: w-i");  // waits for the next poll
  RecvIt(ai);
  EXPECT_EQ(ai.engine.ImmediateInput, "after");
}

TEST_F(WindowChannel, TextsThatCameBetweenPollsAreHandledOldestFirst) {
  // Three bursts came: the main window's handler queued the first two.
  ai.msg.PendingWindowMessages = {"one pw: x", "two pw: x"};
  ai.msg.incoming_message = "three pw: x";
  for (const char* text : {"one pw: x", "two pw: x", "three pw: x"}) {
    ClearTraces();
    RecvIt(ai);
    EXPECT_EQ(Logged(), std::vector<std::string>{std::string("WIN: RX:    ") + text});
  }
  ClearTraces();
  RecvIt(ai);  // receiving off and nothing waiting
  EXPECT_TRUE(Logged().empty());
}

TEST_F(WindowChannel, AQueuedLineKeepsItsOriginOnTheQuickPath) {
  ai.shell.MainTimerMs = 1000;
  ui().SetTimer(ai.shell.AiWin, 1, ai.shell.MainTimerMs);
  ai.shell.LearnSwitch[7] = 1;
  ai.shell.UDPRXOn = 1;
  QueueInput(ai, "local line");
  Tick();
  EXPECT_EQ(ai.engine.LastInput, "local line");
  EXPECT_EQ(ai.engine.InputFromOutside, 0);

  ai.msg.incoming_message = "from outside pw: w-i";
  Tick();
  EXPECT_EQ(ai.engine.LastInput, "from outside");
  EXPECT_EQ(ai.engine.InputFromOutside, 1);
}

TEST_F(WindowChannel, TheHookCellFiresOncePerNewPayload) {
  ai.msg.NNEOnUDP = 1;
  ai.shell.UDPRXOn = 1;
  ai.msg.LastHookPayload = "old";
  RecvIt(ai);
  RecvIt(ai);
  EXPECT_EQ(Activated("RecvIt...IncomingMessage"), std::vector<std::string>{" 1506"});
}

}  // namespace
