/*
 * Changes one conversion setting from a "name=value" text, driven by a constant table whose rows
 * pair a name with a kind, a range and a pointer to the member. SetSettingsField splits the text,
 * finds the row by name, checks the value against the row and only then writes through its
 * pointer. Some check boxes also carry a click, which may overwrite date and time fields, so the
 * order of several assignments matters: a year set before a "now" box is checked is replaced by
 * that click. FieldRangeText and the error messages read the same ranges as the check.
 */
#include "engine/SettingsFields.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/FormRules.h"
#include "engine/TimeStampRules.h"

namespace zenkaru {
namespace {

using S = ConversionSettings;

// The zero range is never read: SetSettingsField and FieldRangeText both return for a Text row
// before they reach it.
constexpr SettingsField textField(const char* name, const char* caption, std::string S::*member)
{
    return {name, caption, SettingsFieldKind::Text, 0, 0, member, nullptr, nullptr, nullptr, nullptr};
}

// Checked as a whole number like numberField, but the member is a string, so the accepted number
// is turned back into text when stored.
constexpr SettingsField numberTextField(const char* name, const char* caption, int lo, int hi, std::string S::*member)
{
    return {name, caption, SettingsFieldKind::NumberText, lo, hi, member, nullptr, nullptr, nullptr, nullptr};
}

constexpr SettingsField numberField(const char* name, const char* caption, int lo, int hi, int S::*member)
{
    return {name, caption, SettingsFieldKind::Number, lo, hi, nullptr, member, nullptr, nullptr, nullptr};
}

// The range 0 to 1 lets flags pass through the same range check as numbers. A null click means the
// box has no follow-up.
constexpr SettingsField flagField(const char* name, const char* caption, bool S::*member,
                                  void (*click)(S&, DateTime) = nullptr)
{
    return {name, caption, SettingsFieldKind::Flag, 0, 1, nullptr, nullptr, member, click, nullptr};
}

// Fills extraFlag and leaves flag null, so code that handles a Flag row must test extraFlag before
// it follows flag.
constexpr SettingsField extraFlagField(const char* name, const char* caption, bool ExtraSettings::*member)
{
    return {name, caption, SettingsFieldKind::Flag, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, member};
}

// Items count from 0, so `last` is one less than the number of captions: rdgpMode has six captions
// and passes 5.
constexpr SettingsField itemField(const char* name, const char* caption, int last, int S::*member, const char* items)
{
    return {name, caption, SettingsFieldKind::Item, 0, last, nullptr, member, nullptr, nullptr, items};
}

// A "zero" box needs no moment, but every click takes one.
template <void (*click)(S&)> void zeroClick(S& settings, DateTime)
{
    // The handler is a template argument, not a parameter, so each instance is a plain function
    // whose address fits the table's click pointer.
    click(settings);
}

constexpr const char* kCaseItems = "0 変換しない, 1 大文字に変換, 2 小文字に変換, 3 最初の１文字のみ大文字に変換";
constexpr const char* kAlphaItems = "0 変換しない, 1 大文字 ABC, 2 小文字 abc";

// Lookup takes the first row with a matching name, so names must stay unique. Each range stands
// alone: a day of 31 is accepted whatever the month holds, and the six fields are judged together
// only in the timestamp rules.
const std::array kFields = {
    itemField("rdgpMode", "変換モード", 5, &S::rdgpMode,
              "0 ファイル名の変換, 1 拡張子の変換, 2 ファイル名と拡張子の変換, 3 文字の置換, 4 文字の追加, "
              "5 変換しない"),
    flagField("ckboxDelete", "変換前のファイルを削除", &S::ckboxDelete),
    flagField("ckboxFolder", "変換先のフォルダを固定", &S::ckboxFolder),
    flagField("ckboxDspFld", "変換元リストにフォルダを表示", &S::ckboxDspFld),
    textField("cbboxExt", "ファイルの種類", &S::cbboxExt),

    textField("cbboxFName", "新ファイル名 / 前", &S::cbboxFName),
    numberTextField("editSNo", "連番開始番号", 0, kMaxStartNumber, &S::editSNo),
    numberTextField("editKeta", "連番の桁数", 1, 6, &S::editKeta),
    numberTextField("editCup", "カウントアップ数", 1, 100, &S::editCup),
    textField("cbboxBName", "新ファイル名 / 後", &S::cbboxBName),
    textField("cbboxNewExt", "新拡張子", &S::cbboxNewExt),
    textField("cbboxOldStr", "置換前の文字", &S::cbboxOldStr),
    textField("cbboxNewStr", "置換後の文字", &S::cbboxNewStr),
    extraFlagField("regex", "正規表現 (cbboxOldStr を正規表現に、cbboxNewStr の $1 をグループに)",
                   &ExtraSettings::regex),
    flagField("ckboxSubNo", "枝番設定", &S::ckboxSubNo),
    textField("cbboxSubMark", "記号", &S::cbboxSubMark),
    numberTextField("editSubSNo", "枝番開始番号", 0, kMaxStartNumber, &S::editSubSNo),
    numberTextField("editSubKeta", "枝番の桁数", 1, 6, &S::editSubKeta),
    numberTextField("editSubNum", "枝番の設定数", 1, 100, &S::editSubNum),

    itemField("rdgpOldName", "元のファイル名の挿入", 6, &S::rdgpOldName,
              "0 挿入しない, 1 新ファイル名/前の前, 2 連番の前, 3 記号の前, 4 枝番の前, 5 新ファイル名/後の前, "
              "6 拡張子の前"),
    itemField("rdgpABCRenban", "アルファベット変換 連番", 2, &S::rdgpABCRenban, kAlphaItems),
    itemField("rdgpABCEdaban", "アルファベット変換 枝番", 2, &S::rdgpABCEdaban, kAlphaItems),
    itemField("rdgpName", "ファイル名の変換", 3, &S::rdgpName, kCaseItems),
    itemField("rdgpExt", "拡張子の変換", 3, &S::rdgpExt, kCaseItems),

    numberField("editCYear", "作成日時 年", 2000, 3000, &S::editCYear),
    numberField("editCMonth", "作成日時 月", 1, 12, &S::editCMonth),
    numberField("editCDay", "作成日時 日", 1, 31, &S::editCDay),
    numberField("editCHour", "作成日時 時", 0, 23, &S::editCHour),
    numberField("editCMin", "作成日時 分", 0, 59, &S::editCMin),
    numberField("editCSec", "作成日時 秒", 0, 59, &S::editCSec),
    flagField("ckboxCTime", "作成日時の変更", &S::ckboxCTime),
    flagField("ckboxCNowTime", "作成日時 現在の日時を設定", &S::ckboxCNowTime, ckboxCNowTimeClick),
    flagField("ckboxCZero", "作成日時 時間のゼロ設定", &S::ckboxCZero, zeroClick<ckboxCZeroClick>),

    numberField("editUYear", "更新日時 年", 2000, 3000, &S::editUYear),
    numberField("editUMonth", "更新日時 月", 1, 12, &S::editUMonth),
    numberField("editUDay", "更新日時 日", 1, 31, &S::editUDay),
    numberField("editUHour", "更新日時 時", 0, 23, &S::editUHour),
    numberField("editUMin", "更新日時 分", 0, 59, &S::editUMin),
    numberField("editUSec", "更新日時 秒", 0, 59, &S::editUSec),
    flagField("ckboxUTime", "更新日時の変更", &S::ckboxUTime),
    flagField("ckboxUNowTime", "更新日時 現在の日時を設定", &S::ckboxUNowTime, ckboxUNowTimeClick),
    flagField("ckboxUZero", "更新日時 時間のゼロ設定", &S::ckboxUZero, zeroClick<ckboxUZeroClick>),
    extraFlagField("takenTimes", "撮影日時に合わせる (作成日時と更新日時を各ファイルの撮影日時に)",
                   &ExtraSettings::takenTimes),
};

// A plain decimal, optionally negative, so that "-1" gets the range message rather than a second kind of error.
bool parseWholeNumber(std::string_view text, long long& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // An empty value is no number, so a numeric field cannot be cleared the way a text field can.
    if (first == last || *first == '+') {
        return false;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be used up: "12a" stops at the "a" and fails. Digits too many for long
    // long fail through ec, so they end in the range message as well.
    return ec == std::errc() && end == last;
}

// The default branch serves Number and NumberText; editKeta, for instance, is reported with 1 and
// 6. Text rows are never range-checked and do not get here.
std::string rangeMessage(const SettingsField& field)
{
    const std::string name = field.name;
    const std::string lo = std::to_string(field.minValue);
    const std::string hi = std::to_string(field.maxValue);
    switch (field.kind) {
    case SettingsFieldKind::Flag:
        return name + " の値は 0 か 1 で指定してください。";
    case SettingsFieldKind::Item:
        return name + " の値は項目番号 " + lo + " から " + hi + " で指定してください。";
    default:
        return name + " の値は " + lo + " から " + hi + " までの整数で指定してください。";
    }
}

} // namespace

// The span looks into the static table, so callers own nothing and may keep pointers to its rows.
std::span<const SettingsField> SettingsFields()
{
    return kFields;
}

// The match is exact, including case; an unknown name gives null, which the caller must test.
const SettingsField* FindSettingsField(std::string_view name)
{
    const auto it =
        std::find_if(kFields.begin(), kFields.end(), [&](const SettingsField& f) { return f.name == name; });
    return it == kFields.end() ? nullptr : &*it;
}

std::string FieldRangeText(const SettingsField& field)
{
    switch (field.kind) {
    case SettingsFieldKind::Text:
        return {};
    case SettingsFieldKind::Flag:
        return "0|1";
    default:
        return std::to_string(field.minValue) + ".." + std::to_string(field.maxValue);
    }
}

// Both objects are written only after every check has passed, so a returned message means that
// neither was changed.
std::string SetSettingsField(ConversionSettings& settings, ExtraSettings& extra, std::string_view assignment,
                             DateTime now)
{
    // Only the first "=" splits, so a value may hold more of them: "cbboxOldStr=a=b" stores "a=b".
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        return "--set は 項目名=値 の形で指定してください: " + std::string(assignment);
    }
    const std::string_view name = assignment.substr(0, equals);
    const std::string_view value = assignment.substr(equals + 1);
    const SettingsField* field = FindSettingsField(name);
    if (field == nullptr) {
        return "変換設定の項目名が正しくありません: " + std::string(name);
    }
    // Text is stored unchecked, and an empty value clears the field.
    if (field->kind == SettingsFieldKind::Text) {
        settings.*field->text = value;
        return {};
    }

    long long number = 0;
    // The range is compared in long long, before the cast to int: 4294967297 is refused here
    // instead of wrapping to 1 where int has 32 bits.
    if (!parseWholeNumber(value, number) || number < field->minValue || number > field->maxValue) {
        return rangeMessage(*field);
    }
    const int whole = static_cast<int>(number);
    switch (field->kind) {
    case SettingsFieldKind::NumberText:
        // Writing the parsed number rather than the given text drops leading zeros: "007" is
        // stored as "7".
        settings.*field->text = std::to_string(whole);
        break;
    case SettingsFieldKind::Number:
    case SettingsFieldKind::Item:
        settings.*field->number = whole;
        break;
    case SettingsFieldKind::Flag: {
        const bool checked = whole == 1;
        // These boxes live in `extra` and have no click; their flag pointer is null, so the branch
        // must end before the lines below.
        if (field->extraFlag != nullptr) {
            extra.*field->extraFlag = checked;
            break;
        }
        // The old state is compared before it is overwritten, and the click runs after the write
        // because the handlers read the box itself to decide whether to fill.
        const bool changed = settings.*field->flag != checked;
        settings.*field->flag = checked;
        // A click is a change of state; setting a box to the state it has clicks nothing.
        if (changed && field->click != nullptr) {
            field->click(settings, now);
        }
        break;
    }
    // Text has already returned above; the case only completes the list of kinds.
    case SettingsFieldKind::Text:
        break;
    }
    return {};
}

} // namespace zenkaru
