#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zenkaru {

struct CommandLine
{
    std::string command; // list, preview, check, run, undo, history, save-format
    bool help = false;
    bool natural = false;                  // runs of digits in names sort as numbers
    bool all = false;                      // hidden files (names starting with ".") are listed too
    bool strictOrder = false;              // run and undo: row by row, in the list's order or from the last
    std::string order;                     // preview, check, run: "taken", "name" or "natural"; empty: by --natural
    std::optional<std::string> dateFormat; // the pattern the date tokens are written by
    std::optional<std::string> formatFile;
    std::vector<std::string> assignments; // FIELD=VALUE, in the order given
    std::optional<std::string> destFolder;
    std::optional<std::string> logFile;
    bool force = false;                // run: --log may write over an older journal
    bool last = false;                 // undo: the newest run not undone yet
    bool wait = false;                 // run, undo: wait for another run or undo on the same folder or log
    bool nulTerminated = false;        // list, preview, check, history: -z
    std::vector<std::string> operands; // FOLDER and NAMEs, LOGFILE or OUTFILE
};

// Returns an empty text, or the usage error.
std::string ParseCommandLine(const std::vector<std::string>& args, CommandLine& line);

std::string HelpText();

} // namespace zenkaru
