// State of UDP and the window-message text channel.
#pragma once

#include <cstdint>
#include <string>

struct Messaging {
  // ---- The window-message text channel: filled by the main window --------
  // The text being collected, at most 200 characters.
  std::string incoming_message;
  // A complete text that a newer burst pushed out of incoming_message.
  std::string PendingWindowMessage;

  // ---- UDP: start values set by the start-up -------------------------------
  // The cell whose fields the UDP sender uses.
  std::int32_t UDPSendCell = 0;
  // 1 = UDPCloseDown has nothing open to close.
  std::int32_t UDPErrorSkip = 0;
  // -1 asks for the UDP set-up on the next UDP step.
  std::int32_t UDPStep = 0;
  // The address sent to, and the port.
  std::string TXIPInUse;
  std::int32_t UDPPortNumber = 0;

  // ---- Read and set by applying settings ------------------------------------
  // 1 after a received UDP text has been handed on as output; cleared by the
  // sender and when the peer's address or the port changes.
  std::uint8_t ReceivedTextFlag = 0;
};
