// A download service that gives every address the same page, or fails with
// a set code: for tests of what the program does with a fetched page. Hand
// it on from the memory platform's recorder (RecordingDownloads::HandOnTo).
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "common/common.h"
#include "platform/downloads.h"

namespace testkit {

struct PageDownloads : plat::Downloads {
  int Download(const std::string& url, const std::string& path, std::stop_token, int totalMs) override {
    existedAtDownload = common::FileExists(path);
    address = url;
    limitMs = totalMs;
    if (code != 0) return code;
    if (write && !common::WriteLines(path, lines)) return -1;
    return 0;
  }
  plat::FtpResult FtpUpload(const plat::FtpLogin&, const std::string&, const std::string&, std::stop_token, int,
                            const plat::FtpSteps& steps) override {
    if (steps) steps(plat::FtpStep::kConnecting);
    return plat::FtpResult::kConnectFailed;
  }
  // The lines of the page (written with this system's line ends).
  std::vector<std::string> lines;
  // The download's code: 0 gives the page.
  int code = 0;
  // False: a download that succeeds and writes nothing.
  bool write = true;
  // Whether a file of the target's name was there when the download began.
  bool existedAtDownload = false;
  // The address and the time limit of the last download.
  std::string address;
  int limitMs = -1;
};

}  // namespace testkit
