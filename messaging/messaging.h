// Routines of UDP and the window-message text channel.
//
// The channel carries a text as a burst of messages 39321 to the window with
// an exact title: a start marker (lParam 256), then one message per byte.
// Cell 918 names the window this Ai talks to: field 9 its title, field 10 a
// tail for every text, field 11 the mode ("i-i", "i-o", "o-i", "o-o", "qtf").
#pragma once

#include <cstdint>
#include <string>

#include "messaging/messaging_state.h"

struct Mind;

// ---- The driver and the receive poll (messaging/messaging_step.cpp) --------
// One step of the messaging driver: the window-message sender (skipped while
// SendWindowDone is 1), then one step of UDP.
void DoUDP(Mind& ai);
// Takes one waiting item, the oldest window-message text first, and acts on
// it; then the common tail: the hook cell 1506 and the queued input.
void RecvIt(Mind& ai);
// Shows the queued input in the input box and hands it to the next tick.
void ShowQueuedInput(Mind& ai);

// ---- The window-message channel (messaging/window_channel.cpp) -------------
// The per-cycle sender: the input or the reply to cell 918's window, once
// per cycle (SendWindowDone), held while WaitForLMReply is 1.
void SendToWindow(Mind& ai);
// The keywords "sendmessagetowindow" and "messagetowindow": KeywordF8 to the
// window titled SendToCreateAReply02.
void SendMessageToWindow(Mind& ai);
// The keyword "sendordertowindow": "close" closes the window with that title.
void CloseWindowByTitle(Mind& ai, const std::string& order, const std::string& title);
// Acts on one received channel text. True when the text ends the poll (a
// web page's cell activation).
bool WindowMessage(Mind& ai, const std::string& text);

// ---- The UDP transport (messaging/udp.cpp) ---------------------------------
// The set-up steps that DoUDP runs: the start (always works here: the
// system's sockets need no library), both sockets, the bind of the receive
// socket to ReceiveFromIp:UDPPort with the peer's address resolved.
void UDPStartUp(Mind& ai);
void UDPCreate(Mind& ai);
void BindIt(Mind& ai);
// Closes both UDP sockets.
void UDPCloseDown(Mind& ai);
// Looks up the peer's host name and this machine's address; with "Auto RX"
// on takes that address as ReceiveFromIp.
void UDPHostInfo(Mind& ai);
// This machine's name ("" when the system can't give it).
std::string OwnHostName(Mind& ai);
// The dotted IPv4 address of a host name; "" for an empty or unknown name,
// and for a look-up that reached its time limit (LookUpLimitMs, with a log
// line) or a close request. The windows are served while it runs, with the
// database and the log let go.
std::string HostToIP(Mind& ai, const std::string& host);
// The keywords "udprestart" and "restartudp", "iprxauto", "iprxtofile",
// "sendtoip" (field 10 the new peer) and "hosttoip" (field 10 the name,
// field 8 of the keyword cell the address).
void UDPRestart(Mind& ai);
void IPRXAuto(Mind& ai);
void IPRXToFile(Mind& ai);
void SendToIPKeyword(Mind& ai);
void HostToIPKeyword(Mind& ai);

// ---- Text packets and their senders (messaging/udp_send.cpp) ---------------
// Passes on the output or input (or a word query, a relay or a keyword
// cell's text) to the peer, with the send cell's verb.
void SendIt(Mind& ai);
// The keywords "udpf8f9send" (the next SendIt sends the keyword cell's field
// 8 with its field 9 as verb) and "udpf8f9sendforce" (at once).
void UDPF8F9Send(Mind& ai);
void UDPF8F9SendForce(Mind& ai);
// ---- The UDP receiver (messaging/udp_receive.cpp) ---------------------------
// A word-query answer ("ret") of the peer: a word this brain lacks becomes a
// new word cell; the description is said and the window text released.
void StoreQueryAnswer(Mind& ai);
// A word query ("qtf") of the peer: the word's detail goes back with "ret".
void AnswerQuery(Mind& ai, const std::string& payload);

// The tags "<o-udp-cell:N>" and "<swopvar-udp>" (messaging/udp_tag_senders.cpp).
void UDPCellSend(Mind& ai);
void SwopVarUDPSend(Mind& ai);
