#include "engine/run/Undo.h"
