#pragma once

#include "types/ConversionSettings.h"
#include "types/DateTime.h"

#include <optional>

namespace zenkaru {

// The fills of the timestamp tab's boxes, as their click handlers make them. A checked "now" box
// fills its row with `now`, the moment of the click, and then runs its row's "zero" box; a
// checked "zero" box zeroes its row's time of day.
void ckboxCNowTimeClick(ConversionSettings& settings, DateTime now);
void ckboxCZeroClick(ConversionSettings& settings);
void ckboxUNowTimeClick(ConversionSettings& settings, DateTime now);
void ckboxUZeroClick(ConversionSettings& settings);

// The box fills in the order in which a load runs them.
void RunTimeStampClicks(ConversionSettings& settings, DateTime now);

struct NewTimes
{
    DateTime newCreationTime = 0.0;
    DateTime newModificationTime = 0.0;
};

enum class TimeStampRow { Creation, Modification };

// The row whose six fields are no real date and time, with the fields as they stand.
struct TimeFieldsError
{
    TimeStampRow row = TimeStampRow::Creation;
    DateTimeFields fields;
};

// What "設定反映" does with the twelve date and time fields: sets `times` from them, or tells which
// row is not a real date and time. As the button does, the creation row is taken even when the
// modification row then fails.
std::optional<TimeFieldsError> ApplyTimeFields(const ConversionSettings& settings, NewTimes& times);

// The applied times a loaded file gives: each row taken from its own stored fields, whatever the
// other row holds. A row whose fields are no real date and time keeps its time in `times` and is
// named here.
struct StoredTimeErrors
{
    std::optional<TimeFieldsError> creation;
    std::optional<TimeFieldsError> modification;
};
StoredTimeErrors ApplyStoredTimeFields(const ConversionSettings& settings, NewTimes& times);

} // namespace zenkaru
