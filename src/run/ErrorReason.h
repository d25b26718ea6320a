#pragma once

#include <string>
#include <system_error>

namespace zenkaru {

// Why a file-system step failed, as a short Japanese sentence: the one table the window, the log and
// the command line use for the extra line of their messages. A code the table does not know is shown
// with its number, never as the system's English text.
std::string ErrorReasonText(std::error_code error);

} // namespace zenkaru
