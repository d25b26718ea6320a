#include "platform/FileLock.h"

#include <csignal>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AppendFile.h"
#include "support/TempFolder.h"

namespace zenkaru {
namespace {

// Another process holds the lock: a second taker is refused at once and told which process it is,
// or waits; the kernel lets go when the holder dies, so a killed run leaves no lock behind.
TEST(FileLock, ASecondTakerIsRefusedAndNamesTheHolder)
{
    test::TempFolder dir;
    const std::string path = dir / "folder.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LockFile held;
        const bool locked = !held.lock(path, false);
        const char answer = locked ? '1' : '0';
        (void)::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, '1');

    LockFile second;
    EXPECT_EQ(second.lock(path, false), std::errc::resource_unavailable_try_again);
    EXPECT_EQ(second.holder(), child);
    EXPECT_TRUE(IsLockedByOther(path));
    // A journal is held the same way while it is written.
    AppendFile journal;
    ASSERT_FALSE(journal.create(dir / "run.log", AppendFile::Create::NewOnly));
    AppendFile other;
    EXPECT_EQ(other.openToExtend(dir / "run.log"), std::errc::resource_unavailable_try_again);

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(second.lock(path, false)) << "the dead holder's lock is gone";
    second.unlock();
    EXPECT_FALSE(IsLockedByOther(path));
    ::close(ready[0]);
    ::close(ready[1]);
}

} // namespace
} // namespace zenkaru
