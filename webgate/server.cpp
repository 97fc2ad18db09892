// Start-up, the settings file, the server window and the shutdown.
#include <vector>

#include "common/common.h"
#include "platform/date_text.h"
#include "webgate/webgate.h"

namespace webgate {

namespace {

const char kIniFile[] = "webgateINI.ini";
const char kPosFile[] = "DaRevidazoINI2";

// A text setting: its key and where it goes.
struct TextKey {
  const char* key;
  std::string Webgate::*value;
};
struct NumberKey {
  const char* key;
  int Webgate::*value;
};

// The value begins after the key, its colon and one separating character,
// wherever the key stands in the line.
std::string ValueOf(const std::string& line, const char* key) {
  return common::Cut(common::Mid(line, std::string(key).size() + 2), kTextMax);
}

constexpr TextKey kTextKeys[] = {
    {"defaultpage:", &Webgate::CurrentPage}, {"window:", &Webgate::TargetWin},
    {"error:", &Webgate::TargetWinTwo},      {"servername:", &Webgate::ServerName},
    {"cookieage:", &Webgate::CookieAge},     {"aicode:", &Webgate::AiCode}};
constexpr NumberKey kNumberKeys[] = {
    {"port:", &Webgate::Port}, {"timeout:", &Webgate::TimeOut}, {"aimode:", &Webgate::AiMode},
    {"commands:", &Webgate::VisitorCommands}};

int ClampInt(long long v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

}  // namespace

// Traces and the status bar carry what visitors and the Ai sent: a control
// character there becomes a blank, so no text forges a line of its own.
void Trace(Webgate& g, const std::string& text) {
  if (g.Debug == 1) g.plat.debug.Write(common::BlankControls(text));
}

void Status(Webgate& g, const std::string& text) {
  g.plat.ui.SetStatusText(g.ServerWindow, kStatusBarId, 0, common::BlankControls(text));
}

void ReadSettingsLine(Webgate& g, const std::string& raw) {
  const std::string line = common::Cut(raw, kTextMax);
  const std::string lower = common::Lower(line);
  // Every key is tested on its own: a line may set several.
  for (const auto& k : kTextKeys)
    if (common::Contains(lower, k.key)) g.*k.value = ValueOf(line, k.key);
  for (const auto& k : kNumberKeys)
    if (common::Contains(lower, k.key)) g.*k.value = ClampInt(common::TextToInt(ValueOf(line, k.key)));
  if (common::Contains(lower, "debug:"))
    g.Debug = static_cast<int>(common::TextToInt(ValueOf(line, "debug:")) & 255);
  const bool flai = common::Contains(lower, "flai:");
  if (flai || common::Contains(lower, "file:")) {
    std::string entry = ValueOf(line, "file:") + " ";
    if (entry.size() + g.FileList.size() < kFileListMax) g.FileList += entry;
    if (flai && entry.size() + g.FlaiList.size() < kFlaiListMax) g.FlaiList += entry;
  }
}

void LoadSettings(Webgate& g) {
  const std::string path = common::StartPath(g.StartFolder, kIniFile);
  Trace(g, "opening ini file:" + path);
  std::vector<std::string> lines;
  if (!common::ReadLines(path, lines)) {
    Trace(g, "can't read INI file error!");
    return;
  }
  for (const auto& line : lines) ReadSettingsLine(g, line);
}

void LoadWindowPos(Webgate& g) {
  std::vector<std::string> lines;
  if (!common::ReadLines(common::StartPath(g.StartFolder, kPosFile), lines)) return;
  g.WindowLeft = lines.size() > 0 ? ClampInt(common::TextToInt(lines[0])) : 0;
  g.WindowTop = lines.size() > 1 ? ClampInt(common::TextToInt(lines[1])) : 0;
}

void SaveWindowPos(Webgate& g) {
  plat::WindowPlace p = g.plat.ui.Placement(g.ServerWindow);
  common::WriteLines(common::StartPath(g.StartFolder, kPosFile),
                     {common::NumText(p.x), common::NumText(p.y)});
}

namespace {

// 600 x 300 with its frame: the client area below the title bar.
constexpr int kClientWidth = 594, kClientHeight = 271, kStatusHeight = 20;

plat::WindowDesc ServerWindowDesc(const Webgate& g) {
  plat::WindowDesc d;
  d.caption = g.ServerName;
  d.x = g.WindowLeft;
  d.y = g.WindowTop;
  d.width = kClientWidth;
  d.height = kClientHeight;
  d.style = plat::kStyleNoResize;
  d.font = plat::FontDesc{"Arial", 8, false, false};
  d.controls = {
      {plat::ControlKind::EditMulti, kLogBoxId, "", 0, 0, 590, kClientHeight - kStatusHeight,
       plat::kStyleReadOnly | plat::kStyleBorder | plat::kStyleScrollBars | plat::kStyleNoWrap},
      {plat::ControlKind::StatusBar, kStatusBarId, "Status...", 0, kClientHeight - kStatusHeight,
       kClientWidth, kStatusHeight},
  };
  return d;
}

void StartServer(Webgate& g) {
  g.ServerSocket = g.kit.Start(kSlotEntries, 1) == 0 ? g.kit.Server(g.ServerHost, g.Port, kBacklog) : -1;
  if (g.ServerSocket < 0) {
    AddLogLine(g, "Unable to start server");
    return;
  }
  if (g.kit.AskNotice(g.ServerWindow, g.ServerSocket, kAcceptNotice) < 0) {
    AddLogLine(g, "Unable to register message");
    return;
  }
  AddLogLine(g, "Server started and waiting for connections");
  g.plat.ui.SetTimer(g.ServerWindow, kDisconnectScanTimer, 10000);
}

}  // namespace

void StartWebgate(Webgate& g) {
  LoadSettings(g);
  Trace(g, "CurrentPage: " + g.CurrentPage);
  Trace(g, "TargetWin: " + g.TargetWin);
  Trace(g, "Port:" + common::NumText(g.Port));
  Trace(g, "ServerName: " + g.ServerName);
  Trace(g, "CookieAge: " + g.CookieAge);
  Trace(g, "TimeOut:" + common::NumText(g.TimeOut));
  Trace(g, "AiMode:" + common::NumText(g.AiMode));
  Trace(g, "AiCode: " + g.AiCode);
  g.LogPage = g.CurrentPage;
  // Visitor numbers start at a random place below 2^36 (eleven digits at
  // most): an answer the Ai sends late to a visitor of an earlier run
  // matches nobody of this one.
  g.NextTag = static_cast<std::uint64_t>(g.plat.random.Next() * 65536.0) << 20 |
              static_cast<std::uint64_t>(g.plat.random.Next() * 1048576.0);
  LoadWindowPos(g);

  plat::WindowDesc desc = ServerWindowDesc(g);
  // A place left of or above the screen's corner is set afterwards: a
  // description takes only places on the screen.
  const bool placeLater = desc.x < 0 || desc.y < 0;
  if (placeLater) desc.x = desc.y = 0;
  g.ServerWindow = g.plat.ui.CreateWindow(
      desc, [&g](plat::WindowId w, const plat::Event& e) { return ServerWinHandler(g, w, e); });
  if (placeLater) g.plat.ui.Place(g.ServerWindow, {g.WindowLeft, g.WindowTop, desc.width, desc.height});

  const std::string crlf = "\r\n";
  AddLogLine(g, "CurrentPage: " + g.CurrentPage + crlf + "TargetWin: " + g.TargetWin + crlf + "Port:" +
                    common::NumText(g.Port) + crlf + "ServerName: " + g.ServerName);
  AddLogLine(g, "CookieAge: " + g.CookieAge + crlf + "TimeOut:" + common::NumText(g.TimeOut) + crlf +
                    "AiMode:" + common::NumText(g.AiMode) + crlf + "AiCode: " + g.AiCode + crlf +
                    "Debug:" + common::NumText(g.Debug));
  AddLogLine(g, "Error: " + g.TargetWinTwo);
  // The Ai answers to this window's title: when another program holds it,
  // every answer goes there and visitors here wait in vain. Say so.
  const std::string problem = g.plat.channel.ListenProblem(g.ServerName);
  if (!problem.empty()) AddLogLine(g, "The Ai's answers can't reach this window (" + g.ServerName + "): " + problem);
  const plat::DateTime now = g.plat.clock.Now();
  AddLogLine(g, plat::DateText(now) + " " + plat::TimeText(now));
  StartServer(g);
}

std::intptr_t ServerWinHandler(Webgate& g, plat::WindowId w, const plat::Event& e) {
  switch (e.kind) {
    case plat::EventKind::Close:
      CloseRequest(g);
      return 0;
    case plat::EventKind::Destroy:
      // The message loop runs while the window exists.
      g.plat.ui.Quit();
      return 0;
    case plat::EventKind::Timer:
      if (e.id == kDisconnectScanTimer) DisconnectScan(g);
      if (e.id == kReplyTimer) ReplyTimer(g);
      if (e.id == kAnswerTimer) AnswerTimer(g);
      if (e.id == kSlotTimer) SlotWaits(g);
      return 0;
    case plat::EventKind::Private:
      AcceptConnection(g, e.msg);
      if (e.msg == plat::kCharMessage) ChannelReceipt(g, e.lParam);
      return 0;
    default:
      return 0;
  }
}

void CloseRequest(Webgate& g) {
  SaveServerLog(g);
  SaveWindowPos(g);
  g.plat.ui.DestroyWindow(g.ServerWindow);
}

void Shutdown(Webgate& g) {
  for (int slot = 0; slot < kRefuseEntry; ++slot)
    if (g.ClientSockets[slot] != -1) DropClient(g, slot);
  g.kit.Release();
  g.ServerSocket = -1;
}

int RunWebgate(Webgate& g) {
  StartWebgate(g);
  if (g.plat.ui.WindowExists(g.ServerWindow)) g.plat.ui.Run();
  Shutdown(g);
  return 0;
}

}  // namespace webgate
