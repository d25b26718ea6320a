/*
 * Checks the date tokens <撮影日時>, <更新日時> and <作成日時> through the whole name builder. build runs
 * MakeNewNameList over two fixed rows with their dates, and names keeps only the resulting texts.
 * The first row has a shooting date of its own and the second falls back to its modification date,
 * so a case shows both paths and the takenFallback mark. The remaining tests cover which settings
 * need dates at all and the row order by shooting date.
 */
#include "engine/NameTokens.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Rows.h"

#include "engine/DatePattern.h"
#include "engine/NewNameBuilder.h"

namespace zenkaru {
namespace {

// The four dates have different years, so a text tells which of them it came from. The results are
// dereferenced unchecked, so the parts must form real dates.
const DateTime kTaken = *EncodeDateTime(2009, 5, 1, 10, 20, 30);
const DateTime kModified = *EncodeDateTime(2019, 4, 30, 23, 59, 58);
const DateTime kCreated = *EncodeDateTime(1989, 1, 7, 1, 2, 3);
// Passed as both fixed times; no expected text contains the year 2000.
const DateTime kFixed = *EncodeDateTime(2000, 1, 1);

// A photo whose shooting date was read, and a text file whose modification time stands in.
const std::vector<FileEntry> kTargets = {
    test::fileRow("IMG_0001.JPG", 1024, "1989/01/07 01:02:03", "2019/04/30 23:59:58"),
    test::fileRow("notes.txt", 1024, "1989/01/07 01:02:03", "2019/04/30 23:59:58"),
};
// One entry per target, in the same order: shooting, modification and creation date, then whether
// the shooting date was really read. The second row carries kModified in the first place already,
// so the builder does not have to choose the fallback date.
const std::vector<RowDates> kDates = {{kTaken, kModified, kCreated, true}, {kModified, kModified, kCreated, false}};

// rows is a pointer so that a test can pass null and build without any row dates.
std::vector<NewNameEntry> build(const ConversionSettings& settings, const std::string& pattern = "yyyymmdd",
                                int yearForm = 0, const ExtraSettings& extra = {},
                                const std::vector<RowDates>* rows = &kDates)
{
    std::vector<NewNameEntry> list;
    // An error fails the test here, but the list is still returned to the caller.
    EXPECT_FALSE(MakeNewNameList(kTargets, settings, extra, kFixed, kFixed, NameDates{rows, pattern, yearForm}, list));
    return list;
}

std::vector<std::string> names(const std::vector<NewNameEntry>& list)
{
    std::vector<std::string> result;
    for (const NewNameEntry& entry : list) {
        result.push_back(entry.Name);
    }
    return result;
}

TEST(DateTokens, ExpandInEachTextBox)
{
    struct Case
    {
        const char* what;
        int mode;
        const char* front;
        const char* back;
        const char* replacement;
        std::vector<std::string> expected;
    };
    // A token counts only when spelled exactly: a missing ">" or a blank before it leaves the text
    // as it is. In mode 2 the names end in "." because no new extension is set.
    const std::array cases = {
        Case{"front, mode 0", 0, "<撮影日時>_", "", "", {"20090501_000.JPG", "20190430_001.txt"}},
        Case{"back, mode 0", 0, "", "_<更新日時>", "", {"000_20190430.JPG", "001_20190430.txt"}},
        Case{"both, mode 2", 2, "<作成日時>-", "-<撮影日時>", "", {"19890107-000-20090501.", "19890107-001-20190430."}},
        Case{"added texts, mode 4",
             4,
             "<撮影日時> ",
             " <更新日時><作成日時>",
             "",
             {"20090501 IMG_0001 2019043019890107.JPG", "20190430 notes 2019043019890107.txt"}},
        Case{"replacement, mode 3", 3, "", "", "<撮影日時>", {"20090501_0001.JPG", "notes.txt"}},
        Case{"other brackets stay",
             0,
             "<日付><撮影日時",
             "<更新日時 >",
             "",
             {"<日付><撮影日時000<更新日時 >.JPG", "<日付><撮影日時001<更新日時 >.txt"}},
        Case{"tokens of another mode's box", 3, "<撮影日時>", "", "x", {"x_0001.JPG", "notes.txt"}},
    };
    for (const Case& c : cases) {
        ConversionSettings settings;
        settings.rdgpMode = c.mode;
        settings.cbboxFName = c.front;
        settings.cbboxBName = c.back;
        // "IMG" occurs in the first row's name only, so in mode 3 the second row keeps "notes.txt"
        // and no replacement text reaches it.
        settings.cbboxOldStr = c.mode == 3 ? "IMG" : "";
        settings.cbboxNewStr = c.replacement;
        EXPECT_EQ(names(build(settings)), c.expected) << c.what;
    }
}

TEST(DateTokens, EachYearFormOfTheUserPattern)
{
    struct Case
    {
        int yearForm;
        const char* expected;
    };
    const std::array cases = {
        Case{0, "20090501_102030"}, Case{1, "090501_102030"},   Case{2, "210501_102030"},
        Case{3, "H210501_102030"},  Case{4, "平210501_102030"}, Case{5, "平成210501_102030"},
    };
    for (const Case& c : cases) {
        DateFormatOptions options;
        options.rdgpYearFmt = c.yearForm;
        options.EditMark = "_";
        options.ckboxHour = options.ckboxMin = options.ckboxSec = true;
        ConversionSettings settings;
        settings.rdgpMode = 4;
        settings.cbboxFName = "<撮影日時>";
        // The year form is needed twice, in the options that build the pattern and again beside
        // it, because forms 3 and 4 share one pattern and differ only in H and 平.
        EXPECT_EQ(build(settings, BuildUserDateFormat(options), c.yearForm)[0].Name,
                  std::string(c.expected) + "IMG_0001.JPG")
            << c.yearForm;
    }
}

TEST(DateTokens, FallbackIsMarkedOnlyWhereTheShootingDateIsUsed)
{
    ConversionSettings settings;
    settings.cbboxFName = "<撮影日時>_";
    std::vector<NewNameEntry> list = build(settings);
    EXPECT_FALSE(list[0].takenFallback);
    EXPECT_TRUE(list[1].takenFallback);
    EXPECT_EQ(list[1].Name, "20190430_001.txt");

    // The second row's date is 2019/04/30 with either token, but only the shooting-date token
    // makes it a fallback.
    settings.cbboxFName = "<更新日時>_";
    list = build(settings);
    EXPECT_FALSE(list[1].takenFallback);

    // Without the rows' dates nothing is expanded and nothing marked.
    settings.cbboxFName = "<撮影日時>_";
    list = build(settings, "yyyymmdd", 0, {}, nullptr);
    EXPECT_EQ(list[0].Name, "<撮影日時>_000.JPG");
    EXPECT_FALSE(list[1].takenFallback);
}

TEST(DateTokens, TimesFromTheShootingDate)
{
    ConversionSettings settings;
    // Only the modification time is switched on, yet with takenTimes both times become the
    // shooting date: Created reads 2009 and not the row's own 1989.
    settings.ckboxUTime = true;
    ExtraSettings extra;
    extra.takenTimes = true;
    const std::vector<NewNameEntry> list = build(settings, "yyyymmdd", 0, extra);
    EXPECT_EQ(FormatRowTime(list[0].Created), "2009/05/01 10:20:30");
    EXPECT_EQ(FormatRowTime(list[0].Modified), "2009/05/01 10:20:30");
    EXPECT_EQ(FormatRowTime(list[1].Modified), "2019/04/30 23:59:58");
    EXPECT_FALSE(list[0].takenFallback);
    // No name holds a token here; using the fallback date as a file time is enough to set the
    // mark.
    EXPECT_TRUE(list[1].takenFallback);
}

TEST(DateTokens, WhichSettingsUseThem)
{
    ConversionSettings settings;
    EXPECT_FALSE(NamesUseDates(settings));
    settings.cbboxBName = "<作成日時>";
    EXPECT_TRUE(NamesUseDates(settings));
    EXPECT_TRUE(NamesUseToken(settings, DateToken::Created));
    EXPECT_FALSE(NamesUseToken(settings, DateToken::Taken));
    // Mode 1 does not use the back text, so the token left in it no longer counts.
    settings.rdgpMode = 1;
    EXPECT_FALSE(NamesUseDates(settings));
}

TEST(ShootingDateOrder, ByDateThenByName)
{
    const DateTime early = *EncodeDateTime(2024, 5, 3, 9, 0, 0);
    const DateTime late = *EncodeDateTime(2024, 5, 3, 10, 0, 0);
    const auto row = [](const char* name) { return test::fileRow(name); };
    const std::vector<FileEntry> rows = {row("IMG_10.jpg"), {}, row("IMG_9.jpg"), row("DSC_0001.jpg"), row("a.jpg")};
    const std::vector<RowDates> dates = {
        {late, 0, 0, true}, {}, {late, 0, 0, true}, {late, 0, 0, true}, {early, 0, 0, true}};
    // Row 4 is an hour earlier and comes first although "a.jpg" sorts after "DSC_0001.jpg". Rows
    // 3, 0 and 2 share a date and go by name; with the last argument true, 9 counts as less than
    // 10 and rows 0 and 2 change places. The empty row 1 is last both times.
    EXPECT_EQ(ShootingDateOrder(rows, dates, false), (std::vector<int>{4, 3, 0, 2, 1}));
    EXPECT_EQ(ShootingDateOrder(rows, dates, true), (std::vector<int>{4, 3, 2, 0, 1}));
}

} // namespace
} // namespace zenkaru
