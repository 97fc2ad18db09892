// The worker thread of the downloads and RAS. Not written yet: no worker ever runs.
#include "generators/generators.h"
#include "mind/mind.h"

void TerminateDownloadThread(Mind& ai) { ai.gen.WorkerThreadBusy = 0; }
