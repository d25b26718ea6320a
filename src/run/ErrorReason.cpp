/*
 * Turns an error code into a short Japanese sentence by searching a fixed table of errno values.
 * Success gives an empty text, a listed code gives its sentence, and what is left gives a sentence
 * built around the number, so a failure always has something to show. It keeps no state between
 * calls.
 */
#include "run/ErrorReason.h"

#include <array>
#include <cerrno>

namespace zenkaru {

namespace {

struct Reason
{
    int code;
    const char* text;
};

constexpr std::array kReasons{
    Reason{EEXIST, "同じ名前のファイルまたはフォルダがすでにあります。"},
    Reason{ENOTEMPTY, "フォルダが空ではありません。"},
    Reason{ENOENT, "ファイルまたはフォルダが見つかりません。"},
    Reason{EACCES, "アクセスが許可されていません。"},
    Reason{EPERM, "この操作は許可されていません。"},
    Reason{EROFS, "読み取り専用のファイルシステムです。"},
    Reason{ENOSPC, "ディスクに空きがありません。"},
    Reason{EDQUOT, "ディスクの使用量の上限を超えました。"},
    Reason{EBUSY, "ファイルまたはフォルダが使用中です。"},
    Reason{ETXTBSY, "ファイルが使用中です。"},
    Reason{ENAMETOOLONG, "ファイル名が長すぎます。"},
    Reason{ENOTDIR, "フォルダではありません。"},
    Reason{EISDIR, "フォルダです。"},
    Reason{EXDEV, "別のドライブ(ファイルシステム)へは移動できません。"},
    Reason{EIO, "読み書きのエラーが起きました。"},
    Reason{EINVAL, "このファイルシステムではこの操作ができません。"},
    Reason{ELOOP, "シンボリックリンクが多すぎます。"},
    Reason{EMLINK, "リンクの数が多すぎます。"},
    Reason{EFBIG, "ファイルが大きすぎます。"},
    Reason{ENOTSUP, "このファイルシステムではこの操作ができません。"},
    // Undo's own: the path no longer holds the file the run left there.
    Reason{ESTALE, "変換したときのファイルではなくなっています。"},
    Reason{EAGAIN, "別の処理が使用中です。"},
};

} // namespace

std::string ErrorReasonText(std::error_code error)
{
    if (!error) {
        return {};
    }
    // Both categories carry errno numbers on POSIX. A code of another category may use the same
    // number for something else, so it skips the table and is shown by its number.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        for (const Reason& reason : kReasons) {
            if (reason.code == error.value()) {
                return reason.text;
            }
        }
    }
    return "エラー番号 " + std::to_string(error.value()) + " で失敗しました。";
}

} // namespace zenkaru
