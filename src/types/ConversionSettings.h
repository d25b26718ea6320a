#pragma once

#include <string>

namespace zenkaru {

// Every conversion control's value, named after its control. The six number fields of the
// "基本変換" tab hold decimal text as the edits do (they can be typed into or loaded from a
// file); the date and time fields can only be moved by spin buttons and so are whole numbers.
// Default member values are the initial values, the same that InitData sets.
struct ConversionSettings
{
    // Run options and mode
    int rdgpMode = 0;
    bool ckboxDelete = true;
    bool ckboxFolder = false;
    bool ckboxDspFld = false;
    std::string cbboxExt = "*";

    // "基本変換"
    std::string cbboxFName;
    std::string editSNo = "0";
    std::string editKeta = "3";
    std::string editCup = "1";
    std::string cbboxBName;
    std::string cbboxNewExt;
    std::string cbboxOldStr;
    std::string cbboxNewStr;
    bool ckboxSubNo = false;
    std::string cbboxSubMark = "-";
    std::string editSubSNo = "0";
    std::string editSubKeta = "2";
    std::string editSubNum = "3";

    // "拡張変換"
    int rdgpOldName = 0;
    int rdgpABCRenban = 0;
    int rdgpABCEdaban = 0;

    // "文字変換"
    int rdgpName = 0;
    int rdgpExt = 0;

    // "タイムスタンプ"
    bool ckboxCTime = false;
    int editCYear = 2009;
    int editCMonth = 1;
    int editCDay = 1;
    int editCHour = 0;
    int editCMin = 0;
    int editCSec = 0;
    bool ckboxCNowTime = false;
    bool ckboxCZero = false;

    bool ckboxUTime = false;
    int editUYear = 2009;
    int editUMonth = 1;
    int editUDay = 1;
    int editUHour = 0;
    int editUMin = 0;
    int editUSec = 0;
    bool ckboxUNowTime = false;
    bool ckboxUZero = false;

    bool operator==(const ConversionSettings&) const = default;
};

// ConversionOperation: what the run does with a file.
enum ConversionOperation : int { opCopy = 0, opRename = 1, opMove = 2 };

// TimeStampMode: 0 none, 1 creation, 2 modification, 3 both.
using TimeStampMode = int;

} // namespace zenkaru
