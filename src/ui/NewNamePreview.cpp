#include "ui/NewNamePreview.h"

#include <algorithm>

#include "engine/NameTokens.h"
#include "engine/NewNameBuilder.h"
#include "exif/FileDates.h"
#include "platform/FolderListing.h"
#include "run/ConversionRun.h"
#include "ui/NewNameModel.h"

namespace zenkaru {

// A picture's shooting date is read once for the program's life, again only when the file changed.
ShootingDateCache& ProgramShootingDates()
{
    static ShootingDateCache cache;
    return cache;
}

NewNamePreview::NewNamePreview(QObject* parent) : QObject(parent), m_model(new NewNameModel(this)) {}

NewNamePreview::Hold::~Hold()
{
    if (--m_preview.m_holds == 0 && m_preview.m_pending) {
        m_preview.m_pending = false;
        m_preview.rebuild();
    }
}

void NewNamePreview::rebuild()
{
    if (m_holds > 0 || !m_feed) {
        m_pending = m_holds > 0;
        return;
    }
    const PreviewInputs in = m_feed();
    std::optional<PatternError> error;
    // Dates are read only when a name text, the order or the times use them; otherwise the names
    // are made exactly as without them.
    const bool readTaken = NamesUseToken(in.settings, DateToken::Taken) || in.extra.takenTimes || in.extra.takenOrder;
    const bool useDates = readTaken || NamesUseDates(in.settings);
    const NameDates dates{useDates ? &rowDates(in, readTaken) : nullptr, in.userDateFormat, in.userYearFormat};
    // A keystroke in a name text changes the names only: the times of the list about to be filled
    // are kept when they were made from the same rows, dates and time settings.
    const TimesSource times{in.targetsRevision,
                            useDates ? m_datesRevision : 0,
                            useDates,
                            in.extra.takenTimes,
                            in.settings.ckboxCTime,
                            in.settings.ckboxUTime,
                            in.settings.ckboxCTime ? in.newCreationTime : 0.0,
                            in.settings.ckboxUTime ? in.newModificationTime : 0.0};
    const bool keepTimes = times.targetsRevision != 0 && times == m_spareTimes;
    m_model->update([&](std::vector<NewNameEntry>& rows) {
        if (useDates) {
            error = MakeNewNameList(*in.targets, in.settings, in.extra, in.newCreationTime, in.newModificationTime,
                                    dates, rows, keepTimes);
        } else {
            error = MakeNewNameList(*in.targets, in.settings, in.extra, in.newCreationTime, in.newModificationTime,
                                    rows, keepTimes);
        }
    });
    m_spareTimes = m_shownTimes;
    m_shownTimes = times;
    m_patternError = std::move(error);
    check(in);
}

void NewNamePreview::checkConflicts()
{
    if (m_holds > 0 || !m_feed) {
        m_pending = m_holds > 0;
        return;
    }
    check(m_feed());
}

void NewNamePreview::check(const PreviewInputs& in)
{
    if (!m_destinationNamesRead || in.destinationFolder != m_destinationNamesFolder) {
        // A folder that cannot be read has no entries to collide with; the run tells why its rows fail.
        std::vector<std::string> names;
        ListFolderNames(in.destinationFolder, names);
        m_destinationNames = NameSet(std::move(names));
        m_destinationNamesFolder = in.destinationFolder;
        m_destinationNamesRead = true;
    }
    if (m_patternError) {
        // No names were built: the pattern's error says why, and there is nothing to check.
        m_plan = RunPlan{};
    } else {
        PlanConversion(*in.targets, m_model->rows(),
                       ChooseOperation(in.settings.ckboxDelete, in.sourceFolder, in.destinationFolder),
                       in.sourceFolder == in.destinationFolder, m_destinationNames, m_plan);
    }
    m_model->setStates(m_plan.states);
    emit checked();
}

const std::vector<RowDates>& NewNamePreview::rowDates(const PreviewInputs& in, bool readTaken)
{
    // A row's dates belong to its name in the folder; a listing again forgets them all, and so does
    // any change of the target rows.
    if (!m_datesRead || (readTaken && !m_datesTaken) || in.sourceFolder != m_datedFolder || in.targetsRevision == 0 ||
        in.targetsRevision != m_datedRevision) {
        // Headers only, through the cache: 1,000 JPEGs read in about 10 ms, 10,000 unchanged ones are
        // looked up in a few.
        m_rowDates = ReadTargetDates(in.sourceFolder, *in.targets, readTaken, ProgramShootingDates());
        ++m_datesRevision;
        m_datedRevision = in.targetsRevision;
        m_datedFolder = in.sourceFolder;
        m_datesRead = true;
        m_datesTaken = readTaken;
    }
    return m_rowDates;
}

void NewNamePreview::clear()
{
    m_model->clear();
    m_shownTimes = TimesSource{};
}

} // namespace zenkaru
