#pragma once
#include "engine/engine_state.h"
