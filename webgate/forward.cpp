// Forwarding form input to the Ai over the window-message channel, and its
// answer.
//
// SendToAi turns the form text of a request into a text for the Ai's window:
// the form text, a blank and AiCode, the visitor's number (" webid:" N) and
// " aicook:" with the visitor's cookie. The Ai answers over the channel with
// a text holding "-o" and the same number; the answer timer then takes a
// cookie and a page name out of the answer and sends the page.
//
// Several visitors share one Ai, so an answer is tied to the connection whose
// request was forwarded (AwaitedSlot, its serial and its number): the page
// goes there and nowhere else, an answer that carries another number (one
// that came after its visitor's wait ran out) goes nowhere, and requests that
// came in meanwhile are served in their turn once the awaited page has gone.
// The visitor's text also never speaks for the server: the marks that make
// the Ai activate or overwrite a cell ("ac:", "na:"), say a text ("-o"), end
// the input ("pw:"), fake a cookie ("aicook") or a number ("webid:") are
// defused before the code is added, and the form text is cut so that it and
// the code fit in what the Ai keeps of a text.
#include "common/common.h"
#include "webgate/webgate.h"

namespace webgate {

namespace {

using common::Contains;
using common::InStr;
using common::NumText;

// The Ai keeps this much of a received text; the channel sends at most 220.
constexpr size_t kAiKeeps = 200;
constexpr size_t kBurstMax = 220;
constexpr int kNotSentMs = 500;
constexpr int kAnswerEndMs = 50;
// The longest answer the Ai sends (a text of its own, its code, the
// visitor's number and its tail).
constexpr size_t kIncomingMax = common::kTextMax;

// The characters from 1-based `from`, `count` of them; a negative count
// takes the rest of the text.
std::string Chars(const std::string& text, long long from, long long count) {
  if (from < 1) from = 1;
  if (count < 0) return common::Mid(text, static_cast<size_t>(from));
  return common::Mid(text, static_cast<size_t>(from), static_cast<size_t>(count));
}

long long Pos(const std::string& text, const std::string& what) { return static_cast<long long>(InStr(text, what)); }

// The raw value of "postvar": up to the next field ("&"), the end of its
// line, or, in a request line, the blank in front of the HTTP version. The
// old chat form sends its text as the name of the field after an empty
// "postvar" (postvar=&hello=+Send).
std::string PostvarValue(const std::string& form) {
  const size_t from = FieldValueAt(form, "postvar");
  if (from == std::string::npos) return "";
  std::string value = form.substr(from, form.find_first_of("&\r\n", from) - std::min(form.size(), from));
  if (const size_t http = value.find(" HTTP/"); http != std::string::npos) value.resize(http);
  if (value.empty() && form.compare(from, 1, "&") == 0) {
    const size_t plus = form.find("=+", from + 1);
    if (plus != std::string::npos) value = form.substr(from + 1, plus - from - 1);
  }
  return value;
}

const char kTagMark[] = "webid:";
// Behind the code when the owner lets visitors give the Ai commands.
const char kCommandsMark[] = " webcmd:on";

// A visitor's text with the marks that the Ai acts on as orders from the
// server turned into plain words.
std::string Defused(const std::string& text) {
  std::string out = common::ReplaceAll(text, "ac:", "ac ");
  out = common::ReplaceAll(out, "na:", "na ");
  out = common::ReplaceAll(out, "pw:", "pw ");
  out = common::ReplaceAll(out, "-o", " o");
  out = common::ReplaceAll(out, "-O", " O");
  out = common::ReplaceAll(out, kTagMark, "webid ");
  out = common::ReplaceAll(out, "webcmd:", "webcmd ");
  return common::ReplaceAll(out, "aicook", "ai cook");
}

// The parts of the text for the Ai: the form text cut so that it, the code,
// the visitor's number and the cookie fit in what the Ai keeps.
struct TextParts {
  std::string form, code, tag, cookie;
};

TextParts BuildTextToAi(const Webgate& g, const std::string& form, std::uint64_t tag) {
  TextParts t;
  t.code = " " + g.AiCode + (g.VisitorCommands == 1 ? kCommandsMark : "");
  t.tag = " " + std::string(kTagMark) + common::BareNum(static_cast<long long>(tag));
  t.cookie = g.CookieText.empty() ? "" : " aicook:" + Defused(g.CookieText);
  if (t.code.size() + t.tag.size() + t.cookie.size() >= kAiKeeps) t.cookie.clear();
  const size_t used = t.code.size() + t.tag.size() + t.cookie.size();
  t.form = common::Cut(Defused(form), kAiKeeps > used ? kAiKeeps - used : 0);
  return t;
}

// The number an answer carries: the digits after its last "webid:", 0 for none.
std::uint64_t TagOf(const std::string& answer) {
  const size_t at = common::InStrRev(answer, kTagMark);
  if (at == 0) return 0;
  std::uint64_t tag = 0;
  for (size_t i = at - 1 + sizeof kTagMark - 1; i < answer.size() && tag < (1ULL << 40); ++i) {
    if (answer[i] < '0' || answer[i] > '9') break;
    tag = tag * 10 + static_cast<std::uint64_t>(answer[i] - '0');
  }
  return tag;
}

void SendBurst(Webgate& g, const std::string& text) {
  std::vector<std::pair<std::intptr_t, std::intptr_t>> burst{{1, plat::kBurstStart}};
  for (size_t i = 0; i < text.size() && i < kBurstMax; ++i) {
    // The form text is decoded: a "+" in it is one the visitor typed.
    burst.emplace_back(1, static_cast<unsigned char>(text[i]));
  }
  g.plat.channel.SendMessages(g.TargetWin, plat::kCharMessage, burst);
}

void Forward(Webgate& g, const std::string& form) {
  g.AwaitedTag = ++g.NextTag;
  const TextParts t = BuildTextToAi(g, form, g.AwaitedTag);
  // The visitor's number is left out of what the repeat filter and the log
  // compare: it differs every time.
  g.TextToAi = common::Cut(t.form + t.code + t.cookie, kTextMax);
  Trace(g, "TextToAi_3: " + g.TextToAi);
  // The repeat filter compares the whole text, the visitor's number with it:
  // a visitor who says the same line again asks anew and gets an answer;
  // only the same request is never sent twice.
  const std::string sent = t.form + t.code + t.tag + t.cookie;
  if (g.AiMode == 1 || g.AiMode == 3) g.LastTextToAi += "ODD";
  if (!g.TargetWin.empty() && sent != g.LastTextToAi) {
    Trace(g, "TextToAi_4...just before send to Ai SocketSlot:" + NumText(g.SocketSlot));
    SendBurst(g, sent);
  } else {
    Trace(g, "TextToAi NO due to repeat of input or window not found");
    g.ActivityLine += ", TextToAiNO";
    g.plat.ui.SetTimer(g.ServerWindow, kReplyTimer, kNotSentMs);
  }
  g.LastTextToAi = sent;
}

// Counts the forward and, after three in a row without an answer, starts
// the program of "error:".
void Balance(Webgate& g) {
  if (g.AiMode > 1) --g.SendReplyBallence;
  if (g.SendReplyBallence >= -2) {
    Trace(g, "SendToAi...SendReplyBallence:" + NumText(g.SendReplyBallence));
    Status(g, "SendToAi...TextToAi: " + g.TextToAi);
    return;
  }
  g.SendReplyBallence = -1;
  // Started as a program of its own, never through a shell.
  if (!g.TargetWinTwo.empty())
    g.plat.launcher.Start(common::StartPath(g.StartFolder, g.TargetWinTwo), {}, g.StartFolder);
  Trace(g, "SendToAi...COMMUNICATION ERROR TO AI:" + NumText(g.SendReplyBallence));
  Trace(g, "SendToAi...TargetWinTwo:" + g.TargetWinTwo);
  Status(g, "SendToAi...COMMUNICATION ERROR TO AI...TextToAi: " + g.TextToAi);
}

// The connection the answer is for, when it is still the one that asked.
bool AwaitedConnectionOpen(const Webgate& g) {
  const int slot = g.AwaitedSlot;
  return slot >= 0 && slot < kSlotEntries && g.ClientSockets[slot] != -1 && g.SlotSerial[slot] == g.AwaitedSerial;
}

void EndWait(Webgate& g) {
  g.WaitingForAi = 0;
  g.AwaitedSlot = -1;
}

}  // namespace

std::string FormText(const std::string& form) {
  const std::string text = common::Utf8ToCp1252(common::PercentDecode(PostvarValue(form)));
  return common::Trim(common::BlankControls(text));
}

void SendToAi(Webgate& g) {
  Status(g, "SendToAi...");
  g.WaitingForAi = 1;
  g.AwaitedSlot = g.SocketSlot;
  const bool slotted = g.SocketSlot >= 0 && g.SocketSlot < kSlotEntries;
  g.AwaitedSerial = slotted ? g.SlotSerial[g.SocketSlot] : 0;
  g.AwaitedAddress = slotted ? g.Connections[g.SocketSlot].address : "";
  g.AwaitedPage = g.CurrentPage;
  g.AwaitedCookie = g.CookieText;
  g.IncomingMessage.clear();
  g.TextToAi.clear();
  if (Contains(common::Lower(g.LogPage), "aicell")) {
    g.ReadTestString = "postvar=" + common::Lower(g.LogPage) + "&";
    g.LogPage = g.CurrentPage;
  }
  const std::string form = FormText(g.ReadTestString);
  Trace(g, "TextToAi_2: " + form);
  if (!form.empty()) Forward(g, form);
  if (Contains(common::Lower(g.ReadTestString), "aicell")) {
    if (g.AiMode < 2) {
      SendPage(g, g.CurrentPage, "SendToAi aicell found");
      EndWait(g);
    }
    g.SendReplyBallence = 0;
  }
  Balance(g);
}

void ChannelReceipt(Webgate& g, std::intptr_t lParam) {
  if (lParam == plat::kBurstStart || g.IncomingMessage.size() > kIncomingMax) {
    g.IncomingMessage.clear();
    return;
  }
  g.IncomingMessage += static_cast<char>(lParam & 0xFF);
  if (!Contains(g.IncomingMessage, "-o")) return;
  if (g.SendReplyBallence < 3) ++g.SendReplyBallence;
  g.plat.ui.SetTimer(g.ServerWindow, kAnswerTimer, kAnswerEndMs);
}

namespace {

// The answer collected so far, when it is the one the waiting visitor's
// request asked for: its cookie and page name are taken and the page is sent
// to that visitor alone. Any other answer goes nowhere. True when the
// visitor was served.
bool TakeAnswer(Webgate& g) {
  const std::string answer = g.IncomingMessage;
  g.IncomingMessage.clear();
  Status(g, "FromAi: " + answer);
  if (!Contains(answer, "-o")) return false;
  const bool awaited = g.WaitingForAi == 1 && AwaitedConnectionOpen(g) && TagOf(answer) == g.AwaitedTag;
  if (!awaited) {
    Trace(g, "Timer 10...no request awaits a page");
    return false;
  }
  // The visitor's own cookie and page, whatever other visitors were served
  // meanwhile; the answer may name others.
  g.CookieText = g.AwaitedCookie;
  g.CurrentPage = g.AwaitedPage;
  if (const long long p = Pos(answer, "aicook"); p > 0) {
    g.CookieText = common::TrimLeft(common::Mid(answer, static_cast<size_t>(p) + 6));
    Trace(g, "cookie: " + g.CookieText);
  }
  const long long s = Pos(answer, "send:");
  const long long w = Pos(answer, "pw:");
  if (s > 0 && w > 0) {
    g.CurrentPage = common::Cut(Chars(answer, s + 5, w - s - 6), kTextMax);
    Trace(g, "CurrentPage:**" + g.CurrentPage + "**");
  }
  g.plat.ui.KillTimer(g.ServerWindow, kReplyTimer);
  g.SocketSlot = g.AwaitedSlot;
  SendPage(g, g.CurrentPage, "window message received");
  EndWait(g);
  ServeWaitingRequests(g);
  return true;
}

}  // namespace

void ReplyTimer(Webgate& g) {
  g.plat.ui.KillTimer(g.ServerWindow, kReplyTimer);
  Trace(g, "Timer 10...IncomingMessage: " + g.IncomingMessage);
  Status(g, "Timer...IncomingMessage");
  // The rest of a burst still on its way is part of the answer.
  g.plat.ui.PumpMessages();
  if (TakeAnswer(g)) return;
  // No answer in time: the visitor gets the current page, and an answer
  // that comes later goes to nobody.
  if (AwaitedConnectionOpen(g) && g.WaitingForAi == 1) {
    g.SocketSlot = g.AwaitedSlot;
    g.CookieText = g.AwaitedCookie;
    g.CurrentPage = g.AwaitedPage;
    SendPage(g, g.CurrentPage, "window message received");
  }
  EndWait(g);
  ServeWaitingRequests(g);
}

void AnswerTimer(Webgate& g) {
  g.plat.ui.KillTimer(g.ServerWindow, kAnswerTimer);
  Status(g, "Timer...IncomingMessage");
  g.plat.ui.PumpMessages();
  TakeAnswer(g);
}

}  // namespace webgate
