#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QObject>

#include "types/FileEntry.h"
#include "types/RowDates.h"

class QTimer;

namespace zenkaru {

class ShootingDateCache;

// The dates of the target rows, read once per listing. Shooting dates are read on a worker thread
// (headers only, through the program's cache), as a job: it starts, reports progress and ends,
// while the window goes on taking input. A row's dates belong to its name in the listed folder, so
// a reordered list needs no reading and a grown one reads only its new rows.
class ShootingDateReader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShootingDateReader)

public:
    // Runs on the worker before each file, with the job's cancel flag; for tests that hold a read.
    using FileHook = std::function<void(const std::atomic<bool>& cancelled)>;

    explicit ShootingDateReader(ShootingDateCache& cache, QObject* parent = nullptr);
    ~ShootingDateReader() override;

    // The dates of `targets`, entries of `folder`, in their order; `readTaken` false needs the file
    // system's times only, which are read at once. While shooting dates are still being read,
    // `unread` lists the rows waiting for theirs (their dates are zero, no stand-in): `arrived`
    // and `finished` tell when more are in.
    const std::vector<RowDates>& rowDates(const std::string& folder, const std::vector<FileEntry>& targets,
                                          bool readTaken, std::vector<std::size_t>& unread);
    // The folder's entries may have changed: what was read is forgotten, a read under way is
    // abandoned and its results never applied.
    void forget();
    bool reading() const { return m_job != nullptr; }
    // Changes whenever the last answer may differ from the one before.
    std::uint64_t revision() const { return m_revision; }

    void setFileHook(FileHook hook) { m_hook = std::move(hook); }

signals:
    // A read of `files` pictures began (a changed list begins it again with its own count).
    void started(int files);
    void progressed(int done);
    // More dates are in while the read goes on (a few times a second, not once per file).
    void arrived();
    // The read ended: `complete` when its dates are in, false when it was abandoned.
    void finished(bool complete);

private:
    struct Job;

    void startJob(std::vector<std::string> names);
    // Stops the job under way; what it had read is kept when `keep`.
    void retireJob(bool keep);
    // Takes the job's dates read so far into what is known.
    void merge(Job& job, std::size_t count);
    void jobEnded(Job* job);
    void progressTick();
    // The job ended inside a request for dates, which has them: its end is told after that
    // request's work, never inside it.
    void tellFinishedLater();
    // The last answer made from what is known; true when no row waits.
    bool assemble(const std::vector<FileEntry>& targets, std::vector<std::string>& missing,
                  std::vector<std::size_t>& unread);
    // The job under way reads exactly the names still missing.
    bool jobCovers(const std::vector<std::string>& missing) const;

    ShootingDateCache& m_cache;
    FileHook m_hook;
    QTimer* m_progress;
    int m_ticks = 0;
    std::unique_ptr<Job> m_job;
    std::vector<std::unique_ptr<Job>> m_retired;
    // What is known of the listed folder's entries by name, and whether with their shooting dates.
    std::unordered_map<std::string, RowDates> m_known;
    std::string m_knownFolder;
    bool m_knownTaken = false;
    // The last answer, so that a keystroke over the same rows finds it at once (valid when complete).
    std::vector<std::string> m_lastNames;
    std::vector<RowDates> m_lastDates;
    bool m_lastValid = false;
    std::uint64_t m_revision = 0;
};

} // namespace zenkaru
