// The grammar rebuilders. Not built yet: the text comes back as it went in.
#include "shell/mind.h"

std::string OutputFiltreFour(Mind& ai, const std::string& text, const std::string& caller, std::int32_t kind) {
  return text;
}

std::string OutputFiltreTwo(Mind& ai, const std::string& text, const std::string& caller, std::int32_t kind) {
  return text;
}
