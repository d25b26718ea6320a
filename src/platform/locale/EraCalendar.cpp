#include "platform/locale/EraCalendar.h"
