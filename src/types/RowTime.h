#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "types/DateTime.h"

namespace zenkaru {

// A time of a list row as its text "yyyy/mm/dd hh:nn:ss" shows it: whole local seconds counted from
// 1970-01-01 00:00 (the UTC offset of the listing already added, so the text never changes after
// it), always within the years 1 to 9999; or none, whose text is empty. Eight bytes instead of a
// 19-character text on the heap, and they order as the texts do.
class RowTime final
{
public:
    constexpr RowTime() = default;

    // Clamped to the years 1 to 9999, as the texts are.
    static RowTime fromLocalSeconds(std::int64_t seconds);

    // The fields FormatDateTimeText prints for `value` (milliseconds rounded, years clamped).
    static RowTime fromDateTime(DateTime value);

    bool empty() const { return m_seconds == kNone; }
    std::int64_t localSeconds() const { return m_seconds; }

    // No time comes before every time, as the empty text does.
    auto operator<=>(const RowTime&) const = default;

private:
    static constexpr std::int64_t kNone = INT64_MIN;
    std::int64_t m_seconds = kNone;
};

// "yyyy/mm/dd hh:nn:ss", or "" for no time.
std::string FormatRowTime(RowTime time);
void AppendRowTime(std::string& out, RowTime time);

// The date-time value the text of `time` reads as (ParseDateTimeText of it); empty for no time.
std::optional<DateTime> RowTimeToDateTime(RowTime time);

// The time a text "y/m/d h:n:s" (as ParseDateTimeText reads it) shows; no time for "" or a text that
// is no real date and time.
RowTime RowTimeFromText(std::string_view text);

} // namespace zenkaru
