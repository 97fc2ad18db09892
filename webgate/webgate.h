// The routines of webgate. Start-up and the server window (server.cpp), the
// client slots and the reading of requests (slots.cpp), the responses
// (responses.cpp), the activity log (activity_log.cpp) and the forwarding of
// form input to the Ai (forward.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "webgate/webgate_state.h"

namespace webgate {

// ---- Start-up, window, shutdown ----
// Reads "webgateINI.ini" over the defaults.
void LoadSettings(Webgate& g);
void ReadSettingsLine(Webgate& g, const std::string& line);
void LoadWindowPos(Webgate& g);
void SaveWindowPos(Webgate& g);
// Everything before the message loop: settings, window, log lines, server.
void StartWebgate(Webgate& g);
std::intptr_t ServerWinHandler(Webgate& g, plat::WindowId w, const plat::Event& e);
// The user closes the window: the log and the place are saved.
void CloseRequest(Webgate& g);
// After the message loop: every socket closed.
void Shutdown(Webgate& g);
// Start, message loop, shutdown; the exit code.
int RunWebgate(Webgate& g);

// ---- Client slots ----
void AcceptConnection(Webgate& g, unsigned msg);
// Reads what a slot's browser has sent; routes its request once it is whole.
void PDFC(Webgate& g, int slot);
// True when a request's text is whole: its header has ended and the body
// its Content-Length announces has come.
bool RequestComplete(const std::string& text);
// The parts of a request that may carry form input: the request line and
// the body, never the header lines.
std::string FormPart(const std::string& text);
// The page of a request's text, or its forward to the Ai, for the
// connection in SocketSlot.
void Serve(Webgate& g, const std::string& text);
// Serves the requests kept while an answer was awaited, in arrival order,
// until one of them is forwarded to the Ai in its turn.
void ServeWaitingRequests(Webgate& g);
// Closes the slot once its response has gone out.
void DisconnectClient(Webgate& g, int slot);
// Closes the slot at once.
void DropClient(Webgate& g, int slot);
int FindFreeSlot(const Webgate& g);
void DisconnectScan(Webgate& g);
// The slots' waits: a request's further pieces, a request that never comes
// whole, a browser that takes no bytes.
void SlotWaits(Webgate& g);
// Queues bytes for the slot's browser and sends what its socket takes now.
long long PutToSlot(Webgate& g, int slot, std::string_view data);
// Sends what the slot's socket takes of its queued response.
void Flush(Webgate& g, int slot);

// ---- Responses ----
int PageKind(const std::string& name);
void SendPage(Webgate& g, const std::string& page, const std::string& caller);
long long SendImage(Webgate& g, int kind, const std::string& name, bool* found = nullptr);
void Headers(Webgate& g, long long length);
void HeadersImage(Webgate& g, long long length);
void SetCookie(Webgate& g, const std::string& text);
std::string GetCookie(Webgate& g);
// True when a page name stays inside "htdocs": no "..", "\", ":" and no
// leading "/".
bool SafePageName(const std::string& name);

// ---- Activity log ----
void AddLogLine(Webgate& g, const std::string& text);
int HitLine(Webgate& g, const std::string& address);
void SaveServerLog(Webgate& g);

// ---- Forwarding to the Ai ----
void SendToAi(Webgate& g);
void ChannelReceipt(Webgate& g, std::intptr_t lParam);
// No answer came in time: the visitor gets the current page.
void ReplyTimer(Webgate& g);
// An answer has come: served to the visitor whose number it carries.
void AnswerTimer(Webgate& g);

// ---- Helpers ----
void Trace(Webgate& g, const std::string& text);
void Status(Webgate& g, const std::string& text);

}  // namespace webgate
