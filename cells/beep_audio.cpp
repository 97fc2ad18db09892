// The beep and the tones of the tone cells. Not built yet: do nothing.
#include "shell/mind.h"

void BeepAudio(Mind& ai) {}
