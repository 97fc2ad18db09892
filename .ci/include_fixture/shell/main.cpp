#include "engine/engine.h"
#include "log/log.h"
#include "mind/mind.h"
#include "shell/shell.h"
