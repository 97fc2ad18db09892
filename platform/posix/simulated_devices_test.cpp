// The simulated USB experiment board and DMX interface.
#include <gtest/gtest.h>

#include "platform/posix/simulated_devices.h"

namespace {

TEST(SimulatedBoard, RecordsCallsAndServesTheInputsATestSets) {
  plat::SimulatedBoard board;
  EXPECT_EQ(board.OpenDevice(2), 2);  // a present board answers its address
  board.SetDigitalInput(4, true);
  board.SetAnalogInput(1, 300);       // levels stay within 0..255
  board.SetAnalogInput(2, 17);
  board.Pulse(1, 5);
  EXPECT_EQ(board.ReadDigitalChannel(4), 1);
  // Channel 9 is past the five inputs: it must read as off, and the call must still show up in the
  // record below.
  EXPECT_EQ(board.ReadDigitalChannel(9), 0);
  int32_t a1 = -1, a2 = -1;
  board.ReadAllAnalog(a1, a2);
  EXPECT_EQ(a1, 255);
  EXPECT_EQ(a2, 17);
  EXPECT_EQ(board.ReadCounter(1), 5);
  board.ResetCounter(1);
  EXPECT_EQ(board.ReadCounter(1), 0);
  board.SetDigitalChannel(8);
  board.OutputAnalogChannel(1, 99);
  EXPECT_TRUE(board.DigitalOutput(8));
  EXPECT_EQ(board.AnalogOutput(1), 99);
  board.ClearAllDigital();
  board.ClearAllAnalog();
  board.CloseDevice();
  EXPECT_FALSE(board.DigitalOutput(8));
  EXPECT_EQ(board.AnalogOutput(1), 0);
  EXPECT_FALSE(board.IsOpen());
  // The list holds the device calls only: SetDigitalInput, SetAnalogInput, Pulse and the
  // DigitalOutput and AnalogOutput reads leave no entry.
  EXPECT_EQ(board.Calls(),
            std::vector<std::string>({"OpenDevice(2)", "ReadDigitalChannel(4)", "ReadDigitalChannel(9)",
                                      "ReadAllAnalog()", "ReadCounter(1)", "ResetCounter(1)", "ReadCounter(1)",
                                      "SetDigitalChannel(8)", "OutputAnalogChannel(1, 99)", "ClearAllDigital()",
                                      "ClearAllAnalog()", "CloseDevice()"}));
  // Done after the record is compared, because the OpenDevice that follows adds an entry of its
  // own.
  board.SetOpenResult(-1);
  EXPECT_EQ(board.OpenDevice(0), -1);
}

TEST(SimulatedDmx, KeepsTheLevelsOfItsChannels) {
  plat::SimulatedDmx dmx;
  dmx.StartDevice();
  dmx.SetChannelCount(88);
  dmx.SetData(1, 255);
  // Checks two edges at once: the last channel is usable although the count is 88, and its level
  // is cut to 255.
  dmx.SetData(512, 300);
  dmx.SetData(513, 7);  // no such channel
  EXPECT_TRUE(dmx.IsStarted());
  EXPECT_EQ(dmx.ChannelCount(), 88);
  EXPECT_EQ(dmx.Level(1), 255);
  EXPECT_EQ(dmx.Level(512), 255);
  EXPECT_EQ(dmx.Level(513), 0);
  dmx.StopDevice();
  EXPECT_FALSE(dmx.IsStarted());
  // One start, one count, three SetData and one stop: the refused channel 513 is counted too.
  EXPECT_EQ(dmx.Calls().size(), 6u);
}

}  // namespace

namespace {

// A program's record is bounded: the newest calls stay, in order.
TEST(SimulatedDevices, KeepOnlyTheNewestCallsWhenBounded) {
  plat::SimulatedBoard board;
  plat::SimulatedDmx dmx;
  board.KeepLastCalls(3);
  dmx.KeepLastCalls(3);
  for (int i = 1; i <= 50; ++i) {
    // The counter alternates between 2 for odd i and 1 for even i, so rounds 49 and 50 leave
    // "ResetCounter(2)" and "ResetCounter(1)" in that order.
    board.ResetCounter(i % 2 + 1);
    dmx.SetData(i, 1);
  }
  board.CloseDevice();
  dmx.StopDevice();
  // Each device got 51 calls. The sixth cut its record to three, and so did every third call after
  // it, the 51st being the last.
  EXPECT_EQ(board.Calls(), std::vector<std::string>({"ResetCounter(2)", "ResetCounter(1)", "CloseDevice()"}));
  EXPECT_EQ(dmx.Calls(), std::vector<std::string>({"SetData(49, 1)", "SetData(50, 1)", "StopDevice()"}));
}

}  // namespace
