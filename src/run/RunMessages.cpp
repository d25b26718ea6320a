/*
 * Turns the counts, stop reasons and error codes of runs and undos into the Japanese sentences
 * shown to the user. The functions keep no state and only build strings from their arguments.
 * UndoLogStopText is the widest: it picks a sentence by stop reason and borrows the wording of
 * OtherProcessText, FolderBusyText and UndoRefusalText, so a change to one of those also shows
 * there. An enum value that stands for no problem gives an empty string.
 */
#include "run/RunMessages.h"

#include "engine/NameMessages.h"
#include "run/ErrorReason.h"

namespace zenkaru {

std::string RunSummaryText(const ConversionResult& result)
{
    // Placeholder rows are not counted as work: 10 rows with 2 placeholders and 3 failures read as
    // 8 targets, 5 converted, 3 not converted.
    const int converted = result.rows - result.placeholders;
    return "処理対象 " + std::to_string(converted) + " 件  " + "  変換済 " +
           std::to_string(converted - result.failures) + " 件  " + "  未変換 " + std::to_string(result.failures) +
           " 件";
}

std::string UndoResultText(const UndoResult& result)
{
    // Successes are what remains after failures and skips: 10 rows, 2 skipped and 1 failed give 7.
    // The line about copies left in place appears only when there are some.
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

std::string RowFailureText(const RowFailure& reason)
{
    // The plan's state comes before the system's error when both are set; with neither, the text
    // is empty.
    if (reason.state) {
        return RowStateText(*reason.state);
    }
    return reason.error ? ErrorReasonText(reason.error) : std::string();
}

std::string OtherProcessText(int pid)
{
    return pid > 0 ? "別のプロセス（PID " + std::to_string(pid) + "）" : std::string("別のプロセス");
}

std::string FolderBusyText(int pid)
{
    return OtherProcessText(pid) + "がこのフォルダで変換処理か元に戻す処理をしています。";
}

std::string UndoLogStopText(const std::string& path, const UndoLogOutcome& undo)
{
    // Puts the file, the message and, when the code is non-zero, the system's reason on lines of
    // their own.
    auto about = [](const std::string& file, const std::string& message, std::error_code reason = {}) {
        return file + "\r\n" + message + (reason ? "\r\n" + ErrorReasonText(reason) : std::string());
    };
    switch (undo.stop) {
    case UndoLogStop::Unreadable:
        // A file that is not a regular one arrives as operation_not_supported. The sentence
        // already says so, hence the empty code that keeps the system's reason from being added.
        return about(path,
                     undo.error == std::errc::operation_not_supported ? "通常のファイルではありません。"
                                                                      : "ログファイルを読み込めません。",
                     undo.error == std::errc::operation_not_supported ? std::error_code() : undo.error);
    case UndoLogStop::BadLine:
        return path + ":" + std::to_string(undo.line) + ": 変換ログの行として読めません。";
    case UndoLogStop::LogBusy:
        return about(path, OtherProcessText(undo.holder) + "がこの変換ログを使用中です。");
    case UndoLogStop::FolderBusy:
        // The busy folder heads this message, not the log's path, since the lock that stopped the
        // undo is the folder's.
        return about(undo.folder, FolderBusyText(undo.holder));
    case UndoLogStop::NoRecordPlace:
        return about(path, "元に戻す処理を記録する場所がありません（HOME が設定されていません）。元に戻しません。");
    case UndoLogStop::NotRecordable:
        return about(undo.recordPath, "元に戻したことを記録できないため、元に戻しません。", undo.error);
    case UndoLogStop::BadRecord:
        return about(undo.recordPath, "元に戻す処理の記録を読み込めません。", undo.error);
    case UndoLogStop::AlreadyUndone:
        return about(path, "この変換はすでに元に戻されています（" + undo.text + "）。ファイルは動かしません。");
    case UndoLogStop::BadTime:
        return path + ":" + std::to_string(undo.line) + ": 日付と時刻として読めません: " + undo.text;
    case UndoLogStop::Refused:
        return path + ":" + std::to_string(undo.line) + ": " + UndoRefusalText(undo.refusal);
    case UndoLogStop::None:
        break;
    }
    return {};
}

} // namespace zenkaru
