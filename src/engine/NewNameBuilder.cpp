#include "engine/NewNameBuilder.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/DatePattern.h"
#include "engine/NameTokens.h"
#include "engine/SequenceNumber.h"
#include "locale/TextCase.h"
#include "locale/TextPattern.h"
#include "locale/Utf8.h"

namespace zenkaru {
namespace {

// The number fields come from edits and from settings files and may hold any text. A text that is
// not a decimal whole number (optional sign, digits, blanks around it) within 32 bits reads as 0.
// The digit counts are then held to 1..6 and the count-up and the sub-numbers per sequence number
// to 1..100, the ranges of their spin buttons; the start values keep the whole number they hold.
// The sequence arithmetic runs in 64 bits, where no list can make it overflow.
std::int64_t readWholeNumber(std::string_view text)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10) {
        return 0;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    return value < INT32_MIN || value > INT32_MAX ? 0 : value;
}

struct NumberFields
{
    std::int64_t start = 0;
    int digits = 3;
    std::int64_t countUp = 1;
    std::int64_t subStart = 0;
    int subDigits = 2;
    std::int64_t subCount = 3;
};

NumberFields readNumberFields(const ConversionSettings& settings)
{
    const auto clamped = [](std::string_view text, std::int64_t low, std::int64_t high) {
        return std::clamp(readWholeNumber(text), low, high);
    };
    NumberFields fields;
    fields.start = readWholeNumber(settings.editSNo);
    fields.digits = static_cast<int>(clamped(settings.editKeta, 1, 6));
    fields.countUp = clamped(settings.editCup, 1, 100);
    fields.subStart = readWholeNumber(settings.editSubSNo);
    fields.subDigits = static_cast<int>(clamped(settings.editSubKeta, 1, 6));
    fields.subCount = clamped(settings.editSubNum, 1, 100);
    return fields;
}

// rdgpABCRenban / rdgpABCEdaban: 1 upper-case letters, 2 lower-case letters, anything else digits.
std::string_view writeSequenceValue(NumberText& buffer, std::int64_t value, int digits, int letterItem)
{
    if (letterItem == 1 || letterItem == 2) {
        return WriteAlphaNumber(buffer, value, digits, letterItem == 2);
    }
    return WriteNumber(buffer, value, digits);
}

// rdgpName / rdgpExt. Item 3 lowers everything and raises the one character at raiseAt, only when
// it is a..z (an accented or non-Latin first letter stays lowered). Text that is not valid UTF-8 is
// not touched at all, not even by that one raise.
std::string_view convertCase(std::string& scratch, std::string_view text, int item, std::size_t raiseAt)
{
    if (text.empty() || item < 1 || item > 3) {
        return text;
    }
    scratch.clear();
    const bool mapped = item == 1 ? AppendUpperText(scratch, text) : AppendLowerText(scratch, text);
    if (!mapped) {
        return text;
    }
    if (item == 3 && raiseAt < scratch.size() && scratch[raiseAt] >= 'a' && scratch[raiseAt] <= 'z') {
        scratch[raiseAt] = static_cast<char>(scratch[raiseAt] - 'a' + 'A');
    }
    return scratch;
}

// First occurrence of needle that begins and ends between whole characters.
std::size_t findWholeCharacters(std::string_view text, std::string_view needle)
{
    for (std::size_t pos = text.find(needle); pos != std::string_view::npos; pos = text.find(needle, pos + 1)) {
        if (IsUtf8CharacterBoundary(text, pos) && IsUtf8CharacterBoundary(text, pos + needle.size())) {
            return pos;
        }
    }
    return std::string_view::npos;
}

// The name before its last dot.
std::string_view stemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// Most pieces are a few bytes long, where a call of the library's memcpy costs more than the copy.
char* copyPiece(char* out, const char* from, std::size_t size)
{
    if (size >= 8 && size <= 16) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + size - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + size - 8, &tail, 8);
    } else if (size < 8) {
        for (std::size_t i = 0; i < size; ++i) {
            out[i] = from[i];
        }
    } else {
        std::memcpy(out, from, size);
    }
    return out + size;
}

// The pieces of one new name, joined into a string reserved at its exact length. Plain arrays left
// uninitialised: zeroing an array of string views for every row costs more than the rest of the row.
class Pieces final
{
public:
    void add(std::string_view piece)
    {
        if (!piece.empty()) {
            m_data[m_count] = piece.data();
            m_size[m_count] = piece.size();
            ++m_count;
            m_length += piece.size();
        }
    }
    void joinInto(std::string& name) const
    {
        name.resize(m_length);
        copyInto(name.data());
    }
    void appendTo(std::string& text) const
    {
        const std::size_t at = text.size();
        text.resize(at + m_length);
        copyInto(text.data() + at);
    }
    std::size_t length() const { return m_length; }

private:
    void copyInto(char* out) const
    {
        for (std::size_t i = 0; i < m_count; ++i) {
            out = copyPiece(out, m_data[i], m_size[i]);
        }
    }

    static constexpr std::size_t kMaxPieces = 12;
    const char* m_data[kMaxPieces];
    std::size_t m_size[kMaxPieces];
    std::size_t m_count = 0;
    std::size_t m_length = 0;
};

// The dates of the rows, when they came in, one per row.
const std::vector<RowDates>* rowDatesOf(const std::vector<FileEntry>& targets, const NameDates* dates)
{
    return dates != nullptr && dates->rows != nullptr && dates->rows->size() == targets.size() ? dates->rows : nullptr;
}

// What a row's times and its mark come from, as the rebuild's tokens and options decide.
struct RowRules
{
    bool timesTaken = false; // both times are the row's shooting date
    bool usesTaken = false;  // the name or the times use the shooting date
};

// Rows into a list of NewNameEntry of the targets' length, overwritten in place; rows before
// keptRows keep their times. Rows are written by index, so two threads may share it.
class EntryRows final
{
public:
    EntryRows(std::vector<NewNameEntry>& list, const ConversionSettings& settings, DateTime newCreationTime,
              DateTime newModificationTime, std::size_t keptRows)
        : m_list(list), m_keptRows(keptRows)
    {
        if (settings.ckboxCTime) {
            m_created = RowTime::fromDateTime(newCreationTime);
        }
        if (settings.ckboxUTime) {
            m_modified = RowTime::fromDateTime(newModificationTime);
        }
    }

    EntryRows& writer(std::size_t /*chunk*/) { return *this; }
    void splitInto(std::size_t /*chunks*/) {}
    void finish() {}
    void clear() { m_list.clear(); }

    void put(std::size_t i, const Pieces& pieces, const FileEntry& target, const RowDates* row, const RowRules& rules)
    {
        NewNameEntry& entry = m_list[i];
        pieces.joinInto(entry.Name);
        if (i >= m_keptRows) {
            entry.Created = m_created.value_or(target.Created);
            entry.Modified = m_modified.value_or(target.Modified);
        }
        entry.takenFallback = false;
        if (row != nullptr) {
            if (rules.timesTaken && i >= m_keptRows) {
                entry.Created = RowTime::fromDateTime(row->taken);
                entry.Modified = entry.Created;
            }
            entry.takenFallback = rules.usesTaken && !row->takenRead && !target.isPlaceholder();
        }
    }

private:
    std::vector<NewNameEntry>& m_list;
    std::size_t m_keptRows;
    std::optional<RowTime> m_created;
    std::optional<RowTime> m_modified;
};

} // namespace

// The compact list as the rebuild fills it.
struct CompactNewNamesAccess
{
    // Rows appended end to end. The rows' times and marks go by index into the list's own arrays,
    // which two threads may share.
    class Writer final
    {
    public:
        Writer(std::string& bytes, std::vector<std::uint32_t>& ends, CompactNewNames& list)
            : m_bytes(bytes), m_ends(ends), m_list(list)
        {
        }

        void put(std::size_t i, const Pieces& pieces, const FileEntry& target, const RowDates* row,
                 const RowRules& rules)
        {
            if (m_ends.empty()) {
                // Names of one list are mostly of one length: the first tells the buffer's size.
                m_bytes.reserve(m_ends.capacity() * (pieces.length() + pieces.length() / 4 + 1));
            }
            pieces.appendTo(m_bytes);
            if (m_bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
                throw std::length_error("CompactNewNames: too many name bytes");
            }
            m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
            if (row != nullptr) {
                if (rules.timesTaken) {
                    m_list.m_taken[i] = RowTime::fromDateTime(row->taken);
                }
                m_list.m_fallbacks[i] = rules.usesTaken && !row->takenRead && !target.isPlaceholder() ? 1 : 0;
            }
        }

    private:
        std::string& m_bytes;
        std::vector<std::uint32_t>& m_ends;
        CompactNewNames& m_list;
    };

    // A list matched by two threads is made in chunks of its own, joined in order at the end.
    struct Chunk
    {
        std::string bytes;
        std::vector<std::uint32_t> ends;
    };

    class Rows final
    {
    public:
        Rows(CompactNewNames& list, std::size_t count, const ConversionSettings& settings, DateTime newCreationTime,
             DateTime newModificationTime, bool withDates, bool takenTimes)
            : m_list(list)
        {
            m_list.clear();
            m_list.m_ends.reserve(count);
            if (settings.ckboxCTime) {
                m_list.m_created = RowTime::fromDateTime(newCreationTime);
            }
            if (settings.ckboxUTime) {
                m_list.m_modified = RowTime::fromDateTime(newModificationTime);
            }
            if (withDates) {
                m_list.m_fallbacks.assign(count, 0);
                if (takenTimes) {
                    m_list.m_taken.assign(count, RowTime());
                }
            }
        }

        Writer writer(std::size_t chunk)
        {
            if (m_chunks.empty()) {
                return Writer(m_list.m_bytes, m_list.m_ends, m_list);
            }
            return Writer(m_chunks[chunk].bytes, m_chunks[chunk].ends, m_list);
        }
        void splitInto(std::size_t chunks) { m_chunks.resize(chunks); }
        void finish()
        {
            if (m_chunks.empty()) {
                // What the first name told beyond the names' length is left to the work that follows.
                if (m_list.m_bytes.capacity() - m_list.m_bytes.size() > m_list.m_bytes.size() / 32) {
                    m_list.m_bytes.shrink_to_fit();
                }
                return;
            }
            std::size_t bytes = 0;
            for (const Chunk& chunk : m_chunks) {
                bytes += chunk.bytes.size();
            }
            if (bytes > std::numeric_limits<std::uint32_t>::max()) {
                throw std::length_error("CompactNewNames: too many name bytes");
            }
            m_list.m_bytes.reserve(bytes);
            for (Chunk& chunk : m_chunks) {
                const auto base = static_cast<std::uint32_t>(m_list.m_bytes.size());
                m_list.m_bytes += chunk.bytes;
                for (const std::uint32_t end : chunk.ends) {
                    m_list.m_ends.push_back(base + end);
                }
                chunk = Chunk();
            }
            m_chunks.clear();
        }
        void clear() { m_list.clear(); }

    private:
        CompactNewNames& m_list;
        std::vector<Chunk> m_chunks;
    };
};

namespace {

// Rows first to last of the rebuild, to `out`. `pattern`, when given, is mode 3's regular
// expression, matched against `stems`; a match that fails stops it.
template <typename Out>
std::optional<PatternError> buildRows(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                      TextPattern* pattern, const TextPatternInput* stems, const NameDates* dates,
                                      bool takenTimes, Out&& out, std::size_t first, std::size_t last)
{

    const NumberFields numbers = readNumberFields(settings);
    const int mode = settings.rdgpMode;
    const bool numbered = mode == 0 || mode == 2;
    const bool subNumbered = numbered && settings.ckboxSubNo;
    const int oldNameSlot = numbered ? settings.rdgpOldName : 0;
    const std::string newExtension = "." + settings.cbboxNewExt;

    // Reused for every row, so that after the first few rows only the output texts allocate.
    std::string stemScratch;
    std::string extensionScratch;
    NumberText sequenceBuffer;
    NumberText subNumberBuffer;

    // The tokens, parsed once; rows are only given dates when they came in, one per row.
    const std::vector<RowDates>* rowDates = rowDatesOf(targets, dates);
    const bool frontAndBack = mode == 0 || mode == 2 || mode == 4;
    const TokenText front(rowDates != nullptr && frontAndBack ? std::string_view(settings.cbboxFName) : "");
    const TokenText back(rowDates != nullptr && frontAndBack ? std::string_view(settings.cbboxBName) : "");
    const TokenText replacement(
        rowDates != nullptr && mode == 3 && pattern == nullptr ? std::string_view(settings.cbboxNewStr) : "");
    const auto anyUses = [&](DateToken token) {
        return front.uses(token) || back.uses(token) || replacement.uses(token);
    };
    const bool usesToken[3] = {anyUses(DateToken::Taken), anyUses(DateToken::Modified), anyUses(DateToken::Created)};
    RowRules rules;
    rules.timesTaken = rowDates != nullptr && takenTimes;
    rules.usesTaken = usesToken[0] || rules.timesTaken;
    std::string dateTexts[3];
    DateTime lastValues[3] = {};
    std::string frontScratch;
    std::string backScratch;
    std::string replacementScratch;
    std::string_view frontText = settings.cbboxFName;
    std::string_view backText = settings.cbboxBName;
    std::string_view replacementText = settings.cbboxNewStr;

    auto group = static_cast<std::int64_t>(first) / numbers.subCount;    // index div editSubNum
    auto subIndex = static_cast<std::int64_t>(first) % numbers.subCount; // index mod editSubNum
    for (std::size_t i = first; i < last; ++i) {
        const FileEntry& target = targets[i];
        const std::string_view name = target.Name;
        const std::size_t dot = name.rfind('.');
        const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
        const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);

        if (rowDates != nullptr) {
            const RowDates& row = (*rowDates)[i];
            const DateTime values[3] = {row.taken, row.modified, row.created};
            for (std::size_t t = 0; t < 3; ++t) {
                // Photos of one burst share their second: the text of the row before serves again.
                if (usesToken[t] && (i == first || values[t] != lastValues[t])) {
                    dateTexts[t].clear();
                    AppendUserDate(dateTexts[t], dates->userDateFormat, dates->rdgpYearFmt, values[t]);
                    lastValues[t] = values[t];
                }
            }
            if (front.hasTokens()) {
                front.expandInto(frontScratch, dateTexts);
                frontText = frontScratch;
            }
            if (back.hasTokens()) {
                back.expandInto(backScratch, dateTexts);
                backText = backScratch;
            }
            if (replacement.hasTokens()) {
                replacement.expandInto(replacementScratch, dateTexts);
                replacementText = replacementScratch;
            }
        }

        Pieces pieces;
        const auto slot = [&](int k) {
            if (oldNameSlot == k) {
                pieces.add(stem);
            }
        };
        switch (mode) {
        case 0:
        case 2: {
            const std::int64_t index = static_cast<std::int64_t>(i);
            const std::int64_t sequence = (subNumbered ? group : index) * numbers.countUp + numbers.start;
            slot(1);
            pieces.add(frontText);
            slot(2);
            pieces.add(writeSequenceValue(sequenceBuffer, sequence, numbers.digits, settings.rdgpABCRenban));
            slot(3);
            if (subNumbered) {
                pieces.add(settings.cbboxSubMark);
            }
            slot(4);
            if (subNumbered) {
                pieces.add(writeSequenceValue(subNumberBuffer, subIndex + numbers.subStart, numbers.subDigits,
                                              settings.rdgpABCEdaban));
            }
            slot(5);
            pieces.add(backText);
            slot(6);
            pieces.add(mode == 0 ? convertCase(extensionScratch, extension, settings.rdgpExt, 1)
                                 : std::string_view(newExtension));
            break;
        }
        case 1:
            pieces.add(convertCase(stemScratch, stem, settings.rdgpName, 0));
            pieces.add(newExtension);
            break;
        case 3: {
            if (pattern != nullptr) {
                PatternError error;
                switch (pattern->replaceFirst(*stems, i, stem, stemScratch, error)) {
                case TextPattern::Result::Replaced:
                    pieces.add(stemScratch);
                    break;
                case TextPattern::Result::NoMatch:
                    pieces.add(stem);
                    break;
                case TextPattern::Result::Failed:
                    return error;
                }
                pieces.add(convertCase(extensionScratch, extension, settings.rdgpExt, 1));
                break;
            }
            const std::size_t at =
                settings.cbboxOldStr.empty() ? std::string_view::npos : findWholeCharacters(stem, settings.cbboxOldStr);
            if (at == std::string_view::npos) {
                pieces.add(stem);
            } else {
                pieces.add(stem.substr(0, at));
                pieces.add(replacementText);
                pieces.add(stem.substr(at + settings.cbboxOldStr.size()));
            }
            pieces.add(convertCase(extensionScratch, extension, settings.rdgpExt, 1));
            break;
        }
        case 4:
            pieces.add(frontText);
            pieces.add(stem);
            pieces.add(backText);
            pieces.add(convertCase(extensionScratch, extension, settings.rdgpExt, 1));
            break;
        case 5:
            pieces.add(convertCase(stemScratch, stem, settings.rdgpName, 0));
            pieces.add(convertCase(extensionScratch, extension, settings.rdgpExt, 1));
            break;
        default:
            // A mode no control offers (a damaged settings file) keeps the old name.
            pieces.add(name);
            break;
        }

        out.put(i, pieces, target, rowDates != nullptr ? &(*rowDates)[i] : nullptr, rules);

        if (++subIndex == numbers.subCount) {
            subIndex = 0;
            ++group;
        }
    }
    return std::nullopt;
}

// Long lists are matched against a regular expression by two threads, each taking the next chunk of
// rows until none is left: ICU takes about 0.2 ms per thousand names, a thread far less to start.
constexpr std::size_t kRowsPerChunk = 2048;

// The rebuild into `out`. A match that fails stops it with the list emptied.
template <typename Out>
std::optional<PatternError> buildList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                      TextPattern* pattern, const TextPatternInput* stems, const NameDates* dates,
                                      bool takenTimes, Out& out)
{
    const std::size_t count = targets.size();
    std::optional<TextPattern> twin;
    PatternError twinError;
    if (pattern != nullptr && count >= 2 * kRowsPerChunk) {
        // Without a twin (no memory for its matcher) the list is matched by this thread alone.
        twin = pattern->twin(twinError);
    }
    std::optional<PatternError> error;
    if (twin) {
        // Chunks are taken in order, so a thread that gets no core for a while leaves its share to
        // the other. Once a row fails no chunk is begun; every chunk before it was taken already,
        // so the earliest failing row's reason is told, as when matched in one piece.
        const std::size_t chunks = (count + kRowsPerChunk - 1) / kRowsPerChunk;
        out.splitInto(chunks);
        std::atomic<std::size_t> nextChunk{0};
        const auto work = [&](TextPattern* matcher) {
            for (std::size_t chunk; (chunk = nextChunk.fetch_add(1)) < chunks;) {
                const std::size_t first = chunk * kRowsPerChunk;
                std::optional<PatternError> failed =
                    buildRows(targets, settings, matcher, stems, dates, takenTimes, out.writer(chunk), first,
                              std::min(count, first + kRowsPerChunk));
                if (failed) {
                    nextChunk.store(chunks);
                    return std::optional<std::pair<std::size_t, PatternError>>({chunk, std::move(*failed)});
                }
            }
            return std::optional<std::pair<std::size_t, PatternError>>();
        };
        auto other = std::async(std::launch::async, work, &*twin);
        const auto ours = work(pattern);
        const auto theirs = other.get();
        if (ours && (!theirs || ours->first < theirs->first)) {
            error = ours->second;
        } else if (theirs) {
            error = theirs->second;
        }
    } else {
        error = buildRows(targets, settings, pattern, stems, dates, takenTimes, out.writer(0), 0, count);
    }
    if (error) {
        out.clear();
    } else {
        out.finish();
    }
    return error;
}

// Rows are overwritten in place, so the texts of the previous rebuild lend their buffers. Rows
// whose times are known to be current are not written again: on a keystroke those copies cost
// more than the names.
EntryRows entryRows(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                    DateTime newCreationTime, DateTime newModificationTime, std::vector<NewNameEntry>& list,
                    bool keepTimes)
{
    const std::size_t keptRows = keepTimes ? std::min(list.size(), targets.size()) : 0;
    list.resize(targets.size());
    return EntryRows(list, settings, newCreationTime, newModificationTime, keptRows);
}

// The rebuild with the options of ours, and with mode 3's regular expression when it is on.
template <typename Out>
std::optional<PatternError> buildWithPattern(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                             const ExtraSettings& extra, const NameDates* dates, Out& out,
                                             PatternStems* stems, std::uint64_t targetsRevision)
{
    const bool takenTimes = dates != nullptr && extra.takenTimes;
    // An empty pattern leaves the stems as they are, as an empty search text does.
    if (!extra.regex || settings.rdgpMode != 3 || settings.cbboxOldStr.empty()) {
        return buildList(targets, settings, nullptr, nullptr, dates, takenTimes, out);
    }
    // Compiled once for the whole list; its time budget is this rebuild's.
    PatternError error;
    std::optional<TextPattern> pattern = TextPattern::compile(settings.cbboxOldStr, settings.cbboxNewStr, error);
    if (!pattern) {
        out.clear();
        return error;
    }
    PatternStems ownStems;
    const TextPatternInput& input = (stems != nullptr ? *stems : ownStems).of(targets, targetsRevision);
    return buildList(targets, settings, &*pattern, &input, dates, takenTimes, out);
}

} // namespace

const TextPatternInput& PatternStems::of(const std::vector<FileEntry>& targets, std::uint64_t targetsRevision)
{
    if (targetsRevision == 0 || targetsRevision != m_revision || m_stems.size() != targets.size()) {
        m_stems.clear();
        for (const FileEntry& target : targets) {
            m_stems.add(stemOf(target.Name));
        }
        m_revision = targetsRevision;
    }
    return m_stems;
}

void MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                     DateTime newCreationTime, DateTime newModificationTime, std::vector<NewNameEntry>& list)
{
    EntryRows out = entryRows(targets, settings, newCreationTime, newModificationTime, list, false);
    buildList(targets, settings, nullptr, nullptr, nullptr, false, out);
}

std::optional<PatternError> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                            const ExtraSettings& extra, DateTime newCreationTime,
                                            DateTime newModificationTime, std::vector<NewNameEntry>& list,
                                            bool keepTimes, PatternStems* stems, std::uint64_t targetsRevision)
{
    EntryRows out = entryRows(targets, settings, newCreationTime, newModificationTime, list, keepTimes);
    return buildWithPattern(targets, settings, extra, nullptr, out, stems, targetsRevision);
}

std::optional<PatternError> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                            const ExtraSettings& extra, DateTime newCreationTime,
                                            DateTime newModificationTime, const NameDates& dates,
                                            std::vector<NewNameEntry>& list, bool keepTimes, PatternStems* stems,
                                            std::uint64_t targetsRevision)
{
    EntryRows out = entryRows(targets, settings, newCreationTime, newModificationTime, list, keepTimes);
    return buildWithPattern(targets, settings, extra, &dates, out, stems, targetsRevision);
}

std::optional<PatternError> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                            const ExtraSettings& extra, DateTime newCreationTime,
                                            DateTime newModificationTime, const NameDates& dates,
                                            CompactNewNames& list)
{
    CompactNewNamesAccess::Rows out(list, targets.size(), settings, newCreationTime, newModificationTime,
                                    rowDatesOf(targets, &dates) != nullptr, extra.takenTimes);
    return buildWithPattern(targets, settings, extra, &dates, out, nullptr, 0);
}

std::vector<NewNameEntry> MakeNewNameList(const std::vector<FileEntry>& targets, const ConversionSettings& settings,
                                          DateTime newCreationTime, DateTime newModificationTime)
{
    std::vector<NewNameEntry> list;
    MakeNewNameList(targets, settings, newCreationTime, newModificationTime, list);
    return list;
}

} // namespace zenkaru
