// A Mind on a fresh temporary start folder with the in-memory platform, for
// tests of every subsystem:
//
//   TestMind t;
//   t.mem.ui.TypeText(w, 2, "hello");
//   SomeRoutine(t.ai, ...);
//
// The folder holds the data folders of a real installation and is removed
// when the TestMind goes.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/common.h"
#include "gtest/gtest.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"

// A folder of its own under the system's temporary folder, named after the
// running test and made unique by mkdtemp, so that tests may run in parallel.
struct TempFolder {
  explicit TempFolder(const std::vector<std::string>& subFolders = {}) {
    std::string name = "mindtest";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
      name += std::string("-") + info->test_suite_name() + "." + info->name();
    for (char& c : name)
      if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = base + "/" + name.substr(0, 120) + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) path = std::string(buf.data()) + "/";
    for (const auto& sub : subFolders) common::MakeFolder(path + sub);
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // A file or folder name of the program, joined as the program joins it.
  std::string Path(std::string_view name) const { return common::StartPath(path, name); }

  std::string path;  // ends with "/"
};

inline std::vector<std::string> DataFolders() {
  return {"data", "weights", "logs", "image", "readout", "scripts", "sounds", "text", "help", "htdocs"};
}

struct TestMind {
  TestMind() : folder(DataFolders()), ai(mem.platform(), folder.path) {}

  std::string Path(std::string_view name) const { return folder.Path(name); }

  TempFolder folder;
  plat::MemoryPlatform mem;
  Mind ai;
};
