/*
 * Converts the option settings to and from a 332-byte record, in memory or in a file. Two tables
 * describe one record, because the date-format pieces are members of a nested struct; Decode and
 * OptionSettingsBytes run both. A load starts from the encoded defaults and lays the bytes it got
 * over them, so one decoding path serves full, short and absent input.
 */
#include "storage/OptionFile.h"

#include <algorithm>

#include "storage/RecordCodec.h"
#include "storage/RecordFile.h"

namespace zenkaru {

namespace {

using O = OptionSettings;
using D = DateFormatOptions;

// clang-format off
constexpr std::array kOptionFields{
    FlagAt(0x000, &O::ckboxSetFmtFile),
    TextAt(0x001, &O::editSetFmtFile, kOptionPathCapacity),
    FlagAt(0x066, &O::ckboxSetOldFolder),
    TextAt(0x067, &O::editSetOldFolder, kOptionPathCapacity),
    FlagAt(0x0CC, &O::ckboxSetNewFolder),
    TextAt(0x0CD, &O::editSetNewFolder, kOptionPathCapacity),
    FlagAt(0x132, &O::ckboxSetWindow),
    FlagAt(0x133, &O::ckboxHistory),
};

// The date-format pieces that OptionSettings holds as one member, at their offsets in the record.
constexpr std::array kDateFormatFields{
    FlagAt(0x134, &D::ckboxYear),
    FlagAt(0x135, &D::ckboxMonth),
    FlagAt(0x136, &D::ckboxDay),
    FlagAt(0x137, &D::ckboxUnitDate),
    FlagAt(0x138, &D::ckboxHour),
    FlagAt(0x139, &D::ckboxMin),
    FlagAt(0x13A, &D::ckboxSec),
    FlagAt(0x13B, &D::ckboxUnitTime),
    ChosenItemAt(0x13C, &D::rdgpYearFmt, 5),
    TextAt(0x140, &D::EditMark, kOptionMarkCapacity),
    // 0x14B: filler
};
// clang-format on
static_assert(FieldsFit(kOptionFields, kDateFormatFields.front().offset));
// The last text ends at 0x14B, one filler byte before the end of the record. The check above keeps
// the first table clear of this one.
static_assert(FieldsFit(kDateFormatFields, kOptionFileSize));

OptionSettings Decode(std::span<const std::uint8_t> record)
{
    OptionSettings settings;
    ReadFields<O>(kOptionFields, record, settings);
    ReadFields<D>(kDateFormatFields, record, settings.dateFormat);
    return settings;
}

} // namespace

std::array<std::uint8_t, kOptionFileSize> OptionSettingsBytes(const OptionSettings& settings)
{
    std::array<std::uint8_t, kOptionFileSize> record{};
    WriteFields<O>(kOptionFields, settings, record);
    WriteFields<D>(kDateFormatFields, settings.dateFormat, record);
    return record;
}

bool LoadOptionSettings(std::span<const std::uint8_t> bytes, OptionSettings& settings)
{
    // With 103 bytes, for example, ckboxSetOldFolder at 0x066 comes from the input, while the
    // length byte of editSetOldFolder at 0x067 is still the default's.
    auto record = OptionSettingsBytes(OptionSettings{});
    const std::size_t taken = std::min(bytes.size(), record.size());
    std::copy_n(bytes.begin(), taken, record.begin());
    // Assigned even when the result is false, so the caller's former values are gone either way.
    settings = Decode(record);
    return taken == record.size();
}

bool ReadWriteOptionFile(const std::string& path, int mode, OptionSettings& settings)
{
    if (mode == 0) {
        auto record = OptionSettingsBytes(OptionSettings{});
        std::size_t read = 0;
        // An error is not returned at once: the record is decoded first, so a missing file still
        // leaves usable defaults in `settings`.
        const std::error_code error = ReadRecordFile(path, record, read);
        settings = Decode(record);
        return !error && read == record.size();
    }
    if (mode == 1) {
        return !WriteRecordFile(path, OptionSettingsBytes(settings));
    }
    return false;
}

} // namespace zenkaru
