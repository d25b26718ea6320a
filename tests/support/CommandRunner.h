#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace zenkaru::test {

struct ProgramResult
{
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when the program did not exit normally
};

// Runs `program` with `args`, capturing both streams; throws when it cannot be started.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);

// Runs the built zenkaru-cli. Its history folder ($XDG_STATE_HOME) is the active StateFolder's, or
// else one temporary folder of the test program, never the developer's own.
ProgramResult runCli(const std::vector<std::string>& args);

// The same with standard output on a terminal (a pseudo-terminal in raw mode).
ProgramResult runCliOnTerminal(const std::vector<std::string>& args);

// A history folder of the test's own for the object's lifetime.
class StateFolder final
{
public:
    StateFolder();
    ~StateFolder();
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    const std::string& path() const { return m_folder.path(); }
    // Where the runs' journals are kept.
    std::string runs() const { return m_folder / "zenkaru/runs"; }

private:
    TempFolder m_folder;
    std::string m_old;
};

// A zenkaru-cli started in the background, its output thrown away, for tests that kill it.
class RunningCli final
{
public:
    explicit RunningCli(const std::vector<std::string>& args);
    ~RunningCli();
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    // Whether it is still running.
    bool running();
    void kill(int signal);
    // Waits for the end: the exit status, or minus the signal that ended it.
    int wait();

private:
    int m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

// Waits (a minute at most) until `ready` or the child's end, then sends `signal`; false when it ended
// by itself first.
bool signalWhen(RunningCli& child, int signal, const std::function<bool()>& ready);

// The lines of a text ending in "\n" (the last one may lack it), and the fields of a line between tabs.
std::vector<std::string> splitLines(const std::string& text);
std::vector<std::string> splitTabs(const std::string& line);

} // namespace zenkaru::test
