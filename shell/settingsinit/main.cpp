// settingsinit SETTINGS-FILE TABLE: gives a new start folder its first
// settings file, written from the readable table; an existing file is kept.
#include <cstdio>
#include <string>

#include "braindb/settings_format.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: settingsinit SETTINGS-FILE TABLE\n");
    return 2;
  }
  std::string report;
  bool ok = WriteFirstSettings(argv[2], argv[1], report);
  std::fprintf(ok ? stdout : stderr, "settingsinit: %s\n", report.c_str());
  return ok ? 0 : 1;
}
