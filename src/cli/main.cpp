#include "cli/Commands.h"

#include <iostream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Big lists live in blocks of their own, handed back when freed. Left to itself, malloc raises
    // this threshold to each big block freed and then keeps the next ones' pages when they go,
    // which lifted the peak of a run or preview over 100,000 files by 1-1.5 MB.
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = zenkaru::RunCommandLine(args, std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
    std::cout.flush();
    return std::cout ? status : zenkaru::kExitSomeFailed;
}
