// Stand-ins for shell routines that are not written yet.
#include "braindb/shell_services.h"

#include "shell/mind.h"

void Scrole(Mind& ai) {}
void ShowMessage(Mind& ai, const std::string& message, const std::string& title) {
  ai.shell.LogText[3] = title + " - " + message;
}
void StatusText(Mind& ai, const std::string& text) {}
void LogToFile(Mind& ai) {}
void PassCount(Mind& ai) {}
void AlarmScan(Mind& ai) {}
