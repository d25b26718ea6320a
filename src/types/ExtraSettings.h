#pragma once

namespace zenkaru {

// The program's own options beyond the four settings files, kept in "Zenkaru.cfg". Default member
// values are those a missing file leaves.
struct ExtraSettings
{
    bool safeOrder = true;     // renames ordered so that swaps and chains succeed
    bool naturalOrder = false; // runs of digits in names compare as numbers
    bool regex = false;        // cbboxOldStr is a regular expression and cbboxNewStr may name its groups
    bool showHidden = false;   // dot-files are listed (Linux hides them; a dot-folder is never listed)
    bool takenOrder = false;   // the target list is ordered by shooting date (ties by name)
    bool takenTimes = false; // "撮影日時に合わせる": the run gives each file its own shooting date as its times

    bool operator==(const ExtraSettings&) const = default;
};

} // namespace zenkaru
