// The subject of the conversation. Not built yet: do nothing.
#include "shell/mind.h"

void SubjectFileRead(Mind& ai) {}
void SubjectNew(Mind& ai) {}
