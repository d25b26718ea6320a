#include "engine/DatePattern.h"
