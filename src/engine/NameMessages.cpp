/*
 * Turns error and state values into Japanese message texts, without keeping any state.
 */
#include "engine/NameMessages.h"

namespace zenkaru {

std::string PatternErrorText(const PatternError& error)
{
    // A negative offset means no position: 4 adds "、位置 4" behind the error name, -1 adds nothing.
    const std::string where = error.offset >= 0 ? "、位置 " + std::to_string(error.offset) : std::string();
    switch (error.where) {
    case PatternError::Where::Pattern:
        return "置換前の文字の正規表現が正しくありません。(" + error.name + where + ")";
    case PatternError::Where::Replacement:
        return "置換後の文字の $ の指定が正しくありません。(" + error.name + where + ")";
    case PatternError::Where::Match:
        break;
    }
    // Where::Match leaves the switch by its break and gets here; this text names the error but no
    // position.
    return "正規表現の照合に時間がかかりすぎるため、中止しました。(" + error.name + ")";
}

std::string RowStateText(RowState state)
{
    // With every state listed and no default, a compiler can warn when a new state has no text.
    switch (state) {
    case RowState::Duplicate:
        return "変換後の名前が他の行と重複しています。";
    case RowState::Exists:
        return "変換後の名前のファイルまたはフォルダが既に存在します。";
    case RowState::Invalid:
        return "変換後の名前はファイル名として使えません (空の名前、「.」「..」、「/」を含む名前)。";
    case RowState::TooLong:
        return "変換後の名前が長すぎます (" + std::to_string(kMaxNameBytes) + " バイトまで)。";
    case RowState::Ready:
    case RowState::Placeholder:
        break;
    }
    return {};
}

std::string ConflictQuestionText(std::size_t conflicts)
{
    return std::to_string(conflicts) + " 件の変換後の名前が重複しているか、既に存在します。残りを変換しますか？";
}

} // namespace zenkaru
