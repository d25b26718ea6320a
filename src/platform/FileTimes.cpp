#include "platform/FileTimes.h"
