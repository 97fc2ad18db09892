// The shared toolkit contract, run against the in-memory toolkit.
#include "platform/memory/memory.h"
#include "platform/ui_contract.h"

namespace plat::contract {
namespace {

// Passes each call straight to mem.ui, the same object that ui() hands out, so what a test types
// or clicks through the harness shows up in the Ui it reads back.
class MemoryHarness : public UiHarness {
 public:
  Ui& ui() override { return mem.ui; }
  bool RunUntil(const std::function<bool()>& done, int maxMs) override {
    return mem.ui.RunUntil(done, maxMs);
  }
  void TypeText(WindowId w, int id, const std::string& text) override { mem.ui.TypeText(w, id, text); }
  void PressEnter(WindowId w, int id) override { mem.ui.PressEnter(w, id); }
  void Click(WindowId w, int id) override { mem.ui.Click(w, id); }
  void SelectItem(WindowId w, int id, int index) override { mem.ui.SelectItem(w, id, index); }

  MemoryPlatform mem;
};

// The factory builds a new harness with its own MemoryPlatform each time it is called; the
// unique_ptr makes the caller its owner.
INSTANTIATE_TEST_SUITE_P(Memory, UiContract,
                         ::testing::Values(UiFactory{"Memory", [] {
                           return std::unique_ptr<UiHarness>(new MemoryHarness);
                         }}),
                         FactoryName);

}  // namespace
}  // namespace plat::contract
