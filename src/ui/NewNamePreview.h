#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "engine/NameMessages.h"
#include "engine/NameSet.h"
#include "engine/NewNameBuilder.h"
#include "engine/RunPlan.h"
#include "locale/TextPattern.h"
#include "types/ConversionSettings.h"
#include "types/DateTime.h"
#include "types/ExtraSettings.h"
#include "types/FileEntry.h"
#include "types/RowDates.h"

namespace zenkaru {

class NewNameModel;
class ShootingDateCache;
class ShootingDateReader;

// The shooting dates read so far, kept for the program's life.
ShootingDateCache& ProgramShootingDates();

// What the preview is made from, read from the window at each rebuild.
struct PreviewInputs
{
    const std::vector<FileEntry>* targets = nullptr;
    // The target list's revision (RowTableModel::revision); 0 when unknown, and then nothing made
    // from the rows before is taken as still theirs.
    std::uint64_t targetsRevision = 0;
    ConversionSettings settings;
    ExtraSettings extra;
    DateTime newCreationTime = 0.0;
    DateTime newModificationTime = 0.0;
    std::string sourceFolder;
    std::string destinationFolder;
    // The user's date pattern of the options dialog, for the date tokens of the name texts.
    std::string userDateFormat;
    int userYearFormat = 0;
};

// The new-name list of the target rows and what the run would make of each row: the names, the
// pattern's error when none could be made, and the plan with its conflicts against the
// destination's names, which are read once per folder or listing, never per keystroke.
class NewNamePreview final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewNamePreview)

public:
    using Feed = std::function<PreviewInputs()>;

    explicit NewNamePreview(QObject* parent = nullptr);

    void setFeed(Feed feed) { m_feed = std::move(feed); }
    NewNameModel& model() const { return *m_model; }
    const RunPlan& plan() const { return m_plan; }
    const std::optional<PatternError>& patternError() const { return m_patternError; }
    int conflicts() const { return static_cast<int>(m_plan.conflicts); }
    // Reads the rows' dates; a row whose name needs its shooting date waits for it with no name.
    ShootingDateReader& dateReader() const { return *m_dates; }
    // True while some row waits for its shooting date: the names are not all there to run with.
    bool waitingForDates() const { return m_waitingForDates; }

    // Makes the names again, then checks them.
    void rebuild();
    // Plans the run of the current names again; the destination's names are read again when its
    // folder changed or they were forgotten.
    void checkConflicts();
    // The folders' entries may have changed: the next check reads the destination's names again.
    void forgetDestinationNames();
    void clear();

    // Rebuilds asked for while held are made once when the last hold ends.
    class Hold
    {
    public:
        explicit Hold(NewNamePreview& preview) : m_preview(preview) { ++m_preview.m_holds; }
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        NewNamePreview& m_preview;
    };

signals:
    // The names or their plan changed: the pattern's error and the count of conflicts may differ.
    void checked();

private:
    // What the creation and modification texts of a list of new names were made from.
    struct TimesSource
    {
        std::uint64_t targetsRevision = 0; // 0: not known, never the same as another
        std::uint64_t datesRevision = 0;
        bool useDates = false;
        bool takenTimes = false;
        bool setCreation = false;
        bool setModification = false;
        DateTime newCreationTime = 0.0;
        DateTime newModificationTime = 0.0;

        bool operator==(const TimesSource&) const = default;
    };

    void check(const PreviewInputs& in);

    Feed m_feed;
    NewNameModel* m_model;
    std::optional<PatternError> m_patternError;
    RunPlan m_plan;
    // Keep what comes of the target rows' old names from keystroke to keystroke.
    RunPlanner m_planner;
    PatternStems m_patternStems;
    NameSet m_destinationNames;
    std::string m_destinationNamesFolder;
    bool m_destinationNamesRead = false;
    ShootingDateReader* m_dates;
    bool m_waitingForDates = false;
    // The model keeps two lists of rows and fills the one not shown (RowTableModel::update): what
    // the times of each were made from.
    TimesSource m_shownTimes;
    TimesSource m_spareTimes;
    int m_holds = 0;
    bool m_pending = false;
};

} // namespace zenkaru
