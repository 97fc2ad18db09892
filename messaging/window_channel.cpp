// The window-message text channel in the Ai: the per-cycle sender, the
// keyword senders and what a received text makes the Ai do.
//
// A received text: "aicook" carries a web cookie into cell 1621, "aicell" N
// a web page's cell activation, the payload before "pw:" is taken as input
// ("-i") or said ("-o"), and "in:" nine digits "ac:" N activates cell N with
// that code ("na:" only stores the code).
#include <algorithm>
#include <cctype>
#include <string>

#include "braindb/braindb.h"
#include "cells/cells.h"
#include "common/common.h"
#include "engine/engine.h"
#include "log/log.h"
#include "messaging/internal.h"
#include "messaging/messaging.h"
#include "mind/mind.h"

namespace {

constexpr std::int32_t kWindowCell = 918;
constexpr std::int32_t kCookieCell = 1621;
constexpr size_t kWindowTextLimit = 240;

const char kRxPrefix[] = "WIN: RX:    ";

// Step 1: every received text resets the cookie fields of cell 1621 and
// fills them from an "aicook" part.
void TakeCookie(Mind& ai, const std::string& text) {
  plat::Hold hold(ai.BDHold);
  ReadCellOrEmpty(ai, kCookieCell);
  CellRecord& cell = ai.bd.NNExpandedFields;
  cell.Translation8 = "";
  cell.Translation10 = "";
  cell.Translation11 = "";
  if (const size_t p = common::InStr(text, "aicook")) {
    const std::string cookie = common::Mid(text, p + 7);
    cell.Translation8 = cookie;
    const size_t from = p > 2 ? p - 2 : 1;
    const std::string before = common::Mid(text, from, p - from);
    if (!common::Contains(before, " ")) cell.Translation10 = before;
    if (const size_t eq = common::InStr(cookie, "=")) cell.Translation11 = common::Mid(cookie, eq + 1);
  }
  WriteCell(ai, kCookieCell);
}

// The web server numbers each visitor's text behind its code ("webid:" N),
// and marks it " webcmd:on" there when its owner lets visitors give
// commands; a visitor's own words stand in front of the code and can't hold
// either. True for a visitor's text that may only talk.
bool TalkOnly(const std::string& text) {
  const size_t pw = common::InStr(text, "pw:");
  if (pw == 0 || common::InStr(text, "webid:", pw) == 0) return false;
  return common::InStr(text, " webcmd:on", pw) == 0;
}

// Step 2: a web page's cell activation; true when the text asked for one in
// range (the poll ends with it, refused or not).
bool WebCellActivation(Mind& ai, const std::string& text) {
  const size_t p = common::InStr(text, "aicell");
  if (p == 0) return false;
  const std::int32_t cell = msgkit::ReadDigits(common::Mid(text, p + 6));
  ai.cells.ProcessCellNumber = cell;
  if (cell <= 1 || cell >= ai.bd.ScanLastCell) return false;
  if (TalkOnly(text)) {
    msgkit::LogAndKeep(ai, std::string(kRxPrefix) + "web visitor's cell activation refused:" + common::NumText(cell));
    return true;
  }
  if (ai.shell.Firewall != 1) {
    NNActivateCell(ai, cell, "RecvIt...WindowMessage...web page");
    return true;
  }
  Trace(ai, "UDP RecvIt...firewall rejected cell activation");
  msgkit::LogAndKeep(ai, std::string(kRxPrefix) + "firewall refused cell activation:" + common::NumText(cell));
  return true;
}

// The web server numbers each visitor's text behind its code ("webid:" N);
// the answer carries the number back. True when the text is a visitor's.
bool TakeWebAnswerTag(Messaging& m, const std::string& text, size_t pw) {
  const size_t at = pw > 0 ? common::InStr(text, "webid:", pw) : 0;
  if (at == 0) return false;
  std::string digits;
  for (size_t i = at + 5; i < text.size() && digits.size() < 12 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    digits += text[i];
  m.WebAnswerTag = digits.empty() ? "" : "webid:" + digits;
  return true;
}

// Step 7: "ac:" N activates cell N, with the code behind "in:" when that
// lies before "pw:"; "na:" stores the code in cell N instead.
void CellRequest(Mind& ai, const std::string& text) {
  if (!common::Contains(text, "ac:")) return;
  Cells& c = ai.cells;
  c.ProcessCellNumber = 0;
  const msgkit::CellOrder order = msgkit::ReadCellOrder(text);
  if (order.hasCode) c.NNUseThisCode = order.code;
  if (order.cell == 0) return;
  if (common::Contains(text, "na:")) {
    // Only a cell that is there takes the code: a number past the end would
    // write whatever the buffer holds as a new cell.
    plat::Hold hold(ai.BDHold);
    if (order.cell < 1 || !ReadCell(ai, order.cell)) return;
    ai.bd.NNExpandedFields.InputCode = c.NNUseThisCode;
    WriteCell(ai, order.cell);
    return;
  }
  msgkit::LogAndKeep(ai, std::string(kRxPrefix) + "in: " + c.NNUseThisCode + ", ac:" + common::NumText(order.cell));
  NNActivateCell(ai, order.cell, "RecvIt...WindowMessage");
  c.ProcessCellNumber = 0;
}

// The burst of a text to the window with that title; nothing when no window
// has it.
void SendBurst(Mind& ai, const std::string& title, const std::string& text) {
  ai.os.channel.SendText(title, text);
  Trace(ai, "Send message:" + text);
}

}  // namespace

void SendToWindow(Mind& ai) {
  Messaging& m = ai.msg;
  Engine& en = ai.engine;
  m.WindowSendText.clear();
  if (ai.shell.LearnSwitch[6] != 1 || en.SendWindowDone == 1) return;
  std::string title, tail;
  {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, kWindowCell);
    CellRecord& cell = ai.bd.NNExpandedFields;
    title = cell.Translation9.Str();
    if (title.empty()) return;
    const std::string mode = common::Lower(cell.Translation11.View());
    cell.Translation11 = mode;
    tail = cell.Translation10.Str();
    m.WindowSendText = mode;
    if (mode == "i-i" || mode == "i-o") m.WindowSendText = en.LastInput + " pw: " + mode + " ";
    if (mode == "o-i" || mode == "o-o" || mode == "qtf") m.WindowSendText = en.SendOutput + " pw: " + mode + " ";
    if (m.WindowSendText != mode && !m.WebAnswerTag.empty()) {
      // An answer to a web visitor: its text is cut in front of " pw:" so
      // that the code, the visitor's number and the tail always arrive (the
      // visitor reads the whole answer on the answer page).
      const std::string payload = mode == "i-i" || mode == "i-o" ? en.LastInput : en.SendOutput;
      const std::string code = " pw: " + mode + " " + m.WebAnswerTag + " ";
      const size_t room = kWindowTextLimit - 1 - std::min(kWindowTextLimit - 1, code.size() + tail.size());
      m.WindowSendText = common::Cut(payload, room) + code;
    }
  }
  m.WindowSendText = common::Cut(m.WindowSendText, common::kTextMax);
  if (!tail.empty() && tail.size() + m.WindowSendText.size() < kWindowTextLimit) m.WindowSendText += tail;
  // The reply waits while the UDP peer is asked about a word.
  if (en.WaitForLMReply == 0) {
    ai.os.channel.SendText(title, m.WindowSendText);
    m.WebAnswerTag.clear();
  }
  Trace(ai, "Send message:" + m.WindowSendText);
  en.SendWindowDone = 1;
}

void SendMessageToWindow(Mind& ai) {
  Keywords& kw = ai.kw;
  std::string text = kw.KeywordF8;
  if (text == "<toprint>") text = ai.engine.ToPrint;
  if (text == "<swopvar>") text = ai.cells.SwopVar;
  // A request to activate a cell carries the asking cell's own code.
  if (common::Contains(text, "ac:") && !common::Contains(text, "in:")) {
    plat::Hold hold(ai.BDHold);
    ReadCellOrEmpty(ai, kw.KeywordCell);
    text = "in:" + ai.bd.NNExpandedFields.InputCode + " " + text;
  }
  SendBurst(ai, kw.SendToCreateAReply02, common::Cut(text, common::kTextMax));
}

void CloseWindowByTitle(Mind& ai, const std::string& order, const std::string& title) {
  if (order != "close" || !ai.os.channel.WindowExists(title)) return;
  ai.os.channel.CloseWindow(title);
}

bool WindowMessage(Mind& ai, const std::string& text) {
  Messaging& m = ai.msg;
  Engine& en = ai.engine;
  TakeCookie(ai, text);
  if (WebCellActivation(ai, text)) return true;

  if (text != m.LastReceivedText) ++ai.shell.ProcessCounters[111];
  Scrole(ai, kRxPrefix + text);
  m.LastReceivedText = text;

  const size_t pw = common::InStr(text, "pw:");
  const std::string payload = pw > 0 ? common::Left(text, pw - 1) : std::string();
  const bool visitor = TakeWebAnswerTag(m, text, pw);
  const std::string lower = common::Lower(text);
  // A waiting exit word is not written over by the next text: a sender that
  // keeps talking does not keep the Ai from ending.
  const bool stopWaits = common::IsStopWord(en.ImmediateInput) && en.ImmediateInputRemote == 0;
  if (common::Contains(lower, "-i") && !payload.empty() && payload != " " && !stopWaits) {
    // The blank in front of "pw:" is no part of the input: a word sent
    // alone is taken as the same word typed.
    en.ImmediateInput = common::Trim(payload);
    en.ImmediateInputLocal = 0;
    en.ImmediateInputRemote = visitor ? 1 : 0;
    en.ImmediateInputTalkOnly = TalkOnly(text) ? 1 : 0;
  }
  if (common::Contains(lower, "-o")) {
    en.ToPrint = common::Trim(payload);
    SayPrint(ai, en.ToPrint, "WindowMessage");
  }
  CellRequest(ai, text);
  Trace(ai, "RecvIt...incoming_message$: " + text);
  return false;
}
