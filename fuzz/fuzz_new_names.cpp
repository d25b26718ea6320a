// Raw file-name bytes and damaged settings through the name builder: no crash, one entry per row,
// and replacement over whole characters never breaks a well-formed name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/NewNameBuilder.h"
#include "locale/Utf8.h"

namespace {

std::vector<std::string_view> splitAtNewlines(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zenkaru;
    if (size < 6) {
        return 0;
    }
    ConversionSettings settings;
    settings.rdgpMode = data[0] % 7; // 6 is a mode no control offers
    settings.rdgpName = data[1] % 5;
    settings.rdgpExt = data[1] / 5 % 5;
    settings.rdgpOldName = data[2] % 8;
    settings.rdgpABCRenban = data[3] % 4;
    settings.rdgpABCEdaban = data[3] / 4 % 4;
    settings.ckboxSubNo = (data[4] & 1) != 0;
    settings.ckboxCTime = (data[4] & 2) != 0;
    const std::vector<std::string_view> parts =
        splitAtNewlines(std::string_view(reinterpret_cast<const char*>(data) + 5, size - 5));

    // The first parts fill the texts and number fields in turn; the rest are target names.
    std::string* const fields[] = {&settings.cbboxOldStr, &settings.cbboxNewStr, &settings.cbboxFName,
                                   &settings.editSNo,     &settings.editKeta,    &settings.editCup,
                                   &settings.editSubNum,  &settings.editSubKeta, &settings.cbboxNewExt};
    std::size_t next = 0;
    for (std::string* field : fields) {
        if (next < parts.size()) {
            field->assign(parts[next++]);
        }
    }
    std::vector<FileEntry> targets;
    for (; next < parts.size(); ++next) {
        targets.push_back({std::string(parts[next]), "", "", "", ""});
    }

    const std::vector<NewNameEntry> list = MakeNewNameList(targets, settings, 39814.0, 39814.5);
    if (list.size() != targets.size()) {
        std::abort();
    }
    if (settings.rdgpMode == 3 && settings.rdgpExt == 0 && IsValidUtf8(settings.cbboxOldStr) &&
        IsValidUtf8(settings.cbboxNewStr)) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (IsValidUtf8(targets[i].Name) && !IsValidUtf8(list[i].Name)) {
                std::abort();
            }
        }
    }
    return 0;
}
