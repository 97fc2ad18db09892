// The activity log in the server window, its log file and the hit counts.
#include "common/common.h"
#include "platform/date_text.h"
#include "webgate/webgate.h"

namespace webgate {

namespace {

// In bytes of box text; the box is saved only above this, so 1000 stays and 1001 rolls over.
constexpr size_t kRolloverAfter = 1000;

}  // namespace

void AddLogLine(Webgate& g, const std::string& text) {
  g.plat.ui.AppendText(g.ServerWindow, kLogBoxId, text + "\r\n");
  // Cleared after the append, because text is a reference and could be ActivityLine itself.
  g.ActivityLine.clear();
}

void SaveServerLog(Webgate& g) {
  const std::string path = common::StartPath(g.StartFolder, "webgateLog.txt");
  // Trimming first leaves exactly one line break at the end, however many the box ended with.
  const std::string text = common::Trim(g.plat.ui.Text(g.ServerWindow, kLogBoxId)) + "\r\n";
  // The log holds every visitor's address and text: for the owner alone.
  common::TextFile file(path, "a owner");
  const bool ok = file.IsOpen() && file.Write(text) && file.Close();
  Trace(g, ok ? "writing to log file" : "problem writing to file");
}

int HitLine(Webgate& g, const std::string& address) {
  ++g.HitsTotal;
  // Runs from 1 to kRingSize and then back to 1, so the newest address overwrites the oldest.
  g.RingIndex = g.RingIndex % kRingSize + 1;
  g.AddressRing[g.RingIndex] = address;
  int count = 0;
  // The new address is already stored, so its own hit counts: a first visit gives 1.
  for (int i = 1; i <= kRingSize; ++i) count += g.AddressRing[i] == address;
  if (g.plat.ui.Text(g.ServerWindow, kLogBoxId).size() > kRolloverAfter) {
    SaveServerLog(g);
    g.plat.ui.SetText(g.ServerWindow, kLogBoxId,
                      "Hits total:" + common::NumText(g.HitsTotal) + ", file send OK:" +
                          common::NumText(g.FileSendOK) + ", file send ERROR:" +
                          common::NumText(g.FileSendError) + "\r\n");
  }
  const plat::DateTime now = g.plat.clock.Now();
  // Built after the rollover, so the totals above leave it out; LogPage and FileSendResult are
  // taken as they stand at this call.
  g.ActivityLine = common::Cut(plat::DateText(now) + ", " + plat::TimeText(now) + ", slot:" + common::NumText(g.SocketSlot) +
                                   ", ip: " + g.ClientIP + ", hits:" + common::NumText(count) +
                                   ", file: " + g.LogPage + g.FileSendResult,
                               kTextMax);
  return count;
}

}  // namespace webgate
