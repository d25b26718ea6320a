#include "ui/ShootingDateReader.h"

#include <algorithm>
#include <system_error>

#include <QTimer>

#include "exif/FileDates.h"
#include "platform/FileTimes.h"

namespace zenkaru {
namespace {

constexpr int kProgressInterval = 50; // ms between repaints of the progress bar while reading
// Progress ticks between rebuilds of the names with the dates read so far: a rebuild of a large
// list costs a few of them, and typing must stay ahead of it.
constexpr int kTicksPerArrival = 6;

} // namespace

struct ShootingDateReader::Job
{
    std::string folder;
    std::vector<std::string> names;
    // Written by the worker up to `done`, read by the window below it.
    std::vector<RowDates> dates;
    std::atomic<std::size_t> done{0};
    std::atomic<bool> cancelled{false};
    // How many of the dates the window has taken (its thread only).
    std::size_t merged = 0;
    std::thread worker;
};

ShootingDateReader::ShootingDateReader(ShootingDateCache& cache, QObject* parent)
    : QObject(parent), m_cache(cache), m_progress(new QTimer(this))
{
    m_progress->setInterval(kProgressInterval);
    connect(m_progress, &QTimer::timeout, this, &ShootingDateReader::progressTick);
}

ShootingDateReader::~ShootingDateReader()
{
    // A file being read is finished first; none is begun after.
    if (m_job) {
        m_job->cancelled.store(true);
        m_retired.push_back(std::move(m_job));
    }
    for (const std::unique_ptr<Job>& job : m_retired) {
        job->cancelled.store(true);
    }
    for (const std::unique_ptr<Job>& job : m_retired) {
        if (job->worker.joinable()) {
            job->worker.join();
        }
    }
}

const std::vector<RowDates>& ShootingDateReader::rowDates(const std::string& folder,
                                                          const std::vector<FileEntry>& targets, bool readTaken,
                                                          std::vector<std::size_t>& unread)
{
    unread.clear();
    if (folder != m_knownFolder || (readTaken && !m_knownTaken)) {
        forget();
        m_knownFolder = folder;
        m_knownTaken = readTaken;
    }
    const auto sameName = [](const FileEntry& row, const std::string& name) { return row.Name == name; };
    if (m_lastValid && std::equal(targets.begin(), targets.end(), m_lastNames.begin(), m_lastNames.end(), sameName)) {
        return m_lastDates;
    }
    std::vector<std::string> missing;
    if (assemble(targets, missing, unread)) {
        return m_lastDates;
    }
    if (!m_knownTaken) {
        // The file system's times come at once, as the list is made.
        OpenFolder entries;
        entries.open(folder);
        const std::int64_t offset = CurrentUtcOffsetSeconds();
        for (const std::string& name : missing) {
            RowDates dates;
            ShootingDateError unused;
            if (entries.isOpen()) {
                ReadRowDates(entries, name, false, m_cache, offset, dates, unused);
            }
            m_known.insert_or_assign(name, dates);
        }
        assemble(targets, missing, unread);
        return m_lastDates;
    }
    if (jobCovers(missing)) {
        return m_lastDates;
    }
    // The list changed while reading: what is read stays, the rest is read for the new list.
    const bool wasReading = reading();
    retireJob(true);
    if (assemble(targets, missing, unread)) {
        if (wasReading) {
            tellFinishedLater();
        }
        return m_lastDates;
    }
    startJob(std::move(missing));
    return m_lastDates;
}

bool ShootingDateReader::assemble(const std::vector<FileEntry>& targets, std::vector<std::string>& missing,
                                  std::vector<std::size_t>& unread)
{
    missing.clear();
    unread.clear();
    ++m_revision;
    m_lastDates.assign(targets.size(), RowDates{});
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].isPlaceholder()) {
            continue;
        }
        const auto found = m_known.find(targets[i].Name);
        if (found != m_known.end()) {
            m_lastDates[i] = found->second;
        } else {
            missing.push_back(targets[i].Name);
            unread.push_back(i);
        }
    }
    m_lastValid = missing.empty();
    if (!m_lastValid) {
        return false;
    }
    // Nothing left to read: a job still reading rows that left the list stops.
    if (m_job) {
        retireJob(true);
        tellFinishedLater();
    }
    m_lastNames.clear();
    m_lastNames.reserve(targets.size());
    for (const FileEntry& row : targets) {
        m_lastNames.push_back(row.Name);
    }
    return true;
}

bool ShootingDateReader::jobCovers(const std::vector<std::string>& missing) const
{
    if (!m_job) {
        return false;
    }
    const auto from = m_job->names.begin() + static_cast<std::ptrdiff_t>(m_job->merged);
    return std::equal(missing.begin(), missing.end(), from, m_job->names.end());
}

void ShootingDateReader::tellFinishedLater()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_job) {
                emit finished(true);
            }
        },
        Qt::QueuedConnection);
}

void ShootingDateReader::forget()
{
    const bool wasReading = reading();
    retireJob(false);
    m_known.clear();
    m_knownFolder.clear();
    m_knownTaken = false;
    m_lastValid = false;
    m_lastNames.clear();
    m_lastDates.clear();
    ++m_revision;
    if (wasReading) {
        emit finished(false);
    }
}

void ShootingDateReader::startJob(std::vector<std::string> names)
{
    m_job = std::make_unique<Job>();
    Job* job = m_job.get();
    job->folder = m_knownFolder;
    job->names = std::move(names);
    job->dates.resize(job->names.size());
    m_lastValid = false;
    emit started(static_cast<int>(job->names.size()));
    m_ticks = 0;
    m_progress->start();
    auto work = [this, job, hook = m_hook, &cache = m_cache] {
        OpenFolder entries;
        entries.open(job->folder);
        const std::int64_t offset = CurrentUtcOffsetSeconds();
        for (std::size_t i = 0; i < job->names.size() && !job->cancelled.load(); ++i) {
            if (hook) {
                hook(job->cancelled);
            }
            if (entries.isOpen()) {
                ShootingDateError unused;
                ReadRowDates(entries, job->names[i], true, cache, offset, job->dates[i], unused);
            }
            job->done.store(i + 1, std::memory_order_release);
        }
        QMetaObject::invokeMethod(
            this, [this, job] { jobEnded(job); }, Qt::QueuedConnection);
    };
    try {
        job->worker = std::thread(work);
    } catch (const std::system_error&) {
        // No thread to be had: the dates are read here, the window waiting as it once did.
        work();
    }
}

void ShootingDateReader::retireJob(bool keep)
{
    if (!m_job) {
        return;
    }
    // What is read by now is kept, whatever the worker finishes after being told.
    if (keep) {
        merge(*m_job, m_job->done.load(std::memory_order_acquire));
    }
    m_job->cancelled.store(true);
    m_retired.push_back(std::move(m_job));
    m_progress->stop();
}

void ShootingDateReader::merge(Job& job, std::size_t count)
{
    for (std::size_t i = job.merged; i < count; ++i) {
        m_known.insert_or_assign(job.names[i], job.dates[i]);
    }
    job.merged = std::max(job.merged, count);
}

void ShootingDateReader::progressTick()
{
    if (!m_job) {
        return;
    }
    const std::size_t done = m_job->done.load(std::memory_order_acquire);
    emit progressed(static_cast<int>(done));
    if (++m_ticks % kTicksPerArrival == 0 && done > m_job->merged) {
        merge(*m_job, done);
        emit arrived();
    }
}

void ShootingDateReader::jobEnded(Job* job)
{
    if (m_job.get() == job) {
        if (job->worker.joinable()) {
            job->worker.join();
        }
        const std::size_t count = job->done.load(std::memory_order_acquire);
        merge(*job, count);
        m_job.reset();
        m_progress->stop();
        emit progressed(static_cast<int>(count));
        emit finished(true);
        return;
    }
    // An abandoned job: its thread is let go once it has returned.
    const auto found = std::find_if(m_retired.begin(), m_retired.end(),
                                    [job](const std::unique_ptr<Job>& retired) { return retired.get() == job; });
    if (found != m_retired.end()) {
        if ((*found)->worker.joinable()) {
            (*found)->worker.join();
        }
        m_retired.erase(found);
    }
}

} // namespace zenkaru
