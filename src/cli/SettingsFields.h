#pragma once

#include "engine/ConversionSettings.h"
#include "engine/DateTime.h"

#include <span>
#include <string>
#include <string_view>

namespace zenkaru {

enum class FieldKind {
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
    FieldKind kind;
    int minValue;
    int maxValue;
    std::string ConversionSettings::*text;
    int ConversionSettings::*number;
    bool ConversionSettings::*flag;
    void (*click)(ConversionSettings&); // runs when a check box changes state, as its click handler does
    const char* items;                  // captions of a radio group's items
};

std::span<const SettingsField> SettingsFields();
const SettingsField* FindSettingsField(std::string_view name);

// "0..10000", "0|1", or empty for a text.
std::string FieldRangeText(const SettingsField& field);

// Sets one field from "FIELD=VALUE". Returns an empty text, or the message naming the field and its range.
std::string SetSettingsField(ConversionSettings& settings, std::string_view assignment);

// The fills of the timestamp tab's boxes.
void ckboxCNowTimeClick(ConversionSettings& settings);
void ckboxCZeroClick(ConversionSettings& settings);
void ckboxUNowTimeClick(ConversionSettings& settings);
void ckboxUZeroClick(ConversionSettings& settings);

// The six click handlers in the order in which a load runs them.
void RunTimeStampClicks(ConversionSettings& settings);

struct NewTimes
{
    DateTime newCreationTime = 0.0;
    DateTime newModificationTime = 0.0;
};

// What "設定反映" does with the twelve date and time fields. Returns an empty text, or the message
// for the row that is not a real date and time.
std::string ApplyTimeFields(const ConversionSettings& settings, NewTimes& times);

} // namespace zenkaru
