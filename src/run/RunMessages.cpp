#include "run/RunMessages.h"

namespace zenkaru {

std::string RunSummaryText(const ConversionResult& result)
{
    const int converted = result.rows - result.placeholders;
    return "処理対象 " + std::to_string(converted) + " 件  " + "  変換済 " +
           std::to_string(converted - result.failures) + " 件  " + "  未変換 " + std::to_string(result.failures) +
           " 件";
}

std::string UndoResultText(const UndoResult& result)
{
    return "ファイル名を元に戻しました。\r\n\r\n処理対象 " + std::to_string(result.rows) + " 件" + "\r\n" +
           "スキップ " + std::to_string(result.skipped) + " 件" + "\r\n" + "変換成功 " +
           std::to_string(result.rows - result.failed - result.skipped) + " 件" + "\r\n" + "変換失敗 " +
           std::to_string(result.failed) + " 件" +
           (result.copiesLeft != 0 ? "\r\nコピーはそのまま残しました " + std::to_string(result.copiesLeft) + " 件"
                                   : std::string());
}

std::string UndoRefusalText(UndoRefusal refusal)
{
    switch (refusal) {
    case UndoRefusal::RelativePath:
        return "絶対パスでないファイル名があるため、元に戻せません。";
    case UndoRefusal::ParentStep:
        return "\"..\" を含むファイル名があるため、元に戻せません。";
    case UndoRefusal::SeveralSourceFolders:
        return "変換前のファイルが一つのフォルダにないため、元に戻せません。";
    case UndoRefusal::SeveralDestinationFolders:
        return "変換後のファイルが一つのフォルダにないため、元に戻せません。";
    case UndoRefusal::OutsideJournalFolders:
        return "変換ログの最初の行にあるフォルダの外のファイル名があるため、元に戻せません。";
    case UndoRefusal::None:
        break;
    }
    return {};
}

} // namespace zenkaru
