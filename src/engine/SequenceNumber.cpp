#include "engine/SequenceNumber.h"
