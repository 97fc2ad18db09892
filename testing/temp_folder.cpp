/*
 * Makes a uniquely named folder for a test and removes it with its contents when the object goes.
 * The name is the running test's unless one is given. When no folder can be made, path stays
 * empty, and sub-folders and removal are skipped.
 */
#include "testing/temp_folder.h"

#include <stdlib.h>

#include <cctype>
#include <filesystem>

#include "common/common.h"
#include "gtest/gtest.h"

namespace testkit {

std::string MakeTempFolder(std::string_view name) {
  // The cut leaves room for the suffix within the usual 255 bytes of a file name. Below, a "/" as
  // in "Sizes/0" becomes "_", not a path separator.
  std::string clean(name.substr(0, 120));
  for (char& c : clean)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') c = '_';
  std::error_code ec;
  std::string base = std::filesystem::temp_directory_path(ec).string();
  if (ec || base.empty()) base = "/tmp";
  std::string pattern = base + "/" + clean + "-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  return pattern + "/";
}

}  // namespace testkit

namespace {

std::string RunningTestName() {
  std::string name = "mindtest";
  if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("-") + info->test_suite_name() + "." + info->name();
  return name;
}

}  // namespace

TempFolder::TempFolder(const std::vector<std::string>& subFolders) : TempFolder(RunningTestName(), subFolders) {}

TempFolder::TempFolder(std::string_view name, const std::vector<std::string>& subFolders)
    : path(testkit::MakeTempFolder(name)) {
  if (path.empty()) return;
  for (const auto& sub : subFolders) common::MakeFolder(path + sub);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

std::string TempFolder::Path(std::string_view name) const { return common::StartPath(path, name); }
