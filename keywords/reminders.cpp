// Not built yet: the alarm set from the input (which then rescans the alarm
// cells) and the to-do reminders do nothing.
#include "keywords/keywords.h"

void AlarmSet(Mind& ai) {}

void ToDoReminder(Mind& ai) {}
