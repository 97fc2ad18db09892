// The learning mode: questions about new words and their answers. Not built yet: do nothing.
#include "generators/generators.h"
#include "mind/mind.h"

void LearningPutInTF(Mind& ai) {}
void LMAnswerN3q(Mind& ai) {}
void LMAnswerN4q(Mind& ai) {}
void LMAnswerN7q(Mind& ai) {}
void LearningEngram(Mind& ai) {}
void LearningAskF12(Mind& ai) {}
