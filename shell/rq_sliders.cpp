// The 28 RQ sliders at once: slider s is RQSlider[10 + s] and settings record
// 100 + s. Their values load from an "rq:" text in field 11 of a cell (cell
// 822 holds the defaults), are drawn at random, are shown on the Settings
// window, and are packed into an "rq:" text that a new cell can keep.
#include "common/common.h"
#include "shell/mind.h"
#include "shell/settings_window_ids.h"

namespace {

constexpr int kSliders = 28;
constexpr int kSliderBase = 10;  // RQSlider[10 + s]
constexpr int kRecordBase = 100;  // settings record 100 + s
constexpr int32_t kDefaultsCell = 822;
constexpr size_t kPrefix = 3;  // "rq:"
constexpr size_t kRQTextLength = kPrefix + kSliders;

uint8_t& Slider(Mind& ai, int s) { return ai.shell.RQSlider[kSliderBase + s]; }

void PutSliderRecord(Mind& ai, int s) {
  DaRevidazoRecord& r = ai.shell.DaRevidazoRecord;
  r.value = Slider(ai, s);
  r.text.clear();
  SettingsPut(ai, kRecordBase + s);
}

}  // namespace

std::string RQValuesLine(Mind& ai) {
  std::string line;
  for (int s = 1; s <= kSliders; ++s) {
    if (s > 1) line += "  ";
    line += common::NumText(static_cast<long long>(Slider(ai, s)));
  }
  return line;
}

void ShowRQWeights(Mind& ai) {
  Shell& sh = ai.shell;
  const plat::WindowId w = sh.SettingsWin;
  if (w == 0 || !ai.os.ui.WindowExists(w)) return;
  for (int n = setwin::kFirstSlider; n <= setwin::kLastSlider; ++n) {
    ai.os.ui.SetRange(w, n, 0, 9);
    ai.os.ui.SetValue(w, n, 9 - sh.RQSlider[n - rec::kRQSliderBase]);
  }
  ai.os.ui.SetText(w, setwin::kRQValues, RQValuesLine(ai));
}

void RQDefaults(Mind& ai) {
  ai.kw.KeywordCell = kDefaultsCell;
  RQFromCell(ai);
  ShowRQWeights(ai);
}

void RandomRQ(Mind& ai) {
  const bool open = SettingsFileOpen(ai, true);
  for (int s = 1; s <= kSliders; ++s) {
    // Evenly from 0 up to 9, then rounded: 0 and 9 come half as often.
    Slider(ai, s) = static_cast<uint8_t>(common::RoundHalfEven(ai.os.random.Next() * 9.0));
    if (open) PutSliderRecord(ai, s);
  }
  SettingsFileClose(ai);
  if (ai.shell.SettingsOpen == 1) ShowRQWeights(ai);
}

void RQFromCell(Mind& ai) {
  const int32_t cell = ai.kw.KeywordCell;
  std::string rq;
  {
    plat::Hold hold(ai.BDHold);
    ReadCell(ai, cell);
    rq = ai.bd.NNExpandedFields.Translation11;
  }
  if (rq.size() < kRQTextLength) {
    Scrole(ai, "RQW:        RQ number in F11 should have x numbers aborting! Cell:" +
                   common::NumText(static_cast<long long>(cell)));
    return;
  }
  if (!SettingsFileOpen(ai, true)) {
    Scrole(ai, "RQW:        Reply Quality weights NOT set, can't open the settings file... ");
    return;
  }
  // The prefix is not looked at; a character that is no digit gives 0.
  for (int s = 1; s <= kSliders; ++s) {
    Slider(ai, s) = static_cast<uint8_t>(common::TextToInt(rq.substr(kPrefix + s - 1, 1)));
    PutSliderRecord(ai, s);
  }
  SettingsFileClose(ai);
  Scrole(ai, "RQW:        Reply Quality weights set... ");
}

std::string SaveRQToTF(Mind& ai, const std::string& caller) {
  std::string rq = "rq:";
  for (int s = 1; s <= kSliders; ++s) rq += common::BareNum(Slider(ai, s));
  if (caller == "keywords" || caller == "keywords...functionrq") return rq;

  plat::Hold hold(ai.BDHold);
  BrainDb& bd = ai.bd;
  bd.PutInTFFields.Text[2] = rq;
  bd.LookInTFForMode = 0;
  if (LookInTFFor(ai, rq, "SaveRQToTF") == 1) {
    ShowMessage(ai, rq + " is already in the BD cell:" + common::NumText(static_cast<long long>(bd.TFFoundCell)),
                "Message...SaveRQToTF");
    return rq;
  }
  // A fresh cell: nothing left in the staging by its last user goes in.
  bd.PutInTFFields = PutInTFFieldsRecord{};
  bd.PutInTFFields.Text[1] = "setrqweights";
  bd.PutInTFFields.Text[2] = rq;
  bd.PutInTFFields.Text[7] = rq;
  PutInTF(ai);
  return rq;
}
