// What the Brain Database calls of the shell: the scroll/log writer, the
// status line, messages, the daily log, the pass counter and the alarms.
#pragma once

#include <string>

struct Mind;

// Writes ai.shell.ScroleLine to the scroll box and the logs.
void Scrole(Mind& ai);
// A message box when the "Messagebox" setting is on, else a "MSG:" line.
void ShowMessage(Mind& ai, const std::string& message, const std::string& title);
void StatusText(Mind& ai, const std::string& text);
// Writes the next daily-log record.
void LogToFile(Mind& ai);
void PassCount(Mind& ai);
// Re-reads the alarm cells.
void AlarmScan(Mind& ai);
