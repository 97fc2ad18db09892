// The User Window's browsers. Not built yet: going to an address does nothing.
#include "mind/mind.h"
#include "senses/senses.h"

void UWBrowserNavigate(Mind& ai, std::int32_t k, const std::string& address) {}
