#include "engine/run/ResultLog.h"
