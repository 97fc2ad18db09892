// A start folder with a database of a given number of cells, laid down in one
// write: record 1 names the last cell, every other cell is filled by the
// caller. Removed with its folder at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "braindb/braindb.h"
#include "common/common.h"
#include "mind/mind.h"
#include "platform/memory/memory.h"
#include "testing/temp_folder.h"

namespace benchbrain {

class LaidBrain {
 public:
  LaidBrain(const char* name, std::int32_t cells, const std::function<void(std::int32_t, CellRecord&)>& fill) {
    folder_ = testkit::MakeTempFolder(name);
    common::MakeFolder(folder_ + "data");
    std::string bytes(static_cast<size_t>(cells) * cellfmt::kRecordSize, '\0');
    for (std::int32_t n = 1; n <= cells; ++n) {
      CellRecord cell;
      if (n == 1) {
        cell.Node01ToCell = cells;
        cell.Translation6 = "brain_length";
      }
      fill(n, cell);
      EncodeCell(cell, reinterpret_cast<unsigned char*>(bytes.data()) + static_cast<size_t>(n - 1) * cellfmt::kRecordSize);
    }
    std::ofstream(folder_ + "data/BrainDatabase.dat", std::ios::binary) << bytes;
    mind_ = std::make_unique<Mind>(platform_.platform(), folder_);
    OpenBrainDatabase(*mind_);
  }
  ~LaidBrain() {
    mind_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  LaidBrain(const LaidBrain&) = delete;
  LaidBrain& operator=(const LaidBrain&) = delete;
  Mind& ai() { return *mind_; }

 private:
  std::string folder_;
  plat::MemoryPlatform platform_;
  std::unique_ptr<Mind> mind_;
};

}  // namespace benchbrain
