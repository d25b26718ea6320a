/*
 * Fills the creation and modification date fields from their check boxes and turns the fields into
 * time values. Both rows share the same routines, which reach the settings through tables of
 * member pointers. The click functions change only the settings; ApplyTimeFields and
 * ApplyStoredTimeFields read those fields and write NewTimes, so fills have to run first if they
 * are to show in the applied times.
 */
#include "engine/TimeStampRules.h"

namespace zenkaru {
namespace {

using S = ConversionSettings;

struct TimeRow
{
    int S::*year;
    int S::*month;
    int S::*day;
    int S::*hour;
    int S::*minute;
    int S::*second;
    bool S::*now;
    bool S::*zero;
};

// Initialized by position, so the pointers must follow the member order of TimeRow; a swapped pair
// of int members would still compile.
constexpr TimeRow kCreationRow = {&S::editCYear, &S::editCMonth, &S::editCDay,      &S::editCHour,
                                  &S::editCMin,  &S::editCSec,   &S::ckboxCNowTime, &S::ckboxCZero};
constexpr TimeRow kModificationRow = {&S::editUYear, &S::editUMonth, &S::editUDay,      &S::editUHour,
                                      &S::editUMin,  &S::editUSec,   &S::ckboxUNowTime, &S::ckboxUZero};

void zeroClick(S& settings, const TimeRow& row)
{
    if (settings.*row.zero) {
        settings.*row.hour = 0;
        settings.*row.minute = 0;
        settings.*row.second = 0;
    }
}

// An unchecked "now" box leaves the fields alone, but the row's zero fill still runs.
void nowClick(S& settings, const TimeRow& row, DateTime now)
{
    if (settings.*row.now) {
        const DateTimeFields fields = DecodeDateTime(now);
        settings.*row.year = fields.year;
        settings.*row.month = fields.month;
        settings.*row.day = fields.day;
        settings.*row.hour = fields.hour;
        settings.*row.minute = fields.minute;
        settings.*row.second = fields.second;
    }
    // Zeroing comes last, or the fill would put the time of day back: at 14:30:05 with both boxes
    // checked, the row gets today's date and 00:00:00.
    zeroClick(settings, row);
}

DateTimeFields fieldsOf(const S& settings, const TimeRow& row)
{
    DateTimeFields fields;
    fields.year = settings.*row.year;
    fields.month = settings.*row.month;
    fields.day = settings.*row.day;
    fields.hour = settings.*row.hour;
    fields.minute = settings.*row.minute;
    fields.second = settings.*row.second;
    // The settings have no millisecond field, so applied times fall on whole seconds.
    fields.millisecond = 0;
    return fields;
}

} // namespace

void ckboxCNowTimeClick(ConversionSettings& settings, DateTime now)
{
    nowClick(settings, kCreationRow, now);
}

void ckboxCZeroClick(ConversionSettings& settings)
{
    zeroClick(settings, kCreationRow);
}

void ckboxUNowTimeClick(ConversionSettings& settings, DateTime now)
{
    nowClick(settings, kModificationRow, now);
}

void ckboxUZeroClick(ConversionSettings& settings)
{
    zeroClick(settings, kModificationRow);
}

void RunTimeStampClicks(ConversionSettings& settings, DateTime now)
{
    // The switches' own handlers only enable controls; the fills are what remains.
    ckboxCNowTimeClick(settings, now);
    // A repeat of what the "now" click has just done for this row; zeroing twice gives the same
    // result.
    ckboxCZeroClick(settings);
    ckboxUNowTimeClick(settings, now);
    ckboxUZeroClick(settings);
}

namespace {

// A row of fields and the applied time it sets.
struct AppliedRow
{
    const TimeRow* row;
    TimeStampRow name;
    DateTime NewTimes::*target;
};

constexpr AppliedRow kAppliedCreation = {&kCreationRow, TimeStampRow::Creation, &NewTimes::newCreationTime};
constexpr AppliedRow kAppliedModification = {&kModificationRow, TimeStampRow::Modification,
                                             &NewTimes::newModificationTime};

// The target is written only when the six fields encode, so a failed row leaves its earlier time
// in place.
std::optional<TimeFieldsError> applyRow(const S& settings, const AppliedRow& row, NewTimes& times)
{
    const DateTimeFields fields = fieldsOf(settings, *row.row);
    const std::optional<DateTime> value = EncodeDateTime(fields);
    if (!value) {
        return TimeFieldsError{row.name, fields};
    }
    times.*row.target = *value;
    return std::nullopt;
}

} // namespace

std::optional<TimeFieldsError> ApplyTimeFields(const ConversionSettings& settings, NewTimes& times)
{
    // A bad creation row ends the call before the modification row is tried, so one error at most
    // is reported.
    if (std::optional<TimeFieldsError> error = applyRow(settings, kAppliedCreation, times)) {
        return error;
    }
    return applyRow(settings, kAppliedModification, times);
}

StoredTimeErrors ApplyStoredTimeFields(const ConversionSettings& settings, NewTimes& times)
{
    StoredTimeErrors errors;
    // Unlike ApplyTimeFields, a failure here does not stop the second row.
    errors.creation = applyRow(settings, kAppliedCreation, times);
    errors.modification = applyRow(settings, kAppliedModification, times);
    return errors;
}

} // namespace zenkaru
