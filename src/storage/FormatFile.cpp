#include "storage/FormatFile.h"
