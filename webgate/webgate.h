// The routines of webgate. Start-up and the server window (server.cpp), the
// client slots and the reading of requests (slots.cpp), the responses
// (responses.cpp), the activity log (activity_log.cpp) and the forwarding of
// form input to the Ai (forward.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

void AcceptConnection(Webgate& g, unsigned msg);
// Reads what a slot's browser has sent; routes its request once it is whole.
void PDFC(Webgate& g, int slot);

// ---- Requests as HTTP/1.1 has them (http_request.cpp) ----
// The value of a hexadecimal digit, -1 for any other character.
int HexDigit(char c);
// Where the header of a request ends (the blank line's last byte + 1), or
// npos when it has not ended yet.
size_t HeaderEnd(const std::string& text);
// The value of a header line (the name in lower case), lower-cased and
// trimmed; "" when the header has no such line.
std::string HeaderValue(const std::string& text, const std::string& name);
// The values of every header line of that name, in order.
std::vector<std::string> HeaderValues(const std::string& text, const std::string& name);
// Why the header leaves unclear where the body ends (Content-Length lines
// that differ, or Content-Length beside Transfer-Encoding); "" when it
// doesn't.
std::string FramingFault(const std::string& text);
enum class BodyState { kMore, kWhole, kBad };
// Whether the body has come whole: as long as its Content-Length, or, sent
// in chunks, up to its last chunk. The body (a chunked one decoded, as far
// as it has come) goes into `body` when given.
BodyState ReadBody(const std::string& text, std::string* body);
// True when a request's text is whole (or will never be: a malformed body).
bool RequestComplete(const std::string& text);
// The method of a request line "METHOD /target ...", "" for a text whose
// first line is no request line.
std::string RequestMethod(const std::string& text);
// The parts of a request that may carry form input: the request line and
// the body, never the header lines.
std::string FormPart(const std::string& text);
// Where the value of the form field `name` begins in a form part: the first
// "name=" that begins the part or follows "?", "&", "/" or a line end (so
// "xname=" is another field); npos when there is none.
size_t FieldValueAt(const std::string& form, const std::string& name);

// ---- Client slots (slots.cpp) ----
// The page of a request's text, or its forward to the Ai, for the
// connection in SocketSlot.
void Serve(Webgate& g, const std::string& text);
// Serves the forwards kept while an answer was awaited, in arrival order,
// until one of them goes to the Ai in its turn.
void ServeWaitingRequests(Webgate& g);
// The text a request forwards to the Ai when it names `page`; "" when the
// request is served at once (no form text, or only an empty one).
std::string ForwardedForm(const Webgate& g, const std::string& text, const std::string& page);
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
// A response of its own to the slot (a status such as "400 Bad Request",
// further header lines each ending in CR LF, a short page), then the close.
void SendStatus(Webgate& g, int slot, const std::string& status, const std::string& lines,
                const std::string& body);

// ---- Activity log ----
void AddLogLine(Webgate& g, const std::string& text);
int HitLine(Webgate& g, const std::string& address);
void SaveServerLog(Webgate& g);

// ---- Forwarding to the Ai ----
// The visitor's text in a request's form part, as the visitor typed it: the
// value of "postvar" decoded as a browser encodes it ("+" a blank, "%XX" a
// byte), from UTF-8 into the Ai's code page (a character it has no place
// for becomes "?"), control characters blanked, trimmed.
std::string FormText(const std::string& form);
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
