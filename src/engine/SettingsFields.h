#pragma once

#include "types/ConversionSettings.h"
#include "types/DateTime.h"
#include "types/ExtraSettings.h"

#include <span>
#include <string>
#include <string_view>

namespace zenkaru {

enum class SettingsFieldKind {
    Text,       // any text
    NumberText, // a whole number kept as decimal text, as the typed edits hold it
    Number,     // a whole number (the date and time fields)
    Flag,       // check box, 0 or 1
    Item,       // radio group, item number
};

// One conversion setting as the command line sees it. The table of these drives --set,
// the field list of --help and the checks of the values.
struct SettingsField
{
    const char* name;
    const char* caption;
    SettingsFieldKind kind;
    int minValue;
    int maxValue;
    std::string ConversionSettings::*text;
    int ConversionSettings::*number;
    bool ConversionSettings::*flag;
    void (*click)(ConversionSettings&, DateTime now); // runs when a check box changes state, as its handler does
    const char* items;                                // captions of a radio group's items
    bool ExtraSettings::*extraFlag = nullptr;         // a check box of the program's own options
};

std::span<const SettingsField> SettingsFields();
const SettingsField* FindSettingsField(std::string_view name);

// "0..10000", "0|1", or empty for a text.
std::string FieldRangeText(const SettingsField& field);

// Sets one field from "FIELD=VALUE"; a check box that changes state runs its click with `now`.
// Returns an empty text, or the message naming the field and its range.
std::string SetSettingsField(ConversionSettings& settings, ExtraSettings& extra, std::string_view assignment,
                             DateTime now);

} // namespace zenkaru
