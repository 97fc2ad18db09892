// The User Window's browsers: up to nine HTML views in child windows, each
// the element of one "uwbrowser" cell. Their status texts go to the status
// line; a load's "Done" waits for the next housekeeping pass.
#include <string>
#include <string_view>

#include "common/common.h"
#include "log/log.h"
#include "mind/mind.h"
#include "senses/senses.h"

namespace {

constexpr size_t kStatusMax = 255;

bool StartsWithNoCase(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && common::Lower(text.substr(0, start.size())) == start;
}

// The addresses a browser opens: http and https pages and local files (a
// path, or "file://"). A text from a peer or a visitor may name any other
// kind of address; those are not opened.
bool Openable(const std::string& address) {
  if (address.empty()) return true;  // the home page
  if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://") ||
      StartsWithNoCase(address, "file://"))
    return true;
  return address.front() == '/' || address.find(':') == std::string::npos;
}

}  // namespace

void UWBrowserNavigate(Mind& ai, std::int32_t k, const std::string& address) {
  if (k < 1 || k > 9) return;
  const plat::WindowId w = ai.senses.UWBrowsers[static_cast<size_t>(k)];
  if (!ControlReady(ai, w, kBrowserView)) return;
  if (!Openable(address)) {
    StatusText(ai, "Browser: can't open address: " + address);
    return;
  }
  const bool local = !address.empty() && !StartsWithNoCase(address, "http://") &&
                     !StartsWithNoCase(address, "https://") && !StartsWithNoCase(address, "file://");
  ai.os.ui.Navigate(w, kBrowserView, local ? common::StartPath(ai.StartFolder, address) : address);
}

std::intptr_t UWBrowserHandler(Mind& ai, plat::WindowId, const plat::Event& e) {
  if (e.kind != plat::EventKind::Command || e.code != plat::Notify::StatusText) return 0;
  Senses& se = ai.senses;
  std::string status;
  for (int k = 1; k <= 9 && status.empty(); ++k) {
    const plat::WindowId w = se.UWBrowsers[static_cast<size_t>(k)];
    if (ControlReady(ai, w, kBrowserView)) status = common::Cut(ai.os.ui.StatusText(w, kBrowserView, 0), kStatusMax);
  }
  if (status == "Done") {
    if (se.UWBrowserBusy == 1) {
      se.UWBrowserBusy = 0;
      ai.log.PendingNotice = "Done";
    }
    status.clear();
  }
  if (status.empty()) return 0;
  if (common::Contains(status, "...")) se.UWBrowserBusy = 1;
  StatusText(ai, status);
  return 0;
}
