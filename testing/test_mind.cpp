#include "testing/test_mind.h"

#include "common/common.h"
#include "testing/traces.h"

std::vector<std::string> DataFolders() {
  return {"data", "weights", "logs", "image", "readout", "scripts", "sounds", "text", "help", "htdocs"};
}

std::vector<std::string> TestMind::TracesOf(const std::string& prefix) const {
  return testkit::LinesAfter(mem.debug.lines, "[Ai " + ai.shell.AiName + "] " + prefix);
}

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  common::ReadLines(path, lines);
  return lines;
}
