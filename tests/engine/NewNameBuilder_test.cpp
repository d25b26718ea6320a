/*
 * Pins the names and times MakeNewNameList builds, one entry per target row, from
 * ConversionSettings. The table tests start from default settings, change them through an Apply
 * function and compare the names that namesOf or checkNames obtain. Other tests use the overloads
 * that fill a caller's list, report a PatternError, keep times or stems from one rebuild to the
 * next, or write into CompactNewNames. Those results are held against a fresh build, against
 * written-out names or against the list of entries, so anything left over from an earlier list
 * shows up.
 */
#include "engine/NewNameBuilder.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Rows.h"

namespace zenkaru {
namespace {

using Names = std::vector<std::string>;
using Apply = void (*)(ConversionSettings&);

// No target row carries either of these two times, so an applied time can be told from a row's
// own.
const DateTime kCreation = *EncodeDateTime(2010, 2, 3, 4, 5, 6);
const DateTime kModification = *EncodeDateTime(2011, 12, 31, 23, 59, 58);

// The rows differ in nothing but the name. An empty text is still passed on with both times,
// unlike the {} placeholder in kWorkedTargets.
std::vector<FileEntry> targetsNamed(std::initializer_list<std::string> names)
{
    std::vector<FileEntry> targets;
    for (const auto& name : names) {
        targets.push_back(test::fileRow(name, 0, "2001/01/01 01:01:01", "2002/02/02 02:02:02"));
    }
    return targets;
}

Names namesOf(const std::vector<FileEntry>& targets, const ConversionSettings& settings)
{
    Names names;
    for (const auto& entry : MakeNewNameList(targets, settings, kCreation, kModification)) {
        names.push_back(entry.Name);
    }
    return names;
}

// Each call starts from fresh defaults, so a case states only what it changes and nothing carries
// over from the case before. With nothing changed, the name is a three-digit number from 0 plus
// the old extension.
Names namesOf(const std::vector<FileEntry>& targets, Apply apply)
{
    ConversionSettings settings;
    apply(settings);
    return namesOf(targets, settings);
}

const std::vector<FileEntry> kNoTargets;

// A file, a placeholder, a file and a folder.
const std::vector<FileEntry> kWorkedTargets = {
    test::fileRow("IMG_0012.JPG", 2048, "2009/05/01 10:00:00", "2009/05/01 10:00:01"),
    {},
    test::fileRow("notes.TXT", 1024, "2008/01/01 00:00:00", "2008/01/02 00:00:00"),
    test::folderRow("Holiday.2009", "2009/08/01 12:00:00", "2009/08/02 12:00:00"),
};

struct ListCase
{
    const char* what;
    Apply apply;
    Names names;
};

TEST(MakeNewNameList, WorkedExample)
{
    // In mode 0 a name is front text, number, back text and old extension. The number counts rows,
    // placeholders too: the nameless second row takes 002, so notes.TXT gets 003. A folder is
    // split at its last dot like a file, so "Holiday.2009" keeps ".2009" as its extension.
    const ListCase cases[] = {
        {"mode 0, lower-case extension",
         [](ConversionSettings& s) {
             s.cbboxFName = "trip_";
             s.editSNo = "1";
             s.rdgpExt = 2;
         },
         {"trip_001.jpg", "trip_002", "trip_003.txt", "trip_004.2009"}},
        {"mode 0, old name before the back text",
         [](ConversionSettings& s) {
             s.cbboxFName = "trip_";
             s.cbboxBName = "_x";
             s.editSNo = "1";
             // Slot 5 puts the old stem in front of the back text. The placeholder has no stem, so
             // its name is just "trip_002_x".
             s.rdgpOldName = 5;
         },
         {"trip_001IMG_0012_x.JPG", "trip_002_x", "trip_003notes_x.TXT", "trip_004Holiday_x.2009"}},
        {"mode 0, old name first",
         [](ConversionSettings& s) {
             s.cbboxFName = "trip_";
             s.editSNo = "1";
             s.rdgpOldName = 1;
         },
         {"IMG_0012trip_001.JPG", "trip_002", "notestrip_003.TXT", "Holidaytrip_004.2009"}},
        {"mode 0, sub-numbers",
         [](ConversionSettings& s) {
             s.cbboxFName = "trip_";
             s.editSNo = "1";
             s.editKeta = "2";
             s.ckboxSubNo = true;
             s.cbboxSubMark = "-";
             s.editSubSNo = "1";
             s.editSubKeta = "1";
             // Two rows share a number: rows 0 and 1 take 01, rows 2 and 3 take 02, and the
             // sub-number starts again at 1 each time.
             s.editSubNum = "2";
         },
         {"trip_01-1.JPG", "trip_01-2", "trip_02-1.TXT", "trip_02-2.2009"}},
        {"mode 0, letters",
         [](ConversionSettings& s) {
             s.cbboxFName = "P";
             s.editSNo = "0";
             s.editKeta = "2";
             // The number is written in letters with A as 0, so two places give AA for 0 and AD
             // for 3.
             s.rdgpABCRenban = 1;
         },
         {"PAA.JPG", "PAB", "PAC.TXT", "PAD.2009"}},
        {"mode 1",
         [](ConversionSettings& s) {
             s.rdgpMode = 1;
             s.cbboxNewExt = "jpeg";
             // Item 3 raises the first letter and lowers the rest, IMG_0012 to Img_0012. The new
             // extension is added even to an empty stem, which gives ".jpeg".
             s.rdgpName = 3;
         },
         {"Img_0012.jpeg", ".jpeg", "Notes.jpeg", "Holiday.jpeg"}},
        {"mode 2, old name before the extension",
         [](ConversionSettings& s) {
             s.rdgpMode = 2;
             s.cbboxFName = "doc";
             s.editSNo = "1";
             s.cbboxNewExt = "dat";
             // Slot 6 puts the old stem behind everything else, directly before the dot of the new
             // extension.
             s.rdgpOldName = 6;
         },
         {"doc001IMG_0012.dat", "doc002.dat", "doc003notes.dat", "doc004Holiday.dat"}},
        {"mode 3",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             s.cbboxOldStr = "IMG";
             s.cbboxNewStr = "photo";
             // The extension is converted whether or not the search text was found: "notes" is
             // unchanged while TXT becomes Txt.
             s.rdgpExt = 3;
         },
         {"photo_0012.Jpg", "", "notes.Txt", "Holiday.2009"}},
        {"mode 4",
         [](ConversionSettings& s) {
             s.rdgpMode = 4;
             s.cbboxFName = "[";
             // Both texts are added to an empty stem too, so the placeholder becomes "[]".
             s.cbboxBName = "]";
         },
         {"[IMG_0012].JPG", "[]", "[notes].TXT", "[Holiday].2009"}},
        {"mode 5",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 2;
             s.rdgpExt = 1;
         },
         {"img_0012.JPG", "", "notes.TXT", "holiday.2009"}},
    };
    // Settings without tokens give the same list, byte for byte, when the rows' dates are given too.
    const std::vector<RowDates> rowDates(kWorkedTargets.size(), RowDates{kCreation, kModification, kCreation, false});
    const NameDates dates{&rowDates, "yyyymmdd", 0};
    for (const auto& c : cases) {
        EXPECT_EQ(namesOf(kWorkedTargets, c.apply), c.names) << c.what;
        ConversionSettings settings;
        c.apply(settings);
        std::vector<NewNameEntry> withDates;
        EXPECT_FALSE(
            MakeNewNameList(kWorkedTargets, settings, ExtraSettings{}, kCreation, kModification, dates, withDates));
        EXPECT_EQ(withDates, MakeNewNameList(kWorkedTargets, settings, kCreation, kModification)) << c.what;
    }
}

TEST(MakeNewNameList, SubNumberArithmetic)
{
    const auto seven = targetsNamed({"a", "b", "c", "d", "e", "f", "g"});
    // Row i gets the number start + i / 3 and the sub-number start + i % 3, with integer division.
    // Row 6 is therefore 1 + 2 = 03 and 1 + 0 = 1.
    EXPECT_EQ(namesOf(seven,
                      [](ConversionSettings& s) {
                          s.editSNo = "1";
                          s.editKeta = "2";
                          s.ckboxSubNo = true;
                          s.editSubSNo = "1";
                          s.editSubKeta = "1";
                          s.editSubNum = "3";
                      }),
              (Names{"01-1", "01-2", "01-3", "02-1", "02-2", "02-3", "03-1"}));

    const auto five = targetsNamed({"a", "b", "c", "d", "e"});
    // The step of 10 is taken once per full group and not per row: 010, 010, 020, 020, 030. The
    // sub-number counts on by one and is padded to its own two digits.
    EXPECT_EQ(namesOf(five,
                      [](ConversionSettings& s) {
                          s.editSNo = "10";
                          s.editKeta = "3";
                          s.editCup = "10";
                          s.ckboxSubNo = true;
                          s.editSubSNo = "0";
                          s.editSubKeta = "2";
                          s.editSubNum = "2";
                      }),
              (Names{"010-00", "010-01", "020-00", "020-01", "030-00"}));

    // Number and sub-number choose their letters separately, item 2 lower case and item 1 upper
    // case. Row 4 has the number 4 / 2 = 2, in three places "aac", and the sub-number 0, which is
    // "A".
    EXPECT_EQ(namesOf(five,
                      [](ConversionSettings& s) {
                          s.rdgpMode = 2;
                          s.cbboxNewExt = "x";
                          s.ckboxSubNo = true;
                          s.cbboxSubMark = "_";
                          s.editSubKeta = "1";
                          s.editSubNum = "2";
                          s.rdgpABCRenban = 2;
                          s.rdgpABCEdaban = 1;
                      }),
              (Names{"aaa_A.x", "aaa_B.x", "aab_A.x", "aab_B.x", "aac_A.x"}));
}

TEST(MakeNewNameList, OneEntryPerRowWithTimesAppliedOnlyWhenSwitchedOn)
{
    EXPECT_TRUE(MakeNewNameList({}, ConversionSettings{}, kCreation, kModification).empty());

    ConversionSettings settings;
    // With only this switch on, each row gets the fixed creation time, the folder and the
    // placeholder included, while the modification time comes from the row.
    settings.ckboxCTime = true;
    const auto list = MakeNewNameList(kWorkedTargets, settings, kCreation, kModification);
    ASSERT_EQ(list.size(), kWorkedTargets.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(FormatRowTime(list[i].Created), "2010/02/03 04:05:06") << i;
        EXPECT_EQ(FormatRowTime(list[i].Modified), FormatRowTime(kWorkedTargets[i].Modified)) << i;
    }
    EXPECT_EQ(FormatRowTime(list[1].Modified), ""); // the placeholder has no times of its own

    settings.ckboxCTime = false;
    // The other way round, the placeholder, which has no times of its own, takes the fixed
    // modification time.
    settings.ckboxUTime = true;
    const auto swapped = MakeNewNameList(kWorkedTargets, settings, kCreation, kModification);
    EXPECT_EQ(FormatRowTime(swapped[0].Created), "2009/05/01 10:00:00");
    EXPECT_EQ(FormatRowTime(swapped[1].Modified), "2011/12/31 23:59:58");
}

TEST(MakeNewNameList, RebuildIntoThePreviousListLeavesNothingOfIt)
{
    // Longer names, times switched on and more rows first, then a rebuild that needs none of them.
    ConversionSettings before;
    before.cbboxFName = "a long front text that outgrows every name_";
    before.ckboxCTime = true;
    before.ckboxUTime = true;
    std::vector<FileEntry> moreRows = kWorkedTargets;
    moreRows.push_back(test::fileRow("extra.txt", 1024, "2003/03/03 03:03:03", "2004/04/04 04:04:04"));
    std::vector<NewNameEntry> list = MakeNewNameList(moreRows, before, kCreation, kModification);

    ConversionSettings after;
    after.rdgpMode = 5;
    MakeNewNameList(kWorkedTargets, after, kCreation, kModification, list);
    // The list shrinks from five entries to four and its times go back from the fixed ones to the
    // rows' own, so it must equal a list built from nothing.
    EXPECT_EQ(list, MakeNewNameList(kWorkedTargets, after, kCreation, kModification));

    // Without targets the four old entries must go as well.
    MakeNewNameList({}, after, kCreation, kModification, list);
    EXPECT_TRUE(list.empty());
}

TEST(MakeNewNameList, KeptTimesAreLeftAndOnlyNewRowsGetTheirs)
{
    // A list whose times are marked as known: a rebuild writes the names and leaves the times,
    // except in rows it adds; unmarked, every time is written again.
    std::vector<NewNameEntry> list = MakeNewNameList(kWorkedTargets, ConversionSettings{}, kCreation, kModification);
    const RowTime kept = RowTimeFromText("1999/09/09 09:09:09");
    for (NewNameEntry& entry : list) {
        entry.Created = kept;
    }
    // One entry is now missing, so the rebuild has to add the fourth row and cannot take its times
    // from the list.
    list.pop_back();
    ConversionSettings settings;
    settings.cbboxFName = "x";
    // The final true says that the times in the list are known.
    ASSERT_FALSE(
        MakeNewNameList(kWorkedTargets, settings, ExtraSettings{}, kCreation, kModification, list, true).has_value());
    const std::vector<NewNameEntry> fresh = MakeNewNameList(kWorkedTargets, settings, kCreation, kModification);
    ASSERT_EQ(list.size(), fresh.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].Name, fresh[i].Name) << i;
        // Rows 0 to 2 must still show the planted 1999 time, which a fresh build would not give;
        // row 3 must have the time of its target.
        EXPECT_TRUE(list[i].Created == (i + 1 < list.size() ? kept : fresh[i].Created)) << i;
    }
    ASSERT_FALSE(
        MakeNewNameList(kWorkedTargets, settings, ExtraSettings{}, kCreation, kModification, list).has_value());
    EXPECT_EQ(list, fresh);
}

struct NameCase
{
    const char* name;
    Apply apply;
    const char* expected;
};

// Each case builds a list of one row, so a number in the expected name is the start value. The
// assertion on the size leaves only this function when it fails: the rest of the table is skipped,
// but the calling test goes on.
void checkNames(const NameCase* begin, const NameCase* end)
{
    for (const NameCase* c = begin; c != end; ++c) {
        const auto names = namesOf(targetsNamed({c->name}), c->apply);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], c->expected) << "name " << c->name << ", case " << (c - begin);
    }
}

TEST(MakeNewNameList, StemAndExtensionSplitAtTheLastDot)
{
    // The last dot belongs to the extension, so "archive.tar.gz" is "archive.tar" and ".gz". A
    // name whose only dot is at the front has an empty stem: changing the case of the stem leaves
    // ".htaccess" alone, and a number goes before the dot. A name without a dot gets none in mode
    // 0, while mode 1 adds one with the new extension.
    const NameCase cases[] = {
        {"README", [](ConversionSettings& s) { s.cbboxFName = "f"; }, "f000"},
        {"README",
         [](ConversionSettings& s) {
             s.rdgpMode = 1;
             s.cbboxNewExt = "txt";
         },
         "README.txt"},
        {"archive.tar.gz",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 1;
         },
         "ARCHIVE.TAR.gz"},
        {".htaccess",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 1;
         },
         ".htaccess"},
        {".htaccess",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpExt = 3;
         },
         ".Htaccess"},
        {".htaccess", [](ConversionSettings& s) { s.rdgpOldName = 1; }, "000.htaccess"},
        {"name.",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 3;
             s.rdgpExt = 3;
         },
         "Name."},
        {"name.", [](ConversionSettings& s) { s.rdgpOldName = 2; }, "name000."},
        {"photo.JPG",
         [](ConversionSettings& s) {
             s.rdgpMode = 1;
             // A dot in the new extension is not merged with the one the builder adds: "photo",
             // "." and ".jpg" give "photo..jpg".
             s.cbboxNewExt = ".jpg";
         },
         "photo..jpg"},
        {"photo.JPG",
         [](ConversionSettings& s) {
             s.rdgpMode = 2;
             s.cbboxNewExt = ".jpg";
         },
         "000..jpg"},
        {"photo.JPG", [](ConversionSettings& s) { s.rdgpMode = 1; }, "photo."},
        {"photo.JPG", [](ConversionSettings& s) { s.rdgpMode = 2; }, "000."},
        {"photo.JPG",
         [](ConversionSettings& s) {
             s.rdgpMode = 2;
             s.cbboxNewExt = "Png";
             // The case item has no effect on an extension given in the settings, so "Png" does
             // not become "PNG".
             s.rdgpExt = 1;
         },
         "000.Png"},
    };
    checkNames(std::begin(cases), std::end(cases));
}

TEST(MakeNewNameList, OldNameSlotsFollowTheirPieces)
{
    // The slot names the piece the old stem follows: 3 the number, 4 the sub-number's mark, 5 the
    // sub-number and 6 the back text. While sub-numbers are off, 3, 4 and 5 fall on the same place
    // and all give "000old". With them on, the pieces are F, 000, -, 00 and B, and the three slots
    // give different names.
    const NameCase cases[] = {
        {"old.e", [](ConversionSettings& s) { s.rdgpOldName = 3; }, "000old.e"},
        {"old.e", [](ConversionSettings& s) { s.rdgpOldName = 4; }, "000old.e"},
        {"old.e", [](ConversionSettings& s) { s.rdgpOldName = 5; }, "000old.e"},
        {"old.e",
         [](ConversionSettings& s) {
             s.cbboxFName = "F";
             s.cbboxBName = "B";
             s.ckboxSubNo = true;
             s.rdgpOldName = 3;
         },
         "F000old-00B.e"},
        {"old.e",
         [](ConversionSettings& s) {
             s.cbboxFName = "F";
             s.cbboxBName = "B";
             s.ckboxSubNo = true;
             s.rdgpOldName = 4;
         },
         "F000-old00B.e"},
        {"old.e",
         [](ConversionSettings& s) {
             s.cbboxFName = "F";
             s.cbboxBName = "B";
             s.ckboxSubNo = true;
             s.rdgpOldName = 5;
         },
         "F000-00oldB.e"},
        {"old.e",
         [](ConversionSettings& s) {
             s.cbboxFName = "F";
             s.cbboxBName = "B";
             s.rdgpOldName = 6;
         },
         "F000Bold.e"},
        // Only modes 0 and 2 take numbers, sub-numbers and slots.
        {"old.e",
         [](ConversionSettings& s) {
             s.rdgpMode = 4;
             s.cbboxFName = "F";
             s.cbboxBName = "B";
             s.ckboxSubNo = true;
             // The slot and the sub-number switch stay set but have no effect, and the stem stands
             // between the front and back text.
             s.rdgpOldName = 1;
         },
         "FoldB.e"},
        {"old.e",
         [](ConversionSettings& s) {
             s.rdgpMode = 1;
             s.cbboxNewExt = "n";
             s.ckboxSubNo = true;
             s.rdgpOldName = 1;
         },
         "old.n"},
    };
    checkNames(std::begin(cases), std::end(cases));
}

TEST(MakeNewNameList, CaseGroupsActOnlyInTheirModes)
{
    // Both names are chosen so that each case item changes at least one of them. Item 3 alone
    // would leave "Ext" as it is, but it turns "JPG" into "Jpg".
    const auto targets = targetsNamed({"Mixed Name.Ext", "写真Ａｂ.JPG"});
    for (int mode = 0; mode <= 5; ++mode) {
        ConversionSettings settings;
        settings.rdgpMode = mode;
        settings.cbboxFName = "F";
        settings.cbboxNewExt = "new";
        settings.cbboxOldStr = "Name";
        settings.cbboxNewStr = "Stem";
        // The list with both case groups at their defaults, to compare each item with.
        const Names plain = namesOf(targets, settings);
        for (int item = 1; item <= 3; ++item) {
            ConversionSettings withName = settings;
            withName.rdgpName = item;
            ConversionSettings withExt = settings;
            withExt.rdgpExt = item;
            const bool nameActs = mode == 1 || mode == 5;
            const bool extActs = mode == 0 || mode == 3 || mode == 4 || mode == 5;
            // Whole lists are compared, so one changed name is enough where the group acts, and
            // where it does not act no name may change.
            EXPECT_EQ(namesOf(targets, withName) != plain, nameActs) << "mode " << mode << " rdgpName " << item;
            EXPECT_EQ(namesOf(targets, withExt) != plain, extActs) << "mode " << mode << " rdgpExt " << item;
        }
    }
}

TEST(MakeNewNameList, LetterCase)
{
    // Upper and lower case cover accented, Greek, Cyrillic and full-width letters. Item 3 raises
    // only a first letter within ASCII and lowers everything else: "1ABC" becomes "1abc", and
    // "ÉCOLE" becomes "école" and not "École". The dot is not taken for the extension's first
    // letter, so ".JPEG" becomes ".Jpeg".
    const NameCase cases[] = {
        {"ABC def.JPEG",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 3;
             s.rdgpExt = 3;
         },
         "Abc def.Jpeg"},
        {"1ABC.jpg",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 3;
         },
         "1abc.jpg"},
        {"写真ABC.JPG",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 3;
             s.rdgpExt = 3;
         },
         "写真abc.Jpg"},
        {"ÉCOLE.ÉTÉ",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 3;
             s.rdgpExt = 3;
         },
         "école.été"},
        {"写真abc.jpg",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 1;
             s.rdgpExt = 1;
         },
         "写真ABC.JPG"},
        {"ｆｏｏ.ＪＰＧ",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 1;
             s.rdgpExt = 2;
         },
         "ＦＯＯ.ｊｐｇ"},
        {"Ψυχή.Файл",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 1;
             s.rdgpExt = 1;
         },
         "ΨΥΧΉ.ФАЙЛ"},
        {"ΨΥΧΉ.ФАЙЛ",
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 3;
             s.rdgpExt = 2;
         },
         "ψυχή.файл"},
        {"ｶﾀｶﾅ・ひらがな.ｔｘｔ",
         [](ConversionSettings& s) {
             s.rdgpMode = 1;
             s.rdgpName = 1;
             // Kana have no case and stay as they are, and the new extension is written as given.
             s.cbboxNewExt = "Txt";
         },
         "ｶﾀｶﾅ・ひらがな.Txt"},
        {"", // placeholder
         [](ConversionSettings& s) {
             s.rdgpMode = 5;
             s.rdgpName = 3;
             s.rdgpExt = 3;
         },
         ""},
        {"x.",
         [](ConversionSettings& s) {
             s.rdgpMode = 4;
             // The extension is a lone dot, so there is no letter after it to raise.
             s.rdgpExt = 3;
         },
         "x."},
    };
    checkNames(std::begin(cases), std::end(cases));
}

TEST(MakeNewNameList, ReplacementOfTheFirstWholeCharacterMatch)
{
    const NameCase cases[] = {
        {"a_a_a.txt",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             s.cbboxOldStr = "_";
             // Only the first of the two underscores is replaced.
             s.cbboxNewStr = "-";
         },
         "a-a_a.txt"},
        {"img_IMG.jpg",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             s.cbboxOldStr = "IMG";
             // The search is exact in case: "img" at the start is passed over and the later "IMG"
             // is the first match.
             s.cbboxNewStr = "p";
         },
         "img_p.jpg"},
        {"img.IMG",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             s.cbboxOldStr = "IMG";
             // The text occurs in the extension alone, which is not searched, so the name stays.
             s.cbboxNewStr = "p";
         },
         "img.IMG"},
        {"IMG_1.jpg",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             // The search text is empty here, and that means no replacement rather than a match at
             // the start.
             s.cbboxNewStr = "p";
         },
         "IMG_1.jpg"},
        {"IMG_1.jpg",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             // An empty replacement deletes the match.
             s.cbboxOldStr = "IMG_";
         },
         "1.jpg"},
        {"IMG_1.jpg",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             s.cbboxOldStr = "IMG";
             s.cbboxNewStr = "写";
             // Mode 3 ignores this item, otherwise the name would not be checked for the plain
             // replacement alone.
             s.rdgpName = 1;
         },
         "写_1.jpg"},
        {"写真の写真.jpg",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             s.cbboxOldStr = "写真";
             s.cbboxNewStr = "photo";
         },
         "photoの写真.jpg"},
        // The tail of あ (E3 81 82) is not a character of its own; the later stray bytes are.
        {"あ\x81\x82",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             // A search by bytes would hit at offset 1, inside あ. The match that counts starts at
             // offset 3, after the whole character.
             s.cbboxOldStr = "\x81\x82";
             s.cbboxNewStr = "-";
         },
         "あ-"},
        // A match may not end inside a character either.
        {"あい",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             // Both characters begin with these two bytes (い is E3 81 84), so a match would leave
             // a lone third byte behind.
             s.cbboxOldStr = "\xe3\x81";
             s.cbboxNewStr = "-";
         },
         "あい"},
        {"\xff\x41\xfe.x",
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             // The bytes around the letter are not UTF-8. They are copied unchanged and do not
             // keep the letter between them from being found.
             s.cbboxOldStr = "A";
             s.cbboxNewStr = "b";
         },
         "\xff\x62\xfe.x"},
    };
    checkNames(std::begin(cases), std::end(cases));
}

struct PatternCase
{
    const char* pattern;
    const char* replacement;
    Names names; // of kPatternTargets
};

const std::vector<FileEntry> kPatternTargets = targetsNamed({"IMG_0012.JPG", "", "2009-08-01 京都.jpeg", "a.b.c"});

// The extension item is set to lower case for all cases, so .JPG comes out as .jpg whether the
// pattern matched or not. error is assigned on success too, which clears an earlier one.
Names patternNames(const PatternCase& c, std::optional<PatternError>& error)
{
    ConversionSettings settings;
    settings.rdgpMode = 3;
    settings.rdgpExt = 2;
    settings.cbboxOldStr = c.pattern;
    settings.cbboxNewStr = c.replacement;
    ExtraSettings extra;
    extra.regex = true;
    std::vector<NewNameEntry> list(7); // a previous list of another length
    error = MakeNewNameList(kPatternTargets, settings, extra, kCreation, kModification, list);
    Names names;
    for (const NewNameEntry& entry : list) {
        names.push_back(entry.Name);
    }
    return names;
}

TEST(MakeNewNameList, PatternReplacesTheFirstMatchOfTheStem)
{
    // In the first pattern 0* takes the two zeros, leaving 12 for the group: "IMG_0012" gives
    // "photo12". In the second the groups are put in a new order, from "2009-08-01 京都" to
    // "京都_20090801". The pattern "^" matches an empty stem as well and gives "x", whereas an empty
    // pattern replaces nothing.
    const PatternCase cases[] = {
        {"IMG_0*(\\d+)", "photo$1", {"photo12.jpg", "", "2009-08-01 京都.jpeg", "a.b.c"}},
        {"(\\d{4})-(\\d\\d)-(\\d\\d) (.+)", "$4_$1$2$3", {"IMG_0012.jpg", "", "京都_20090801.jpeg", "a.b.c"}},
        {"\\.", "_", {"IMG_0012.jpg", "", "2009-08-01 京都.jpeg", "a_b.c"}}, // never the extension
        {"\\d", "#", {"IMG_#012.jpg", "", "#009-08-01 京都.jpeg", "a.b.c"}}, // first match only
        {"^", "x", {"xIMG_0012.jpg", "x", "x2009-08-01 京都.jpeg", "xa.b.c"}},
        {"", "x", {"IMG_0012.jpg", "", "2009-08-01 京都.jpeg", "a.b.c"}}, // an empty pattern, as an empty text
    };
    for (const PatternCase& c : cases) {
        std::optional<PatternError> error;
        EXPECT_EQ(patternNames(c, error), c.names) << c.pattern;
        // The text after << is evaluated only when the check fails, which is when error holds a
        // value, so error-> is not reached on an empty one.
        EXPECT_FALSE(error) << c.pattern << ": " << error->name;
    }
}

TEST(MakeNewNameList, PatternThatIsNotValidBuildsNoNames)
{
    using W = PatternError::Where;
    // Position 5 is the end of "IMG_(", where the group is still open. The second pattern is valid
    // by itself, but it has one group and the replacement asks for a second.
    const std::pair<PatternCase, PatternError> cases[] = {
        {{"IMG_(", "x", {}}, {W::Pattern, "U_REGEX_MISMATCHED_PAREN", 5}},
        {{"IMG_(\\d+)", "$2", {}}, {W::Replacement, "U_INDEX_OUTOFBOUNDS_ERROR", 0}},
    };
    for (const auto& [c, expected] : cases) {
        std::optional<PatternError> error;
        EXPECT_EQ(patternNames(c, error), Names{}) << c.pattern;
        EXPECT_EQ(error, expected) << c.pattern;
    }
    // A match that runs out of time on one row leaves no names for the others either.
    ConversionSettings settings;
    settings.rdgpMode = 3;
    // The nested repeats can share out a run of a's in exponentially many ways. With sixty of them
    // and a "b" that keeps $ from matching, the search tries these ways until the time limit ends
    // it.
    settings.cbboxOldStr = "(a+)+$";
    ExtraSettings extra;
    extra.regex = true;
    std::vector<NewNameEntry> list;
    // The slow row stands between two quick ones, so names for its neighbours would be noticed.
    const auto targets = targetsNamed({"abc", std::string(60, 'a') + "b", "aaa"});
    const std::optional<PatternError> error = MakeNewNameList(targets, settings, extra, kCreation, kModification, list);
    EXPECT_EQ(error, (PatternError{W::Match, "U_REGEX_TIME_OUT", -1}));
    EXPECT_TRUE(list.empty());
}

// A long list is matched in two halves at once: every row comes out as in one piece, and a row
// that fails in either half leaves no names.
TEST(MakeNewNameList, LongListsMatchedInHalvesAsInOne)
{
    constexpr int kRows = 10'000;
    ConversionSettings settings;
    settings.rdgpMode = 3;
    settings.cbboxOldStr = "^f(\\d+)";
    settings.cbboxNewStr = "g$1";
    ExtraSettings extra;
    extra.regex = true;
    std::vector<FileEntry> targets;
    for (int i = 0; i < kRows; ++i) {
        // Every seventh row does not match and keeps its name.
        targets.push_back(test::fileRow((i % 7 == 0 ? "x" : "f") + std::to_string(i) + ".txt", 1024));
    }
    std::vector<NewNameEntry> list;
    ASSERT_EQ(MakeNewNameList(targets, settings, extra, kCreation, kModification, list), std::nullopt);
    ASSERT_EQ(list.size(), targets.size());
    // The number is part of each name, so a row written to the wrong place or by the wrong half is
    // noticed. Row 7 stays "x7.txt", and row 8 becomes "g8.txt".
    for (int i = 0; i < kRows; ++i) {
        const std::string expected = (i % 7 == 0 ? "x" : "g") + std::to_string(i) + ".txt";
        ASSERT_EQ(list[i].Name, expected) << i;
    }

    settings.cbboxOldStr = "(a+)+$";
    const std::string slow = std::string(60, 'a') + "b";
    // Rows 1, 5001 and 9999 put the slow name near the start, just past the middle and at the very
    // end, so either half is the one that fails.
    for (const int failing : {1, kRows / 2 + 1, kRows - 1}) {
        std::vector<FileEntry> rows = targets;
        rows[failing].Name = slow;
        // On the first pass the list still holds the 10'000 names built above, so its being empty
        // afterwards shows that it was cleared.
        const std::optional<PatternError> error =
            MakeNewNameList(rows, settings, extra, kCreation, kModification, list);
        EXPECT_EQ(error, (PatternError{PatternError::Where::Match, "U_REGEX_TIME_OUT", -1})) << failing;
        EXPECT_TRUE(list.empty()) << failing;
    }
}

// The stems kept from one rebuild for the next are taken only for the same rows: every step makes
// the names a rebuild without kept stems makes.
TEST(MakeNewNameList, KeptStemsServeOnlyTheRowsTheyWereMadeFrom)
{
    // Both lists have the same names and length in a different order, so the length alone cannot
    // show that kept stems belong to other rows.
    const auto abc = targetsNamed({"a1.jpg", "b2.jpg", "c3.jpg"});
    const auto cab = targetsNamed({"c3.jpg", "a1.jpg", "b2.jpg"});
    struct Step
    {
        const char* what;
        const std::vector<FileEntry>* targets;
        // Tells the builder whether the rows are those of the call before; 0 means not known, and
        // then kept stems must not be used.
        std::uint64_t revision;
        const char* pattern;
        bool regex;
        Names names;
    };
    // The second step would give abc's names if stems were reused by length. The third keeps rows
    // and revision and changes only the pattern, so reused stems must still be matched anew. The
    // two steps with revision 0 have different rows, so equal zeros must not count as the same
    // list. The last step comes back to revision 2 with a different number of rows, so an equal
    // revision is not enough either.
    const Step steps[] = {
        {"first", &abc, 1, "^[ac]", true, {"Z1.jpg", "b2.jpg", "Z3.jpg"}},
        {"another list of the same length", &cab, 2, "^[ac]", true, {"Z3.jpg", "Z1.jpg", "b2.jpg"}},
        {"another pattern", &cab, 2, "^[bc]", true, {"Z3.jpg", "a1.jpg", "Z2.jpg"}},
        {"the option off", &cab, 2, "a", false, {"c3.jpg", "Z1.jpg", "b2.jpg"}},
        {"the option on again", &cab, 2, "\\d", true, {"cZ.jpg", "aZ.jpg", "bZ.jpg"}},
        {"a revision not known", &abc, 0, "^[ac]", true, {"Z1.jpg", "b2.jpg", "Z3.jpg"}},
        {"not known again", &cab, 0, "^[ac]", true, {"Z3.jpg", "Z1.jpg", "b2.jpg"}},
        {"fewer rows", &kPatternTargets, 2, "^.", true, {"ZMG_0012.JPG", "", "Z009-08-01 京都.jpeg", "Z.b.c"}},
    };
    // Declared outside the loop, as is the list, so that each step finds what the one before left.
    PatternStems stems;
    std::vector<NewNameEntry> list;
    for (const Step& step : steps) {
        ConversionSettings settings;
        settings.rdgpMode = 3;
        settings.cbboxOldStr = step.pattern;
        settings.cbboxNewStr = "Z";
        ExtraSettings extra;
        extra.regex = step.regex;
        ASSERT_EQ(MakeNewNameList(*step.targets, settings, extra, kCreation, kModification, list, false, &stems,
                                  step.revision),
                  std::nullopt)
            << step.what;
        Names names;
        for (const NewNameEntry& entry : list) {
            names.push_back(entry.Name);
        }
        EXPECT_EQ(names, step.names) << step.what;
    }
}

TEST(MakeNewNameList, PatternOptionActsOnlyInMode3)
{
    ExtraSettings extra;
    extra.regex = true;
    for (int mode = 0; mode <= 5; ++mode) {
        ConversionSettings settings;
        settings.rdgpMode = mode;
        // The open parenthesis makes this an invalid pattern, so a mode that tried to compile it
        // would report an error.
        settings.cbboxOldStr = "IMG_(";
        settings.cbboxNewStr = "x";
        std::vector<NewNameEntry> withPattern;
        const std::optional<PatternError> error =
            MakeNewNameList(kPatternTargets, settings, extra, kCreation, kModification, withPattern);
        EXPECT_EQ(error.has_value(), mode == 3) << mode;
        if (mode != 3) {
            EXPECT_EQ(withPattern, MakeNewNameList(kPatternTargets, settings, kCreation, kModification)) << mode;
        }
    }
    // Off, the same texts are searched for as they are.
    ConversionSettings settings;
    settings.rdgpMode = 3;
    // As a pattern, 0* would match the empty text before the "a". As plain text it is found after
    // the "a", and "$1" goes in as two ordinary characters: "a$1b".
    settings.cbboxOldStr = "0*";
    settings.cbboxNewStr = "$1";
    std::vector<NewNameEntry> list;
    EXPECT_FALSE(MakeNewNameList(targetsNamed({"a0*b"}), settings, ExtraSettings{}, kCreation, kModification, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "a$1b");
}

TEST(MakeNewNameList, InvalidUtf8PassesThroughInEveryMode)
{
    // Shift_JIS "テスト" and a lone 0xFF extension: not UTF-8.
    const std::string stem = "\x83\x65\x83\x58\x83\x67";
    const std::string name = stem + ".\xff";
    for (int mode = 0; mode <= 5; ++mode) {
        for (int item = 0; item <= 3; ++item) {
            ConversionSettings settings;
            settings.rdgpMode = mode;
            settings.rdgpName = item;
            settings.rdgpExt = item;
            settings.rdgpOldName = 1;
            settings.cbboxNewExt = "n";
            settings.cbboxOldStr = "\xff"; // only in the extension, which is never searched
            const Names names = namesOf(targetsNamed({name}), settings);
            // The case items are set as well but change nothing, because neither the stem nor the
            // extension is valid UTF-8. What remains is each mode's own work: the number after the
            // old stem, the new extension or both.
            const std::string expected = mode == 0   ? name.substr(0, stem.size()) + "000.\xff"
                                         : mode == 1 ? stem + ".n"
                                         : mode == 2 ? stem + "000.n"
                                                     : name;
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(names[0], expected) << "mode " << mode << " item " << item;
        }
    }

    // Each piece is judged alone: a valid extension is still converted.
    EXPECT_EQ(namesOf(targetsNamed({"abc\xff.JPG"}),
                      [](ConversionSettings& s) {
                          s.rdgpMode = 5;
                          s.rdgpName = 1;
                          s.rdgpExt = 2;
                      }),
              Names{"abc\xff.jpg"});
}

TEST(MakeNewNameList, BadNumberFieldsReadAsZeroAndCountsStayInRange)
{
    const auto three = targetsNamed({"a", "b", "c"});
    // A field that is no number reads as 0, then counts are brought into range. Digits run from 1
    // to 6, so "abc", "0" and "" give one digit and "9" gives six. The step runs from 1 to 100, so
    // 0 and -5 act as 1 and 1000 as 100. A start of "12x" is 0 and not 12, blanks around a number
    // are allowed, and a negative number is written without padding.
    const ListCase cases[] = {
        {"digits not a number", [](ConversionSettings& s) { s.editKeta = "abc"; }, {"0", "1", "2"}},
        {"digits 0", [](ConversionSettings& s) { s.editKeta = "0"; }, {"0", "1", "2"}},
        {"digits 9", [](ConversionSettings& s) { s.editKeta = "9"; }, {"000000", "000001", "000002"}},
        {"digits empty", [](ConversionSettings& s) { s.editKeta = ""; }, {"0", "1", "2"}},
        {"start with junk", [](ConversionSettings& s) { s.editSNo = "12x"; }, {"000", "001", "002"}},
        {"start blank-padded", [](ConversionSettings& s) { s.editSNo = " 7 "; }, {"007", "008", "009"}},
        {"start negative", [](ConversionSettings& s) { s.editSNo = "-2"; }, {"-2", "-1", "000"}},
        {"start beyond 32 bits", [](ConversionSettings& s) { s.editSNo = "99999999999"; }, {"000", "001", "002"}},
        {"start at the 32-bit top",
         [](ConversionSettings& s) {
             // 2147483647 + 100 is 2147483747, so the count has to go on in a type wider than 32
             // bits even though the start must fit into them.
             s.editSNo = "2147483647";
             s.editCup = "100";
         },
         {"2147483647", "2147483747", "2147483847"}},
        {"count-up 0", [](ConversionSettings& s) { s.editCup = "0"; }, {"000", "001", "002"}},
        {"count-up negative", [](ConversionSettings& s) { s.editCup = "-5"; }, {"000", "001", "002"}},
        {"count-up 1000", [](ConversionSettings& s) { s.editCup = "1000"; }, {"000", "100", "200"}},
        {"sub-numbers per number 0",
         [](ConversionSettings& s) {
             s.ckboxSubNo = true;
             // 0 acts as 1: each row gets a number of its own and the sub-number stays at its
             // start. Used as it is, it would be a division by zero.
             s.editSubNum = "0";
         },
         {"000-00", "001-00", "002-00"}},
        {"sub-number digits and start bad",
         [](ConversionSettings& s) {
             s.ckboxSubNo = true;
             s.editSubKeta = "-1";
             s.editSubSNo = "x";
             // All three fields are bad at once: one digit, start 0 and one sub-number per number,
             // which gives "000-0", "001-0", "002-0".
             s.editSubNum = "abc";
         },
         {"000-0", "001-0", "002-0"}},
        {"letters with bad digits",
         [](ConversionSettings& s) {
             s.editKeta = "99";
             // 99 is cut to six places, and 0 in six letters is "AAAAAA".
             s.rdgpABCRenban = 1;
         },
         {"AAAAAA", "AAAAAB", "AAAAAC"}},
        {"unknown mode keeps the name", [](ConversionSettings& s) { s.rdgpMode = 9; }, {"a", "b", "c"}},
        {"unknown case and letter items",
         [](ConversionSettings& s) {
             s.rdgpABCRenban = 7;
             // An unknown letter item writes plain digits, and a slot of -1 leaves the old stem
             // out.
             s.rdgpOldName = -1;
         },
         {"000", "001", "002"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namesOf(three, c.apply), c.names) << c.what;
    }
}

// The compact list that a command reads once holds, row by row, what the list of entries holds:
// the same names, the same times (the targets' own, the applied ones, the shooting dates) and the
// same marks, also when two threads matched a long list in chunks.
TEST(CompactNewNames, HoldsWhatTheEntriesHold)
{
    constexpr std::size_t kLong = 10'000; // matched by two threads
    std::vector<FileEntry> longTargets;
    std::vector<RowDates> longDates;
    // The three remainders are independent of each other, so names that do not match, both
    // extensions and fallback marks occur in many combinations: every seventh row starts with "x",
    // every third is an .mp4 and every fifth has its date marked as not read.
    for (std::size_t i = 0; i < kLong; ++i) {
        longTargets.push_back(test::fileRow((i % 7 == 0 ? "x" : "f") + std::to_string(i) + (i % 3 ? ".jpg" : ".mp4"),
                                            1024, "2001/01/01 01:01:01", "2002/02/02 02:02:02"));
        longDates.push_back({kCreation + static_cast<double>(i % 50), kModification, kCreation, i % 5 != 0});
    }
    longTargets[3] = FileEntry(); // a placeholder among them
    const std::vector<RowDates> workedDates(kWorkedTargets.size(),
                                            RowDates{kCreation, kModification, kCreation, false});
    struct Case
    {
        const char* what;
        const std::vector<FileEntry>* targets;
        // Null builds the case without row dates.
        const std::vector<RowDates>* dates;
        Apply apply;
        bool regex = false;
        bool takenTimes = false;
    };
    const Case cases[] = {
        {"the targets' own times", &kWorkedTargets, nullptr, [](ConversionSettings& s) { s.cbboxFName = "trip_"; }},
        {"both times applied", &kWorkedTargets, nullptr,
         [](ConversionSettings& s) {
             s.rdgpMode = 1;
             s.cbboxNewExt = "txt";
             s.ckboxCTime = true;
             s.ckboxUTime = true;
         }},
        {"the modification time applied", &kWorkedTargets, nullptr, [](ConversionSettings& s) { s.ckboxUTime = true; }},
        {"the shooting date in the name, marked where it stood in", &kWorkedTargets, &workedDates,
         [](ConversionSettings& s) { s.cbboxFName = "<撮影日時>_"; }},
        {"the shooting dates as the times", &kWorkedTargets, &workedDates,
         [](ConversionSettings& s) { s.ckboxCTime = true; }, false, true},
        {"an empty list", &kNoTargets, nullptr, [](ConversionSettings&) {}},
        {"a long list, one thread", &longTargets, nullptr, [](ConversionSettings& s) { s.cbboxBName = "_b"; }},
        {"a long list matched in chunks", &longTargets, &longDates,
         [](ConversionSettings& s) {
             s.rdgpMode = 3;
             s.cbboxOldStr = "^f(\\d)";
             s.cbboxNewStr = "g$1_";
         },
         true, true},
    };
    // One object serves all the cases, so the result shrinks from four rows to none and then grows
    // to 10'000, and old contents would show in the comparison.
    CompactNewNames compact;
    for (const Case& c : cases) {
        ConversionSettings settings;
        c.apply(settings);
        ExtraSettings extra;
        extra.regex = c.regex;
        extra.takenTimes = c.takenTimes;
        const NameDates dates{c.dates, "yyyymmdd", 0};
        std::vector<NewNameEntry> entries;
        ASSERT_FALSE(MakeNewNameList(*c.targets, settings, extra, kCreation, kModification, dates, entries)) << c.what;
        // Into the list of the case before: nothing of it stays.
        ASSERT_FALSE(MakeNewNameList(*c.targets, settings, extra, kCreation, kModification, dates, compact)) << c.what;
        // The loop below indexes both lists, so the sizes must agree first.
        ASSERT_EQ(compact.size(), entries.size()) << c.what;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const FileEntry& target = (*c.targets)[i];
            ASSERT_EQ(compact.name(i), entries[i].Name) << c.what << ", row " << i;
            // The times are asked for together with the target, because a time that was not
            // replaced is the target's own. The caller has to pass row i of the same targets the
            // list was built from.
            ASSERT_EQ(compact.created(i, target), entries[i].Created) << c.what << ", row " << i;
            ASSERT_EQ(compact.modified(i, target), entries[i].Modified) << c.what << ", row " << i;
            ASSERT_EQ(compact.takenFallback(i), entries[i].takenFallback) << c.what << ", row " << i;
        }
    }

    // A pattern that is not valid, or a match that runs out of time in either chunk, leaves it empty.
    ConversionSettings settings;
    settings.rdgpMode = 3;
    ExtraSettings extra;
    extra.regex = true;
    // kLong is one past the last row and stands for the pass with an invalid pattern, in which no
    // row is changed. Rows 1 and 9'999 put the slow name near the start and at the end of the
    // list.
    for (const std::size_t failing : {kLong, std::size_t{1}, kLong - 1}) {
        std::vector<FileEntry> targets = longTargets;
        settings.cbboxOldStr = failing == kLong ? "IMG_(" : "(a+)+$";
        if (failing < kLong) {
            targets[failing].Name = std::string(60, 'a') + "b";
        }
        // The list is filled again before each failing call; if it were already empty, finding it
        // empty afterwards would prove nothing.
        ASSERT_FALSE(MakeNewNameList(longTargets, ConversionSettings{}, ExtraSettings{}, kCreation, kModification,
                                     NameDates{}, compact));
        EXPECT_TRUE(MakeNewNameList(targets, settings, extra, kCreation, kModification, NameDates{}, compact))
            << failing;
        EXPECT_EQ(compact.size(), 0U) << failing;
    }
}

} // namespace
} // namespace zenkaru
