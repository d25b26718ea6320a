#include "ui/NewNamePreview.h"

#include <algorithm>

#include "engine/NameTokens.h"
#include "engine/NewNameBuilder.h"
#include "exif/FileDates.h"
#include "platform/FolderListing.h"
#include "run/ConversionRun.h"
#include "ui/NewNameModel.h"
#include "ui/ShootingDateReader.h"

namespace zenkaru {

// A picture's shooting date is read once for the program's life, again only when the file changed.
ShootingDateCache& ProgramShootingDates()
{
    static ShootingDateCache cache;
    return cache;
}

NewNamePreview::NewNamePreview(QObject* parent)
    : QObject(parent), m_model(new NewNameModel(this)), m_dates(new ShootingDateReader(ProgramShootingDates(), this))
{
    connect(m_dates, &ShootingDateReader::arrived, this, [this] {
        if (m_waitingForDates) {
            rebuild();
        }
    });
    connect(m_dates, &ShootingDateReader::finished, this, [this](bool complete) {
        if (complete && m_waitingForDates) {
            rebuild();
        }
    });
}

void NewNamePreview::forgetDestinationNames()
{
    m_destinationNamesRead = false;
    // Not kept until the next read: a folder of a million names would be held twice then.
    m_destinationNames = NameSet();
    m_dates->forget();
}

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
    std::vector<std::size_t> unread;
    const std::vector<RowDates>* rowDates =
        useDates ? &m_dates->rowDates(in.sourceFolder, *in.targets, readTaken, unread) : nullptr;
    m_waitingForDates = !unread.empty();
    // A keystroke in a name text changes the names only: the times of the list about to be filled
    // are kept when they were made from the same rows, dates and time settings. Rows still waiting
    // for their dates are blank, so such a list is never kept.
    const TimesSource times{m_waitingForDates ? 0 : in.targetsRevision,
                            useDates ? m_dates->revision() : 0,
                            useDates,
                            in.extra.takenTimes,
                            in.settings.ckboxCTime,
                            in.settings.ckboxUTime,
                            in.settings.ckboxCTime ? in.newCreationTime : 0.0,
                            in.settings.ckboxUTime ? in.newModificationTime : 0.0};
    const bool keepTimes = times.targetsRevision != 0 && times == m_spareTimes;
    m_model->update([&](std::vector<NewNameEntry>& rows) {
        if (useDates) {
            const NameDates dates{rowDates, in.userDateFormat, in.userYearFormat};
            error = MakeNewNameList(*in.targets, in.settings, in.extra, in.newCreationTime, in.newModificationTime,
                                    dates, rows, keepTimes, &m_patternStems, in.targetsRevision);
            if (m_waitingForDates) {
                // A row waiting for its date shows nothing yet, never a stand-in; the pattern is
                // judged once every date is in.
                rows.resize(in.targets->size());
                for (const std::size_t row : unread) {
                    rows[row] = NewNameEntry{};
                }
                if (error) {
                    std::fill(rows.begin(), rows.end(), NewNameEntry{});
                    error.reset();
                }
            }
        } else {
            error = MakeNewNameList(*in.targets, in.settings, in.extra, in.newCreationTime, in.newModificationTime,
                                    rows, keepTimes, &m_patternStems, in.targetsRevision);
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
    // An empty target list collides with nothing: the names wait until there are rows.
    if (in.targets != nullptr && !in.targets->empty() &&
        (!m_destinationNamesRead || in.destinationFolder != m_destinationNamesFolder)) {
        // A folder that cannot be read has no entries to collide with; the run tells why its rows fail.
        m_destinationNames = NameSet();
        std::vector<std::string> names;
        ListFolderNames(in.destinationFolder, names);
        m_destinationNames = NameSet(std::move(names));
        m_destinationNamesFolder = in.destinationFolder;
        m_destinationNamesRead = true;
    }
    if (m_patternError || m_waitingForDates) {
        // No names were built: the pattern's error says why, or they wait for their dates.
        m_plan = RunPlan{};
    } else {
        m_planner.planConversion(*in.targets, in.targetsRevision, m_model->rows(),
                                 ChooseOperation(in.settings.ckboxDelete, in.sourceFolder, in.destinationFolder),
                                 in.sourceFolder == in.destinationFolder, m_destinationNames, m_plan);
    }
    m_model->setStates(m_plan.states);
    emit checked();
}

void NewNamePreview::clear()
{
    m_waitingForDates = false;
    m_model->clear();
    // The model let go of its spare rows with the shown ones: no times are left to keep.
    m_shownTimes = TimesSource{};
    m_spareTimes = TimesSource{};
}

} // namespace zenkaru
