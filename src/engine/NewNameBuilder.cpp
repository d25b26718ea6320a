#include "engine/NewNameBuilder.h"
