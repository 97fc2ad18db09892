// A folder of its own under the system's temporary folder, removed when the
// TempFolder goes. Needs only common/: the tests of the companion programs and
// of the platform use it as the Ai's tests do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// Makes a fresh folder named "<name>-XXXXXX" (mode 0700, as mkdtemp makes it)
// under the temporary folder; its path ends with "/", "" when it fails.
std::string MakeTempFolder(std::string_view name);

}  // namespace testkit

struct TempFolder {
  // Named after the running test (or "mindtest" outside one), so that tests
  // may run in parallel; the sub-folders made inside.
  explicit TempFolder(const std::vector<std::string>& subFolders = {});
  explicit TempFolder(std::string_view name, const std::vector<std::string>& subFolders = {});
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // A file or folder name of the program, joined as the program joins it.
  std::string Path(std::string_view name) const;

  // The path without its final "/".
  std::string Dir() const { return path.empty() ? path : path.substr(0, path.size() - 1); }

  std::string path;  // ends with "/"
};
