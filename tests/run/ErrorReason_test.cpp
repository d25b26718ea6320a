/*
 * Checks the Japanese sentence ErrorReasonText gives for errno values under both the generic and
 * the system category, then its answers for no error and for a code of a foreign category.
 */
#include "run/ErrorReason.h"

#include <cerrno>
#include <system_error>

#include <gtest/gtest.h>

namespace zenkaru {
namespace {

TEST(ErrorReason, CommonCodesAreJapaneseAndUnknownOnesShowTheirNumber)
{
    struct Case
    {
        int code;
        const char* text;
    };
    // 9999 stands for a number without a sentence of its own: the fallback text must carry it.
    for (const Case& c : {Case{EEXIST, "同じ名前のファイルまたはフォルダがすでにあります。"},
                          Case{ENOENT, "ファイルまたはフォルダが見つかりません。"},
                          Case{EACCES, "アクセスが許可されていません。"},
                          Case{EROFS, "読み取り専用のファイルシステムです。"},
                          Case{ENOSPC, "ディスクに空きがありません。"},
                          Case{EXDEV, "別のドライブ(ファイルシステム)へは移動できません。"},
                          Case{EIO, "読み書きのエラーが起きました。"}, Case{9999, "エラー番号 9999 で失敗しました。"}}) {
        // An equal value in another category is a different error_code, so each is tried; the
        // streamed number tells which row failed.
        EXPECT_EQ(ErrorReasonText(std::error_code(c.code, std::generic_category())), c.text) << c.code;
        EXPECT_EQ(ErrorReasonText(std::error_code(c.code, std::system_category())), c.text) << c.code;
    }
    // A default error_code has value 0, meaning success: it gives no text, not the fallback with a
    // 0.
    EXPECT_EQ(ErrorReasonText({}), "");
    // Another category's codes are not errno values: the number, never a wrong sentence.
    EXPECT_EQ(ErrorReasonText(std::make_error_code(std::io_errc::stream)), "エラー番号 1 で失敗しました。");
}

} // namespace
} // namespace zenkaru
