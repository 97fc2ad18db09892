// The web road whole: the real webgate takes a visitor's form text and
// forwards it over the window-message channel to the real mindcore, which
// writes its answer page and tells webgate its name; curl and a headless
// browser get that page back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "braindb/braindb.h"
#include "braindb/settings_format.h"
#include "common/common.h"
#include "gtest/gtest.h"
#include "testing/programs.h"
#include "testing/real_mindcore.h"
#include "testing/real_webgate.h"
#include "testing/wait_for.h"

namespace {

using testkit::CommandOutput;

TEST(WebRoad, AFormTextReachesMindcoreAndItsAnswerPageComesBack) {
  RealMindcore ai("Web");
  const std::string gateTitle = "webgateV020";
  ai.Prepare([&](Mind& m) {
    ASSERT_TRUE(PutWebRoad(m, gateTitle));
    PutSetting(m, rec::kLogScroll, 1);  // the scroll lines go to the day's log
    // The word of the visitor's text answers with the program's version.
    ReadCellOrEmpty(m, 2001);
    m.bd.NNExpandedFields = CellRecord{};
    m.bd.NNExpandedFields.Translation6 = "hello";
    m.bd.NNExpandedFields.Translation5 = "showversion";
    ASSERT_TRUE(WriteCell(m, 2001));
  });
  const std::string& start = ai.folder.path;
  ASSERT_TRUE(common::WriteFileBytes(start + "htdocs/template.html",
                                     "<html><body>\r\n<p id=\"ai\">Ai: <aioutput></p>\r\n</body></html>\r\n"));
  ASSERT_TRUE(common::WriteFileBytes(start + "htdocs/chat.html",
                                     "<html><body><form method=\"post\"><input name=\"postvar\"></form></body></html>"));
  ASSERT_TRUE(common::WriteLines(start + "webgateINI.ini",
                                 {"port: 0", "servername: " + gateTitle,
                                  "window: " + ai.Title(), "file: answer.html", "file: chat.html", "debug: 0",
                                  // A loaded machine's Ai may take longer than webgate's
                                  // 20 s to answer.
                                  "timeout: 120000"}));
  ASSERT_TRUE(ai.Start());
  RealWebgate gate(start, ai.Runtime());
  ASSERT_TRUE(gate.Start());

  const std::string page = CommandOutput("curl -s --max-time 300 -d 'postvar=hello&' " + gate.Url("chat.html"));
  EXPECT_TRUE(common::Contains(page, "<p id=\"ai\">Ai: ReV021or.</p>")) << page;
  EXPECT_TRUE(ai.WaitForLogLine("WIN: RX:    hello pw: i-i"));

  // A headless browser sending the text in its address gets the same page
  // (a fresh browser is tried again when one hangs on a loaded machine).
  std::string dom;
  for (int attempt = 0; attempt < 3 && !common::Contains(dom, "ReV021or."); ++attempt)
    dom = CommandOutput("timeout 150 chromium --headless --no-sandbox --disable-gpu --user-data-dir=" + start + "browser" +
                 std::to_string(attempt) + " --dump-dom '" + gate.Url("chat.html?postvar=hello") +
                 "' 2>/dev/null");
  EXPECT_TRUE(common::Contains(dom, "Ai: ReV021or.")) << dom;
}

// The web front end as README.md sets it up, on a fresh start folder: the
// pages and webgate's settings file as dist/ ships them (ShipWebFiles), the
// three check boxes of the Settings window and the fields of cells 918 and
// 831 as the README gives them (PutWebRoad). The answer page holds the reply the Ai gave.
// webgate keeps the shipped title: the programs of each test have a channel
// of their own (RealMindcore::Runtime), so the webgate of a test running
// beside this one is never sent this Ai's answer.
TEST(WebRoad, TheReadmeRecipeOnTheShippedFilesAnswers) {
  RealMindcore ai("Recipe");
  ai.Prepare([&](Mind& m) {
    ASSERT_TRUE(PutWebRoad(m, "webgateV020"));
  });
  const std::string& start = ai.folder.path;
  ASSERT_TRUE(ShipWebFiles(ai));
  ASSERT_TRUE(ai.Start());
  RealWebgate gate(start, ai.Runtime());
  ASSERT_TRUE(gate.Start());

  // What a browser sends from the chat page's form when "how are you" is typed.
  // The shipped settings let a visitor wait two minutes for the answer.
  const std::string page =
      CommandOutput("curl -s --max-time 300 -d 'postvar=how+are+you&end=1' " + gate.Url("chat.html"));
  const std::string mark = "<p id=\"ai\">Ai: ";
  const size_t at = page.find(mark);
  ASSERT_NE(at, std::string::npos) << page;
  const std::string reply = page.substr(at + mark.size(), page.find("</p>", at) - at - mark.size());
  EXPECT_FALSE(common::Trim(reply).empty()) << page;
  EXPECT_TRUE(ai.WaitForLogLine("input: how are you"));
  EXPECT_TRUE(ai.WaitForLogLine("output: " + reply)) << reply;

  std::string dom;
  for (int attempt = 0; attempt < 3 && !common::Contains(dom, mark); ++attempt)
    dom = CommandOutput("timeout 150 chromium --headless --no-sandbox --disable-gpu --user-data-dir=" + start +
                        "browser" + std::to_string(attempt) + " --dump-dom '" +
                        gate.Url("chat.html?postvar=hello&end=1") + "' 2>/dev/null");
  EXPECT_TRUE(common::Contains(dom, mark)) << dom;
}

}  // namespace
