#pragma once

#include "types/ConversionSettings.h"
#include "types/DateTime.h"
#include "types/ExtraSettings.h"
#include "types/FileEntry.h"
#include "types/NewNameEntry.h"
#include "types/RowDates.h"
#include "locale/TextPattern.h"
#include "locale/TextPatternInput.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zenkaru {

// The target rows' stems as a regular expression reads them, kept by the caller from one rebuild to
// the next: a keystroke in the expression then converts no old name again.
class PatternStems final
{
public:
    // The stems of `targets`, made again unless those kept were made from the same revision of the
    // list (0: not known, never the same as another) with as many rows.
    const TextPatternInput& of(const std::vector<FileEntry>& targets, std::uint64_t targetsRevision);

private:
    std::uint64_t m_revision = 0;
    TextPatternInput m_stems;
};

// The new-name list of a command that reads it once: the names end to end in one buffer, the times
// only where they are not the target's own. A list of 100,000 NewNameEntry rows is 5.6 MB; this one
// is hardly more than its names' bytes.
class CompactNewNames final
{
public:
    std::size_t size() const { return m_ends.size(); }
    std::string_view name(std::size_t row) const
    {
        const std::size_t begin = row == 0 ? 0 : m_ends[row - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[row] - begin);
    }
    // The row's times as NewNameEntry holds them: the target's own, the applied ones, or its
    // shooting date for both.
    RowTime created(std::size_t row, const FileEntry& target) const
    {
        return !m_taken.empty() ? m_taken[row] : m_created.value_or(target.Created);
    }
    RowTime modified(std::size_t row, const FileEntry& target) const
    {
        return !m_taken.empty() ? m_taken[row] : m_modified.value_or(target.Modified);
    }
    bool takenFallback(std::size_t row) const { return !m_fallbacks.empty() && m_fallbacks[row] != 0; }
    void clear() { *this = CompactNewNames(); }

    // Where the rebuild writes.
    friend struct CompactNewNamesAccess;

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends; // where each name ends in m_bytes
    std::optional<RowTime> m_created;  // applied to every row
    std::optional<RowTime> m_modified;
    std::vector<RowTime> m_taken;          // per row, when the shooting dates are both times
    std::vector<std::uint8_t> m_fallbacks; // per row, when the rows come with their dates
};

// The new-name list: one entry per target row, in the same order, rebuilt from scratch.
std::vector<NewNameEntry> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                          DateTime newCreationTime, DateTime newModificationTime);

// The same into an existing list, reusing its rows' text buffers: the rebuild that runs on every
// keystroke then allocates nothing once the list has its size.
void MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                     DateTime newCreationTime, DateTime newModificationTime, std::vector<NewNameEntry>& list);

// The same with the options of ours that take part in names: with `extra.regex`, mode 3 replaces the
// first match of cbboxOldStr as a regular expression. A pattern or replacement that is not valid, or
// a match that runs out of time, builds no names: `list` is left empty and the error returned.
// `keepTimes`: the rows already in `list` were made from these targets with these times (and
// dates): their creation and modification texts are left as they are, only the names are made.
// `stems`: kept for the next rebuild, with the revision of `targets` they are kept for.
std::optional<PatternError> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                            const ExtraSettings& extra, DateTime newCreationTime,
                                            DateTime newModificationTime, std::vector<NewNameEntry>& list,
                                            bool keepTimes = false, PatternStems* stems = nullptr,
                                            std::uint64_t targetsRevision = 0);

// The per-row dates that the tokens of the name texts (NameTokens.h) are written from, and the
// user's date pattern they are written by.
struct NameDates
{
    const std::vector<RowDates>* rows = nullptr; // one per target row; without them tokens stay as typed
    std::string userDateFormat;
    int rdgpYearFmt = 0;
};

// The same with the tokens of the name texts expanded per row. With `extra.takenTimes` each row's
// creation and modification texts are its own shooting date. A row whose shooting date stood in by
// its modification time while the name or the times used it is marked (NewNameEntry::takenFallback).
// Tokens in a regular expression's replacement stay as typed.
std::optional<PatternError> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                            const ExtraSettings& extra, DateTime newCreationTime,
                                            DateTime newModificationTime, const NameDates& dates,
                                            std::vector<NewNameEntry>& list, bool keepTimes = false,
                                            PatternStems* stems = nullptr, std::uint64_t targetsRevision = 0);

// The same into the compact list.
std::optional<PatternError> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                            const ExtraSettings& extra, DateTime newCreationTime,
                                            DateTime newModificationTime, const NameDates& dates,
                                            CompactNewNames& list);

} // namespace zenkaru
