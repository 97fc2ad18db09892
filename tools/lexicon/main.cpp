// lexicon: the Ai's dictionary. Serves WordNet's entries and glosses as the
// dictionary look-up page and the search page the Ai's learning reads, on
// 127.0.0.1 only.
//
//   lexicon [--data FOLDER] [--port N]          listens on 127.0.0.1:N (0: a free
//                                               port) and says the port on a line
//   lexicon [--data FOLDER] --listen-fd 3 --parent-fd 4
//                                               serves the socket the Ai made, until
//                                               the Ai's pipe closes
//
// Exit codes: 0 ended as asked, 1 bad arguments or socket, 2 no dictionary
// data (the Ai does not start it again).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/common.h"
#include "tools/lexicon/server.h"
#include "tools/lexicon/wordnet.h"

namespace {

constexpr const char* kDefaultData = "/usr/share/wordnet";
constexpr int kCannotServe = 2;

int Number(const std::string& text) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = kDefaultData;
  int port = 0, listenFd = -1, parentFd = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--data") {
      data = value;
    } else if (option == "--port") {
      port = Number(value);
    } else if (option == "--listen-fd") {
      listenFd = Number(value);
    } else if (option == "--parent-fd") {
      parentFd = Number(value);
    } else {
      std::fprintf(stderr, "lexicon: unknown option %s\n", option.c_str());
      return 1;
    }
  }
  if (argc % 2 == 0 || port < 0 || port > 65535) {
    std::fprintf(stderr, "usage: lexicon [--data FOLDER] [--port N | --listen-fd FD] [--parent-fd FD]\n");
    return 1;
  }
  if (listenFd >= 0 && !lexicon::OnLoopback(listenFd)) {
    std::fprintf(stderr, "lexicon: the socket given does not listen on 127.0.0.1\n");
    return 1;
  }
  if (listenFd < 0) {
    listenFd = lexicon::ListenOnLoopback(port);
    if (listenFd < 0) {
      std::fprintf(stderr, "lexicon: cannot listen on 127.0.0.1:%d\n", port);
      return 1;
    }
  }
  lexicon::WordNet wn;
  std::string error;
  if (!wn.Load(data, error)) {
    std::fprintf(stderr, "lexicon: %s (Debian package wordnet-base)\n", error.c_str());
    return kCannotServe;
  }
  // Look-ups are served at once; the first search builds the word map.
  std::printf("lexicon: serving on http://127.0.0.1:%d/\n", lexicon::PortOf(listenFd));
  std::fflush(stdout);
  return lexicon::Serve(wn, listenFd, parentFd) ? 0 : 1;
}
