// Forwarding form input to the Ai over the window-message channel, and its
// answer.
#include "webgate/webgate.h"

namespace webgate {

void SendToAi(Webgate& g) {
  // Not built yet: the form text of the request goes to the Ai's window.
}

void ChannelReceipt(Webgate& g, std::intptr_t lParam) {
  // Not built yet: the Ai's answer is collected character by character.
}

void ReplyTimer(Webgate& g) {
  // Not built yet: the page the Ai's answer names goes to the waiting browser.
}

}  // namespace webgate
