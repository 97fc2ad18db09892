// The scroll/log line writer: every routine's one-line reports go through
// Scrole, which filters them, shows them in the scroll box (or lights a lamp
// of the small display), traces them and appends them to the daily log.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <thread>
#include <unordered_set>
#include <mutex>
#include <vector>

#include "common/common.h"
#include "log/line_text.h"
#include "log/log.h"
#include "log/main_window_ids.h"
#include "mind/mind.h"

namespace {

constexpr size_t kStoredLines = 40;
// The texts of one chain of cells (or of a loop of chains) remembered for
// the repeat count: a chain's budget of runs writes fewer distinct lines.
constexpr size_t kChainTextsKept = 100000;
// A loop of chains that timers start is over when none came for this long;
// one that goes on writes its count at least this often.
constexpr std::int64_t kLoopGapMs = 10000;
constexpr std::int64_t kLoopSpanMs = 60000;
// Worker lines kept for the GUI thread at most.
constexpr size_t kPostedLinesKept = 200;
constexpr int kMaxRows = 38;
const plat::Rgb kLampOff = plat::MakeRgb(41, 57, 41);
const plat::Rgb kLampLit = plat::MakeRgb(0, 255, 0);

// Which lamp of the small display a line lights, by what it contains.
struct LampRule {
  const char* text;
  int x;
};
constexpr LampRule kLampRules[] = {
    {"OU: WSB", 220}, {"OU: TF", 210},  {"OU: EI", 200},          {"OU: KP", 190},
    {"OU: PR", 190},  {"OU: NN", 180},  {"OU: RAS", 170},         {"OU: CON", 160},
    {"OU: AutoAi", 150}, {"PUT: IN:", 130}, {"creating HTML page", 120},
};

bool MainWindowUp(Mind& ai) { return ai.shell.AiWin != 0 && ai.os.ui.WindowExists(ai.shell.AiWin); }

// Reads the main window's client area into WinX, WinY (0), WinWidth, WinHeight.
// Without a window the four keep what they hold; so they do on a worker
// thread, which reads no window (it goes by the GUI thread's last reading).
void MeasureAiWin(Mind& ai) {
  if (!ai.os.ui.OnGuiThread() || !MainWindowUp(ai)) return;
  plat::WindowPlace client = ai.os.ui.ClientArea(ai.shell.AiWin);
  ai.shell.WinX = 0;
  ai.shell.WinY = 0;
  ai.shell.WinWidth = client.width;
  ai.shell.WinHeight = client.height;
}

// Replaces `count` characters of `s` from 1-based `start` by those of `with`,
// as far as both reach; the text never grows.
void Overwrite(std::string& s, size_t start, size_t count, std::string_view with) {
  for (size_t i = 0; i < count && i < with.size(); ++i) {
    size_t at = start - 1 + i;
    if (at >= s.size()) return;
    s[at] = with[i];
  }
}

// The short summary of a chosen reply line for the small display: the line up
// to its RQ weight, the output kind's code and the pass count.
std::string ReplySummary(const std::string& line, int32_t pass) {
  size_t p = common::InStr(line, "OU:");
  std::string s = line;
  if (p >= 3) {
    Overwrite(s, p + 9, 20, std::string(20, ' '));
    std::string t = "," + common::Mid(s, p + 3, 4) + std::string(8, ' ');
    Overwrite(s, p - 2, 10, common::Left(t, 10));
    s = common::TrimRight(common::Left(s, p + 19));
  } else {
    // A reply line without an output kind ("confused triggered" forms): keep
    // the whole line.
    s = common::TrimRight(s);
  }
  s += (!s.empty() && s.back() == ',') ? " PS:" : ", PS:";
  return common::Cut(s + common::NumText(static_cast<long long>(pass)), common::kTextMax);
}

void LightLamps(Mind& ai, const std::string& line) {
  for (const LampRule& rule : kLampRules) {
    if (common::Contains(line, rule.text)) DrawLamp(ai, rule.x, kLampLit);
  }
  if (line == "MSG: TXT:   checking...") DrawLamp(ai, 110, kLampLit);
}

// Rows of the scroll box for a client height; at least one, so that a very
// low window still shows the newest line and the store is never indexed
// below its first place.
int ScrollRows(int32_t clientHeight) {
  int rows = clientHeight / 17 - (clientHeight > 230 ? 10 : 7);
  if (rows > kMaxRows) rows = kMaxRows;
  if (rows < 1) rows = 1;
  return rows;
}

void ShowInScrollBox(Mind& ai, const std::string& line) {
  Shell& sh = ai.shell;
  MeasureAiWin(ai);
  int rows = ScrollRows(sh.WinHeight);
  for (int i = 1; i <= rows - 2; ++i) ai.log.ScrollLines[i] = ai.log.ScrollLines[i + 1];
  ai.log.ScrollLines[rows - 1] = line;

  std::string& box = ai.engine.BigText;
  box.clear();
  for (int i = 1; i <= rows - 2; ++i) box += " " + ai.log.ScrollLines[i] + "\r\n";
  box += " " + line;
  if (ControlReady(ai, sh.AiWin, aiwin::kScrollBox)) {
    // Appended, so that the box shows its end: the newest line at the bottom.
    ai.os.ui.SetText(sh.AiWin, aiwin::kScrollBox, "");
    ai.os.ui.AppendText(sh.AiWin, aiwin::kScrollBox, box);
  }
}

void AppendToScrollLog(Mind& ai, const std::string& line) {
  common::TextFile log(DailyLogPath(ai), "a owner");
  const bool written = log.IsOpen() && log.WriteLine(line) && log.Close();
  // Told once until a write works again. The report writes a scroll line of
  // its own; a failure while reporting is not reported again, or the two
  // log writers would call each other.
  if (!FirstLogFailure(ai, written) || ai.log.LogFailureReporting) return;
  ai.log.LogFailureReporting = true;
  ShowMessage(ai, "Problem writing scroll to log", "Error...Scrole");
  ai.log.LogFailureReporting = false;
}

}  // namespace

static_assert(kStoredLines == std::tuple_size_v<decltype(Log::ScrollLines)>);

namespace {

bool Refused(Mind& ai, const std::string& path, common::FileRefusal why, std::uint64_t cap) {
  if (why == common::FileRefusal::kNone) return false;
  if (why != common::FileRefusal::kCannotOpen) Scrole(ai, "FILE:       " + common::RefusalLine(path, why, cap));
  return true;
}

}  // namespace

bool ReadNamedFile(Mind& ai, const std::string& path, std::string& bytes, std::uint64_t cap) {
  return !Refused(ai, path, common::ReadBoundedFile(path, bytes, cap), cap);
}

bool ReadNamedFileLines(Mind& ai, const std::string& path, std::vector<std::string>& lines) {
  return !Refused(ai, path, common::ReadNamedLines(path, lines), common::kNamedFileCap);
}

void DrawPictureStretched(Mind& ai, plat::WindowId w, int id, const plat::Image& picture, int x, int y,
                          int width, int height) {
  if (!ControlReady(ai, w, id) || picture.width <= 0 || picture.height <= 0) return;
  plat::Image canvas = ai.os.ui.GetImage(w, id);
  if (canvas.width == 0) {
    const plat::WindowPlace place = ai.os.ui.ControlPlace(w, id);
    canvas.Resize(place.width, place.height);
  }
  // Only the rows and columns that fall on the canvas are drawn: a place or
  // a size from a cell may reach far past it.
  const long long firstRow = std::max(0LL, -static_cast<long long>(y));
  const long long endRow = std::min<long long>(height, static_cast<long long>(canvas.height) - y);
  const long long firstCol = std::max(0LL, -static_cast<long long>(x));
  const long long endCol = std::min<long long>(width, static_cast<long long>(canvas.width) - x);
  for (long long row = firstRow; row < endRow; ++row) {
    const int from = static_cast<int>(row * picture.height / height);
    for (long long col = firstCol; col < endCol; ++col)
      canvas.Set(static_cast<int>(x + col), static_cast<int>(y + row),
                 picture.At(static_cast<int>(col * picture.width / width), from));
  }
  ai.os.ui.SetImage(w, id, canvas);
}

bool ControlReady(Mind& ai, plat::WindowId w, int id) {
  return w != 0 && ai.os.ui.WindowExists(w) && ai.os.ui.ControlExists(w, id);
}

int32_t ParseColour(const std::string& text) {
  const size_t colon = common::InStr(text, ":");
  if (colon == 0) return 0;
  const std::vector<std::string> parts = common::Split(common::Mid(text, colon + 1), ',');
  int32_t channels[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size() && i < 3; ++i) {
    channels[i] = static_cast<int32_t>(std::clamp<long long>(common::TextToInt(parts[i]), 0, 255));
  }
  return channels[0] + 256 * channels[1] + 65536 * channels[2];
}

plat::Rgb ColourRgb(int32_t colour) {
  return plat::MakeRgb(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
}

std::string WithoutPasses(const Mind& ai, std::string_view text) {
  return logline::WithoutPasses(text, {ai.shell.OwnPass, ai.shell.PeerPass});
}

std::string Shown(const Mind& ai, std::string_view text) {
  // The passes as a plain line shows them too, should they hold a control.
  const std::string own = logline::Plain(ai.shell.OwnPass);
  const std::string peer = logline::Plain(ai.shell.PeerPass);
  return logline::WithoutPasses(logline::Plain(WithoutPasses(ai, text)), {own, peer});
}

void Trace(Mind& ai, std::string_view text) {
  if (ai.log.DebugMode != 1) return;
  ai.os.debug.Write(Shown(ai, "[Ai " + ai.shell.AiName + "] " + std::string(text)));
}

void Scrole(Mind& ai, std::string_view line) {
  plat::Hold section(ai.ScroleSection);
  ai.log.ScroleLine = std::string(line);
  Scrole(ai);
}

void ScroleFromWorker(Mind& ai, const std::string& line) {
  if (ai.os.ui.OnGuiThread()) {
    Scrole(ai, line);
    return;
  }
  plat::WindowId window = 0;
  {
    plat::Hold section(ai.ScroleSection);
    // A window that no longer takes its messages leaves them here; they are
    // few, as each comes from a worker's start or end.
    if (ai.log.PostedLines.size() >= kPostedLinesKept) return;
    ai.log.PostedLines.push_back(line);
    window = ai.log.PostedLinesWindow;
  }
  if (window != 0) ai.os.ui.Post(window, plat::Event{.kind = plat::EventKind::Private, .msg = aiwin::kScroleMessage});
}

void ScrolePostedLines(Mind& ai) {
  std::vector<std::string> lines;
  {
    plat::Hold section(ai.ScroleSection);
    lines.swap(ai.log.PostedLines);
  }
  for (const std::string& line : lines) Scrole(ai, line);
}

void WorkerLinesGoTo(Mind& ai, plat::WindowId window) {
  plat::Hold section(ai.ScroleSection);
  ai.log.PostedLinesWindow = window;
}

void CloseLoopLines(Mind& ai) {
  plat::Hold section(ai.ScroleSection);
  Log& l = ai.log;
  if (!l.LoopOpen) return;
  const std::int32_t repeats = l.LoopRepeats;
  l.LoopOpen = false;
  l.LoopSeen.clear();
  l.LoopRepeats = 0;
  if (repeats > 0)
    Scrole(ai, "SCR:        lines and messages repeated" + common::NumText(static_cast<long long>(repeats)) +
                   " times in a loop of cells that timers start, not shown again");
  WriteBoxOverflow(ai);
}

void OpenChainLines(Mind& ai, bool inLoop) {
  plat::Hold section(ai.ScroleSection);
  Log& l = ai.log;
  const std::int64_t now = ai.os.clock.Ticks();
  // A loop with no chain for a while is over; one that goes on says its
  // count now and then.
  if (l.LoopOpen && (now - l.LoopLast > kLoopGapMs || now - l.LoopBegan > kLoopSpanMs)) CloseLoopLines(ai);
  l.ChainOpen = true;
  l.ChainThread = std::this_thread::get_id();
  l.ChainSeen.clear();
  l.ChainRepeats = 0;
  l.ChainInLoop = inLoop;
  if (!inLoop) return;
  if (!l.LoopOpen) {
    l.LoopOpen = true;
    l.LoopBegan = now;
  }
  l.LoopLast = now;
}

void CloseChainLines(Mind& ai) {
  plat::Hold section(ai.ScroleSection);
  Log& l = ai.log;
  const std::int32_t repeats = l.ChainRepeats;
  const bool inLoop = l.ChainInLoop;
  l.ChainOpen = false;
  l.ChainInLoop = false;
  l.ChainSeen.clear();
  l.ChainRepeats = 0;
  // The loop's lines are counted until the loop is over.
  if (inLoop) {
    l.LoopLast = ai.os.clock.Ticks();
    return;
  }
  if (repeats > 0)
    Scrole(ai, "SCR:        lines and messages repeated" + common::NumText(static_cast<long long>(repeats)) +
                   " times in one chain of cells, not shown again");
  WriteBoxOverflow(ai);
}

bool RepeatedInChain(Mind& ai, const std::string& text) {
  plat::Hold section(ai.ScroleSection);
  Log& l = ai.log;
  if (!l.ChainOpen || l.ChainThread != std::this_thread::get_id()) return false;
  std::unordered_set<std::size_t>& seen = l.ChainInLoop ? l.LoopSeen : l.ChainSeen;
  std::int32_t& repeats = l.ChainInLoop ? l.LoopRepeats : l.ChainRepeats;
  const std::size_t hash = std::hash<std::string>{}(text);
  if (seen.count(hash) != 0) {
    if (repeats < INT32_MAX) ++repeats;
    return true;
  }
  // The texts of one chain are few unless a cell writes numbers that
  // change; past the cap a text is shown as if new.
  if (seen.size() < kChainTextsKept) seen.insert(hash);
  return false;
}

bool RepeatedInLoop(Mind& ai, const std::string& text) {
  plat::Hold section(ai.ScroleSection);
  if (!ai.log.ChainInLoop) return false;
  return RepeatedInChain(ai, text);
}

void Scrole(Mind& ai) {
  plat::Hold section(ai.ScroleSection);
  Shell& sh = ai.shell;
  // The workers' lines waiting for this thread come first: they are older.
  if (!ai.log.PostedLines.empty() && ai.os.ui.OnGuiThread()) {
    const std::string line = ai.log.ScroleLine;
    ScrolePostedLines(ai);
    ai.log.ScroleLine = line;
  }
  // A line may carry what a peer or a file sent: it stays one line, with no
  // line break or terminal escape of its own, and shows no pass.
  ai.log.ScroleLine = Shown(ai, ai.log.ScroleLine);
  if (ai.log.ScroleLine.empty() || ai.log.ScroleLine == ai.log.PreviousScroleLine) return;
  if (RepeatedInChain(ai, ai.log.ScroleLine)) return;
  if (ai.log.DebugMode == 2) ai.os.debug.Write("[Ai " + sh.AiName + "] " + ai.log.ScroleLine);
  MeasureAiWin(ai);

  if (ai.log.ScroleLine.size() > common::kScrollLineMax) {
    ai.log.ScroleLine = "SCR:        Scrole words var overload...";
    ai.log.LogText[3] = "scrolewords overload error...scrole...";
    Trace(ai, "Scrole...Scrole words var overload");
    ++ai.log.OverloadCount;
  }
  // Copied: the reports below may write ScroleLine again.
  const std::string line = ai.log.ScroleLine;
  if (common::Contains(line, "OUT: RQ:")) ai.log.StatusOutputLine = ReplySummary(line, ai.log.Pass);
  Trace(ai, "Scrole..." + line);

  if (sh.SmallDisplay == 1) {
    LightLamps(ai, line);
  } else {
    ShowInScrollBox(ai, line);
  }
  ai.log.PreviousScroleLine = line;

  if (sh.LogScroll == 1) AppendToScrollLog(ai, line);
}

void DrawLamp(Mind& ai, int x, plat::Rgb fill, plat::Rgb outline) {
  if (!ControlReady(ai, ai.shell.AiWin, aiwin::kCanvas)) return;
  if (!ai.os.ui.OnGuiThread()) {
    // Drawing reads the picture first: a worker leaves it to the window.
    plat::Event lamp{.kind = plat::EventKind::Private, .msg = aiwin::kLampMessage, .wParam = x,
                     .lParam = static_cast<std::intptr_t>(fill)};
    lamp.x = static_cast<int>(outline);
    ai.os.ui.Post(ai.shell.AiWin, lamp);
    return;
  }
  plat::Image canvas = ai.os.ui.GetImage(ai.shell.AiWin, aiwin::kCanvas);
  if (canvas.width == 0) {
    plat::WindowPlace place = ai.os.ui.ControlPlace(ai.shell.AiWin, aiwin::kCanvas);
    canvas.Resize(place.width, place.height);
  }
  canvas.FillRect(x, aiwin::kLampY, aiwin::kLampSize, aiwin::kLampSize, outline);
  canvas.FillRect(x + 1, aiwin::kLampY + 1, aiwin::kLampSize - 2, aiwin::kLampSize - 2, fill);
  ai.os.ui.SetImage(ai.shell.AiWin, aiwin::kCanvas, canvas);
}

void LampsGrey(Mind& ai) {
  if (ai.shell.SmallDisplay != 1) return;
  for (int x = aiwin::kLampLastX; x >= aiwin::kLampFirstX; x -= aiwin::kLampStep) {
    DrawLamp(ai, x, kLampOff);
  }
}

void PassCount(Mind& ai) {
  Shell& sh = ai.shell;
  ++ai.log.Pass;
  sh.ProcessCounters[57] = ai.log.Pass;
  PrintPassCounter(ai);
}

void PrintPassCounter(Mind& ai) {
  Shell& sh = ai.shell;
  if (sh.SmallDisplay == 1) return;
  ai.log.Hooks.PrintOnAiWin(ai, sh.PassX + 65, 0, " Pass: " + common::BareNum(ai.log.Pass) + "  ", sh.TextColour);
}

void BusyColour(Mind& ai) {
  if (ai.shell.SmallDisplay == 1) return;
  ai.os.ui.PumpMessages();
  PassCount(ai);
  ai.os.ui.PumpMessages();
  ai.os.ui.PumpMessages();
}
