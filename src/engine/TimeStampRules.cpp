#include "engine/TimeStampRules.h"

#include <utility>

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
    ckboxCZeroClick(settings);
    ckboxUNowTimeClick(settings, now);
    ckboxUZeroClick(settings);
}

std::optional<TimeFieldsError> ApplyTimeFields(const ConversionSettings& settings, NewTimes& times)
{
    const std::pair<const TimeRow*, DateTime NewTimes::*> rows[] = {
        {&kCreationRow, &NewTimes::newCreationTime},
        {&kModificationRow, &NewTimes::newModificationTime},
    };
    for (const auto& [row, target] : rows) {
        const DateTimeFields fields = fieldsOf(settings, *row);
        const std::optional<DateTime> value = EncodeDateTime(fields);
        if (!value) {
            return TimeFieldsError{row == &kCreationRow ? TimeStampRow::Creation : TimeStampRow::Modification, fields};
        }
        times.*target = *value;
    }
    return std::nullopt;
}

} // namespace zenkaru
