#include "locale/EraCalendar.h"

#include <memory>
#include <mutex>
#include <vector>

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace zenkaru {
namespace {

class EraTable final
{
public:
    EraTable()
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale locale("ja_JP@calendar=japanese");
        // Fields in, fields out: GMT keeps daylight-saving gaps away from the date.
        std::unique_ptr<icu::Calendar> calendar(
            icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale, status));
        // The DateFormatSymbols constructor without a type gives the Gregorian eras (紀元前, 西暦).
        const icu::DateFormatSymbols symbols(locale, "japanese", status);
        if (U_FAILURE(status) || !calendar) {
            return;
        }
        // The abbreviated and wide forms are both the kanji name in Japanese; the narrow form is "H", "R"...
        int32_t count = 0;
        const icu::UnicodeString* eras = symbols.getEras(count);
        m_names.resize(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            eras[i].toUTF8String(m_names[static_cast<std::size_t>(i)]);
        }
        m_calendar = std::move(calendar);
    }

    JapaneseEra eraOf(int year, int month, int day)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_calendar) {
            return {};
        }
        // Names built from each file's own date ask for the same few days over and over, and the
        // calendar is by far the slowest part of writing a date.
        const int key = (year * 16 + month) * 32 + day;
        if (m_lastValid && key == m_lastKey) {
            return m_last;
        }
        m_calendar->clear();
        // UCAL_YEAR would be the year within the current era.
        m_calendar->set(UCAL_EXTENDED_YEAR, year);
        m_calendar->set(UCAL_MONTH, month - 1);
        m_calendar->set(UCAL_DATE, day);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t era = m_calendar->get(UCAL_ERA, status);
        const int32_t eraYear = m_calendar->get(UCAL_YEAR, status);
        if (U_FAILURE(status)) {
            return {};
        }
        JapaneseEra result;
        if (era >= 0 && static_cast<std::size_t>(era) < m_names.size()) {
            result.name = m_names[static_cast<std::size_t>(era)];
        }
        result.year = eraYear;
        m_last = result;
        m_lastKey = key;
        m_lastValid = true;
        return result;
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<icu::Calendar> m_calendar;
    std::vector<std::string> m_names;
    JapaneseEra m_last;
    int m_lastKey = 0;
    bool m_lastValid = false;
};

} // namespace

JapaneseEra JapaneseEraOf(int year, int month, int day)
{
    static EraTable table;
    return table.eraOf(year, month, day);
}

} // namespace zenkaru
