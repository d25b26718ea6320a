#include "platform/locale/TextCase.h"
