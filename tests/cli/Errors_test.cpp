/*
 * Runs the command line once for each faulty set of arguments in a table and checks how it is
 * refused: exit status 2, nothing on standard output, and the expected Japanese text within
 * standard error. The table is written with a placeholder for the temporary folder, which is
 * filled in just before each run. One snapshot taken before the loop is compared with the folder
 * after every case, so the cases share one folder and rely on each leaving it as it was. A last,
 * valid run on the same folder shows that a rename was possible there all along.
 */
#include <array>
#include <filesystem>
#include <gtest/gtest.h>

#include "support/CommandRunner.h"
#include "support/Files.h"
#include "support/TempFolder.h"

namespace zenkaru::test {
namespace {

struct ErrorCase
{
    std::vector<std::string> args; // "{dir}" stands for the test folder
    const char* message;           // part of standard error
};

// Every refusal exits 2 before anything on disk changes, although each command line would
// otherwise rename a.txt (the initial values rename and number from 000).
TEST(UsageErrors, RefuseAndTouchNothing)
{
    TempFolder dir;
    writeFile(dir / "a.txt", "A");
    // 100 zero bytes make this a regular, readable file, so the refusal of short.fmt concerns its
    // content, unlike the cases for /dev/zero and missing.fmt.
    writeFile(dir / "short.fmt", std::string(100, '\0'));
    std::filesystem::create_directory(dir / "empty");

    // Kept const because the rows are templates: the placeholder is replaced in copies. Each row
    // spells out ErrorCase since std::array deduces its element type and length from the
    // initializers.
    const std::array cases = {
        ErrorCase{{"run", "--set", "editFoo=1", "{dir}"}, "変換設定の項目名が正しくありません: editFoo"},
        // A settings file that is no regular file is refused, as a log is (before, /dev/zero loaded as zeros).
        ErrorCase{
            {"run", "--format", "/dev/zero", "{dir}"},
            "/dev/zero\nエラーが発生しました。\n変換設定データを読み込めません。\n通常のファイルではありません。"},
        ErrorCase{{"run", "--set", "editKeta=7", "{dir}"}, "editKeta の値は 1 から 6 までの整数で指定してください。"},
        ErrorCase{{"run", "--set", "editSNo=1x", "{dir}"}, "editSNo の値は 0 から 10000 までの整数"},
        ErrorCase{{"run", "--set", "editSubSNo=-1", "{dir}"}, "editSubSNo の値は 0 から 10000 までの整数"},
        ErrorCase{{"run", "--set", "editCup=101", "{dir}"}, "editCup の値は 1 から 100 までの整数"},
        ErrorCase{{"run", "--set", "editCYear=1999", "{dir}"}, "editCYear の値は 2000 から 3000 までの整数"},
        ErrorCase{{"run", "--set", "ckboxSubNo=2", "{dir}"}, "ckboxSubNo の値は 0 か 1 で指定してください。"},
        ErrorCase{{"run", "--set", "rdgpMode=6", "{dir}"}, "rdgpMode の値は項目番号 0 から 5 で指定してください。"},
        ErrorCase{{"run", "--set", "editSNo", "{dir}"}, "項目名=値"},
        ErrorCase{{"run", "--set", "regex=2", "{dir}"}, "regex の値は 0 か 1 で指定してください。"},
        ErrorCase{{"run", "--set", "rdgpMode=3", "--set", "regex=1", "--set", "cbboxOldStr=a(", "{dir}"},
                  "置換前の文字の正規表現が正しくありません。(U_REGEX_MISMATCHED_PAREN、位置 2)"},
        ErrorCase{{"preview", "--set", "rdgpMode=3", "--set", "regex=1", "--set", "cbboxOldStr=a", "--set",
                   "cbboxNewStr=$2", "{dir}"},
                  "置換後の文字の $ の指定が正しくありません。(U_INDEX_OUTOFBOUNDS_ERROR、位置 0)"},
        ErrorCase{{"run", "--natural=1", "{dir}"}, "オプションが正しくありません: --natural=1"},
        ErrorCase{{"undo", "--natural", "{dir}/log"}, "undo では使えないオプションです: --natural"},
        ErrorCase{{"run", "--set", "editCMonth=2", "--set", "editCDay=31", "{dir}"},
                  "作成日時の変更: 2009/2/31 0:0:0 は正しい日付と時刻ではありません。"},
        ErrorCase{{"run", "--set", "editUMonth=4", "--set", "editUDay=31", "{dir}"}, "更新日時の変更: 2009/4/31"},
        ErrorCase{{"run", "{dir}/missing"},
                  "{dir}/missing\n指定されたフォルダがありません。\nファイルまたはフォルダが見つかりません。"},
        ErrorCase{{"run", ""}, "変換元フォルダを指定してください。"},
        ErrorCase{{"run", "--dest", "{dir}/missing", "{dir}"}, "指定されたフォルダがありません。"},
        ErrorCase{{"run", "--dest", "{dir}/a.txt", "{dir}"},
                  "指定されたフォルダがありません。\nフォルダではありません。"},
        ErrorCase{{"run", "{dir}", "a.txt", "nope.txt"}, "変換元フォルダにない名前です: nope.txt"},
        ErrorCase{{"run", "{dir}", "a.txt", "", "a.txt"}, "同じ名前が二度指定されています: a.txt"},
        ErrorCase{{"run", "{dir}/empty"}, "変換対象ファイルが選択されていません。"},
        ErrorCase{
            {"run", "--format", "{dir}/missing.fmt", "{dir}"},
            "{dir}/"
            "missing."
            "fmt\nエラーが発生しました。\n変換設定データを読み込めません。\nファイルまたはフォルダが見つかりません。"},
        ErrorCase{{"run", "--format", "{dir}/short.fmt", "{dir}"}, "変換設定データを読み込めません。"},
        ErrorCase{{"run", "--log", "{dir}/missing/run.log", "{dir}"}, "ログファイルを保存できません。"},
        ErrorCase{{"run", "--log"}, "--log の値を指定してください。"},
        ErrorCase{{"run", "-x", "{dir}"}, "オプションが正しくありません: -x"},
        ErrorCase{{"run"}, "変換元フォルダを指定してください。"},
        ErrorCase{{"list", "--dest", "{dir}", "{dir}"}, "list では使えないオプションです: --dest"},
        ErrorCase{{"list", "{dir}", "a.txt"}, "引数が多すぎます: a.txt"},
        ErrorCase{{"undo", "--set", "editSNo=1", "{dir}/log"}, "undo では使えないオプションです: --set"},
        ErrorCase{{"rename", "{dir}"}, "コマンドが正しくありません: rename"},
        ErrorCase{{}, "コマンドを指定してください。"},
    };

    // Each search starts again at the front, so the loop ends only because the folder's path does
    // not itself contain "{dir}". The 5 is the length of "{dir}"; for a folder /tmp/t, "{dir}/log"
    // becomes "/tmp/t/log".
    auto expand = [&](std::string text) {
        for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) {
            text.replace(at, 5, dir.path());
        }
        return text;
    };
    const auto before = snapshot(dir.path());
    for (const ErrorCase& c : cases) {
        std::vector<std::string> args;
        for (const std::string& arg : c.args) {
            args.push_back(expand(arg));
        }
        // Names the expanded arguments in a failure, as the checks below are the same for every
        // row.
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramResult result = runCli(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The message is expanded too, because some refusals quote the full path they were given.
        EXPECT_NE(result.err.find(expand(c.message)), std::string::npos) << result.err;
        // Compared inside the loop so that a change on disk is reported with the command line that
        // made it.
        EXPECT_EQ(snapshot(dir.path()), before);
    }

    // The same command line without the fault does rename, so the refusals above were real.
    const ProgramResult run = runCli({"run", dir.path(), "a.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only a.txt was named, so it takes the first number, 000, and keeps its extension.
    EXPECT_TRUE(snapshot(dir.path()).contains("000.txt"));
}

} // namespace
} // namespace zenkaru::test
