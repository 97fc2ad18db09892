// lexicon's server: one thread, every connection on its own, none waiting
// behind another. A connection sends one request head (at most kRequestMax
// bytes, within kClientSeconds), gets its answer and is closed; one that
// sends more, or too slowly, gets a 400 or is closed. At most kClients
// connections are served at once; the others wait in the listening queue.
#pragma once

#include "tools/lexicon/wordnet.h"

namespace lexicon {

inline constexpr int kClients = 64;
inline constexpr int kClientSeconds = 10;

// Serves on the listening socket `listenFd` (made non-blocking here) until
// `endFd` becomes readable or closes (the Ai's pipe, or a test's). False
// when the socket can't be served.
bool Serve(const WordNet& wn, int listenFd, int endFd);

// A listening socket on 127.0.0.1:port (0: any free port); -1 on failure.
int ListenOnLoopback(int port);
// The port a socket listens on, 0 when none.
int PortOf(int fd);
// True when the socket is bound to 127.0.0.1.
bool OnLoopback(int fd);

}  // namespace lexicon
