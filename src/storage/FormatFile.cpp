/*
 * Converts conversion settings to a binary record of fixed size and back, and tells which texts
 * would not survive the trip. The table kFormatFields ties each offset to a settings member;
 * decoding, encoding and the loss check all walk it, so a field's place and size stand in one
 * spot. Loading lays the input over a record made from the defaults, which then fill whatever a
 * short input lacks.
 */
#include "storage/FormatFile.h"

#include <algorithm>

#include "storage/RecordCodec.h"
#include "storage/RecordFile.h"

namespace zenkaru {

namespace {

using S = ConversionSettings;

// clang-format off
constexpr std::array kFormatFields{
    ChosenItemAt(0x000, &S::rdgpMode, 5),
    FlagAt(0x004, &S::ckboxDelete),
    FlagAt(0x005, &S::ckboxFolder),
    FlagAt(0x006, &S::ckboxDspFld),
    TextAt(0x007, &S::cbboxExt, 20),
    TextAt(0x01C, &S::cbboxFName, 100),
    TextAt(0x081, &S::editSNo, 10),
    TextAt(0x08C, &S::editKeta, 10),
    TextAt(0x097, &S::editCup, 10),
    TextAt(0x0A2, &S::cbboxBName, 100),
    TextAt(0x107, &S::cbboxNewExt, 10),
    TextAt(0x112, &S::cbboxOldStr, 100),
    TextAt(0x177, &S::cbboxNewStr, 100),
    FlagAt(0x1DC, &S::ckboxSubNo),
    TextAt(0x1DD, &S::cbboxSubMark, 100),
    TextAt(0x242, &S::editSubSNo, 10),
    TextAt(0x24D, &S::editSubKeta, 10),
    TextAt(0x258, &S::editSubNum, 10),
    // 0x263: filler
    ChosenItemAt(0x264, &S::rdgpOldName, 6),
    ChosenItemAt(0x268, &S::rdgpABCRenban, 2),
    ChosenItemAt(0x26C, &S::rdgpABCEdaban, 2),
    ChosenItemAt(0x270, &S::rdgpName, 3),
    ChosenItemAt(0x274, &S::rdgpExt, 3),
    IntegerAt(0x278, &S::editCYear),
    IntegerAt(0x27C, &S::editCMonth),
    IntegerAt(0x280, &S::editCDay),
    IntegerAt(0x284, &S::editCHour),
    IntegerAt(0x288, &S::editCMin),
    IntegerAt(0x28C, &S::editCSec),
    FlagAt(0x290, &S::ckboxCTime),
    FlagAt(0x291, &S::ckboxCNowTime),
    FlagAt(0x292, &S::ckboxCZero),
    // 0x293: filler
    IntegerAt(0x294, &S::editUYear),
    IntegerAt(0x298, &S::editUMonth),
    IntegerAt(0x29C, &S::editUDay),
    IntegerAt(0x2A0, &S::editUHour),
    IntegerAt(0x2A4, &S::editUMin),
    IntegerAt(0x2A8, &S::editUSec),
    FlagAt(0x2AC, &S::ckboxUTime),
    FlagAt(0x2AD, &S::ckboxUNowTime),
    FlagAt(0x2AE, &S::ckboxUZero),
    // 0x2AF: filler
};
// clang-format on
static_assert(FieldsFit(kFormatFields, kFormatFileSize));

ConversionSettings Decode(std::span<const std::uint8_t> record)
{
    // Starts from the defaults, so a member that has no field in the table keeps its default.
    ConversionSettings settings;
    ReadFields<S>(kFormatFields, record, settings);
    return settings;
}

} // namespace

std::array<std::uint8_t, kFormatFileSize> ConversionSettingsBytes(const ConversionSettings& settings)
{
    // Zeroed first so that the filler bytes at 0x263, 0x293 and 0x2AF have a fixed value and equal
    // settings give equal bytes.
    std::array<std::uint8_t, kFormatFileSize> record{};
    WriteFields<S>(kFormatFields, settings, record);
    return record;
}

bool LoadConversionSettings(std::span<const std::uint8_t> bytes, ConversionSettings& settings)
{
    auto record = ConversionSettingsBytes(ConversionSettings{});
    // Bytes beyond the record's size are ignored and still count as success. A short input returns
    // false but fills `settings` all the same: four bytes set rdgpMode alone, and the other fields
    // come from the defaults.
    const std::size_t taken = std::min(bytes.size(), record.size());
    std::copy_n(bytes.begin(), taken, record.begin());
    settings = Decode(record);
    return taken == record.size();
}

bool ReadWriteFormatFile(const std::string& path, int mode, ConversionSettings& settings)
{
    // Mode 0 reads and mode 1 writes; any other value returns false and leaves `settings` alone.
    if (mode == 0) {
        auto record = ConversionSettingsBytes(ConversionSettings{});
        std::size_t read = 0;
        const std::error_code error = ReadRecordFile(path, record, read);
        // Decoded even after a failed or short read, so the caller's former settings are replaced
        // in either case and only the return value tells.
        settings = Decode(record);
        return !error && read == record.size();
    }
    if (mode == 1) {
        return !WriteRecordFile(path, ConversionSettingsBytes(settings));
    }
    return false;
}

std::vector<FormatTextLoss> FormatFileTextLosses(const ConversionSettings& settings)
{
    std::vector<FormatTextLoss> losses;
    for (const auto& field : kFormatFields) {
        if (field.kind != RecordFieldKind::Text) {
            continue;
        }
        // The kind test above must come first, as std::get throws when the field holds a member of
        // another type.
        const auto member = std::get<std::string S::*>(field.member);
        const std::string& text = settings.*member;
        const std::string encoded = Utf8ToCp932(text);
        const auto capacity = static_cast<std::size_t>(field.bound);
        // A character that CP932 lacks does not come back the same, so comparing the round trip
        // with the original finds it without a character table.
        const bool replaced = Cp932ToUtf8(encoded) != text;
        // The bound counts encoded bytes, not characters: six kanji take 12 bytes in CP932 and are
        // cut in cbboxNewExt, which holds 10. One text can be both replaced and cut.
        const bool cut = encoded.size() > capacity;
        if (replaced || cut) {
            losses.push_back({member, capacity, replaced, cut});
        }
    }
    return losses;
}

} // namespace zenkaru
