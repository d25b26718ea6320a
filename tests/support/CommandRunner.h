#pragma once

#include <string>
#include <vector>

namespace zenkaru::test {

struct ProgramResult
{
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when the program did not exit normally
};

// Runs `program` with `args`, capturing both streams; throws when it cannot be started.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);

// Runs the built zenkaru-cli.
ProgramResult runCli(const std::vector<std::string>& args);

// The lines of a text ending in "\n" (the last one may lack it), and the fields of a line between tabs.
std::vector<std::string> splitLines(const std::string& text);
std::vector<std::string> splitTabs(const std::string& line);

} // namespace zenkaru::test
