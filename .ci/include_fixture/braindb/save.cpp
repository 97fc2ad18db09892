#include "braindb/braindb.h"
#include "mind/mind.h"
#include "shell/shell.h"
