#include "engine/run/ConversionRun.h"
