#include "storage/OptionFile.h"

#include <algorithm>

#include "storage/RecordCodec.h"
#include "storage/RecordFile.h"

namespace zenkaru {

namespace {

using O = OptionSettings;

// clang-format off
constexpr std::array kOptionFields{
    FlagAt(0x000, &O::ckboxSetFmtFile),
    TextAt(0x001, &O::editSetFmtFile, 100),
    FlagAt(0x066, &O::ckboxSetOldFolder),
    TextAt(0x067, &O::editSetOldFolder, 100),
    FlagAt(0x0CC, &O::ckboxSetNewFolder),
    TextAt(0x0CD, &O::editSetNewFolder, 100),
    FlagAt(0x132, &O::ckboxSetWindow),
    FlagAt(0x133, &O::ckboxHistory),
    FlagAt(0x134, &O::ckboxYear),
    FlagAt(0x135, &O::ckboxMonth),
    FlagAt(0x136, &O::ckboxDay),
    FlagAt(0x137, &O::ckboxUnitDate),
    FlagAt(0x138, &O::ckboxHour),
    FlagAt(0x139, &O::ckboxMin),
    FlagAt(0x13A, &O::ckboxSec),
    FlagAt(0x13B, &O::ckboxUnitTime),
    ChosenItemAt(0x13C, &O::rdgpYearFmt, 5),
    TextAt(0x140, &O::EditMark, 10),
    // 0x14B: filler
};
// clang-format on
static_assert(FieldsFit(kOptionFields, kOptionFileSize));

OptionSettings Decode(std::span<const std::uint8_t> record)
{
    OptionSettings settings;
    ReadFields<O>(kOptionFields, record, settings);
    return settings;
}

} // namespace

std::array<std::uint8_t, kOptionFileSize> OptionSettingsBytes(const OptionSettings& settings)
{
    std::array<std::uint8_t, kOptionFileSize> record{};
    WriteFields<O>(kOptionFields, settings, record);
    return record;
}

bool LoadOptionSettings(std::span<const std::uint8_t> bytes, OptionSettings& settings)
{
    auto record = OptionSettingsBytes(OptionSettings{});
    const std::size_t taken = std::min(bytes.size(), record.size());
    std::copy_n(bytes.begin(), taken, record.begin());
    settings = Decode(record);
    return taken == record.size();
}

bool ReadWriteOptionFile(const std::string& path, int mode, OptionSettings& settings)
{
    if (mode == 0) {
        auto record = OptionSettingsBytes(OptionSettings{});
        const std::size_t read = ReadRecordFile(path, record);
        settings = Decode(record);
        return read == record.size();
    }
    if (mode == 1) {
        return WriteRecordFile(path, OptionSettingsBytes(settings));
    }
    return false;
}

DateFormatOptions DateFormatOptionsOf(const OptionSettings& settings)
{
    DateFormatOptions options;
    options.ckboxYear = settings.ckboxYear;
    options.ckboxMonth = settings.ckboxMonth;
    options.ckboxDay = settings.ckboxDay;
    options.ckboxUnitDate = settings.ckboxUnitDate;
    options.ckboxHour = settings.ckboxHour;
    options.ckboxMin = settings.ckboxMin;
    options.ckboxSec = settings.ckboxSec;
    options.ckboxUnitTime = settings.ckboxUnitTime;
    options.rdgpYearFmt = settings.rdgpYearFmt;
    options.EditMark = settings.EditMark;
    return options;
}

} // namespace zenkaru
