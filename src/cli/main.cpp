#include "cli/Commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = zenkaru::RunCommandLine(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : zenkaru::kExitSomeFailed;
}
