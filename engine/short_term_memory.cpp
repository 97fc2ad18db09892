// The short-term memory. Not built yet: do nothing.
#include "shell/mind.h"

void ScanDataStore(Mind& ai) {}
void PutInDataStore(Mind& ai) {}
void MoodIndicator(Mind& ai) {}
void PTTISTMOTPTOM(Mind& ai) {}
