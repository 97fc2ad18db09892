// The real mindcore without a display, on the first settings as shipped with
// the scroll lines logged: an input whose word cell acts changes the input
// code of the cell it links, which the cycle's change check lists.
#include <string>
#include <vector>

#include "engine/test_real_program.h"

namespace {

class ChangeEventsProgram : public RealProgramTest {};

TEST_F(ChangeEventsProgram, AnActivatedWordLeavesItsChangesInTheChangeFileAndTheLog) {
  ShippedSettingsWithScrollLog();
  // "zorb" (type 256: its sentence's code is "100000000") copies its input
  // code to its output, which node 1 hands on to node 9 of "lamp".
  WriteBrain(2002, {{2001,
                     [](CellRecord& c) {
                       c.Translation6 = "zorb";
                       c.Translation4 = 256;
                       c.WeightsMiscVar01 = "cell IN to cell OUT";
                       c.NodeToCell(1) = 2002;
                       c.NodeToNode(1) = 9;
                     }},
                    {2002, [](CellRecord& c) { c.Translation6 = "lamp"; }}});
  Start("zorb");
  EXPECT_TRUE(WaitFor([&] { return LoggedWith("NNE: CFC:   changed inputs:"); }));
  const std::vector<std::string> changes = FileLines(folder.Path("NNECCFile.txt"));
  bool lamp = false;
  for (const std::string& line : changes) lamp = lamp || line.rfind("changed input:", 0) == 0;
  EXPECT_TRUE(lamp) << changes.size();
}

}  // namespace
