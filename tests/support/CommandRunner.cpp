/*
 * Starts programs with posix_spawn and gathers their output and exit status. runWith is the common
 * path of the blocking runs: it sets up pipes, starts the child, drains both streams to their end
 * and only then reaps it. RunningCli instead leaves its child running and records the end once,
 * whichever call notices it. The CLI runs first make sure that XDG_STATE_HOME points to a
 * temporary folder. That variable and the count of StateFolder objects belong to the whole process
 * and have no lock, so these helpers are for one thread.
 */
#include "support/CommandRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// Handed to each child, which is how a setenv in this process reaches it.
extern char** environ;

namespace zenkaru::test {

namespace {

const char* cliPath()
{
#ifdef ZENKARU_CLI_PATH
    return ZENKARU_CLI_PATH;
#else
    throw std::runtime_error("zenkaru-cli is not part of this build");
#endif
}

// The number of live StateFolder objects. While it is above zero, isolateHistory leaves the
// variable to them.
int g_stateFolders = 0;

// Without a StateFolder of the test's own, the runs land in one temporary folder of the program.
void isolateHistory()
{
    // Made at most once and kept until the program ends. A later StateFolder remembers this path
    // and puts it back.
    static std::unique_ptr<TempFolder> fallback;
    if (g_stateFolders == 0 && !fallback) {
        fallback = std::make_unique<TempFolder>();
        ::setenv("XDG_STATE_HOME", fallback->path().c_str(), 1);
    }
}

// Starts `program` with `args` and the file actions given; the error names the program.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, const posix_spawn_file_actions_t& actions)
{
    // argv needs writable strings, so the arguments are copied. The pointers lead into argvText,
    // which must not change once they are taken.
    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvText) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn doesn't search PATH, so `program` has to be a path. It returns the error number
    // instead of setting errno.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

// Starts `program`; `terminal` >= 0 becomes its standard output, else outPipe does.
ProgramResult runWith(const std::string& program, const std::vector<std::string>& args, int terminal);

} // namespace

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args)
{
    return runWith(program, args, -1);
}

namespace {

ProgramResult runWith(const std::string& program, const std::vector<std::string>& args, int terminal)
{
    int outPipe[2];
    int errPipe[2];
    // O_CLOEXEC keeps the original pipe ends out of the child; the copies that dup2 makes at 1 and
    // 2 stay open there.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe");
    }
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        throw std::runtime_error("pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With a terminal no child holds outPipe's write end, so that pipe ends at once and result.out
    // stays empty for the caller to fill.
    posix_spawn_file_actions_adddup2(&actions, terminal >= 0 ? terminal : outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    const pid_t pid = spawn(program, args, actions);
    // The parent's write ends are closed next. If one stayed open here, the reading below would
    // never see the end of the stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        throw std::runtime_error("cannot start " + program);
    }

    ProgramResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    // Both streams are drained together: reading one to its end first could leave the child
    // blocked on the other once that pipe is full.
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not only POLLIN, because a closed pipe may report just
            // POLLHUP. poll skips negative descriptors, so -1 marks a finished stream.
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // Finds something to close only when poll failed and the loop stopped early.
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    // A signal gives plain -1 here, unlike in RunningCli, which keeps the signal's number.
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

} // namespace

ProgramResult runCli(const std::vector<std::string>& args)
{
    isolateHistory();
    return runProgram(cliPath(), args);
}

ProgramResult runCliOnTerminal(const std::vector<std::string>& args)
{
    isolateHistory();
    int master = -1;
    int slave = -1;
    // Raw mode turns off output processing, so "\n" is not changed to "\r\n" and the bytes arrive
    // as the program wrote them.
    termios raw = {};
    ::cfmakeraw(&raw);
    // openpty can't set close-on-exec itself, so both ends get the flag afterwards; the child
    // keeps only its copy at descriptor 1.
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    ProgramResult result;
    try {
        result = runWith(cliPath(), args, slave);
    } catch (...) {
        ::close(master);
        ::close(slave);
        throw;
    }
    ::close(slave);
    // The program has ended: what it wrote waits in the terminal; the end reads as EIO.
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    return result;
}

StateFolder::StateFolder()
{
    if (const char* old = std::getenv("XDG_STATE_HOME")) {
        m_old = old;
    }
    ::setenv("XDG_STATE_HOME", m_folder.path().c_str(), 1);
    ++g_stateFolders;
}

StateFolder::~StateFolder()
{
    --g_stateFolders;
    // An empty m_old stands for a variable that was not set. Each object puts back what it found,
    // so nested ones must end in reverse order.
    if (m_old.empty()) {
        ::unsetenv("XDG_STATE_HOME");
    } else {
        ::setenv("XDG_STATE_HOME", m_old.c_str(), 1);
    }
}

RunningCli::RunningCli(const std::vector<std::string>& args)
{
    isolateHistory();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no pipe to drain, the child can't block on output that nobody reads.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    m_pid = spawn(cliPath(), args, actions);
    posix_spawn_file_actions_destroy(&actions);
    // A throwing constructor means that the destructor won't run, which is right here: there is no
    // child to end.
    if (m_pid < 0) {
        throw std::runtime_error("cannot start zenkaru-cli");
    }
}

RunningCli::~RunningCli()
{
    // SIGKILL can't be ignored, so the wait comes to an end; without it the child would remain as
    // a zombie.
    if (!m_ended) {
        kill(SIGKILL);
        wait();
    }
}

bool RunningCli::running()
{
    if (m_ended) {
        return false;
    }
    int wstatus = 0;
    // WNOHANG gives 0 while the child runs. Success reaps it, so the status must be kept now: it
    // can't be fetched twice.
    const pid_t done = ::waitpid(m_pid, &wstatus, WNOHANG);
    if (done == m_pid) {
        m_ended = true;
        m_status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
        return false;
    }
    return true;
}

void RunningCli::kill(int signal)
{
    // Once the child is reaped, its pid may belong to another process.
    if (!m_ended) {
        ::kill(m_pid, signal);
    }
}

int RunningCli::wait()
{
    if (!m_ended) {
        int wstatus = 0;
        while (::waitpid(m_pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        m_ended = true;
        // Exit status 3 is kept as 3, an end by SIGKILL as -9.
        m_status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
    }
    return m_status;
}

// "a\n\nb" gives "a", "" and "b". A final "\n" adds no empty line, and an empty text has no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Gives one field more than there are tabs: "a\t" gives "a" and "", and an empty line gives one
// empty field.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

bool signalWhen(RunningCli& child, int signal, const std::function<bool()>& ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Also false when the time runs out with the child still running. If it ends between this
    // check and the signal, it isn't reaped yet, so the signal reaches no other process and the
    // result is still true.
    while (child.running() && std::chrono::steady_clock::now() < deadline) {
        if (ready()) {
            child.kill(signal);
            return true;
        }
        // The short pause helps to catch states that last only a moment.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}

} // namespace zenkaru::test
