// The User Window's lists. Not built yet: a "uwlist" cell gets no list.
#include "mind/mind.h"
#include "senses/senses.h"

void UWListCreate(Mind& ai, std::int32_t n) {}
