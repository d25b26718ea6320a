#include "platform/locale/TextCompare.h"
