#pragma once
#include "common/common.h"
