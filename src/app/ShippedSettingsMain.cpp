// Writes the settings files an installed copy starts with into the folder given, at build time,
// with the same code that reads them.
#include <cstdio>

#include "storage/SettingsSeed.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: zenkaru_shipped_settings FOLDER\n", stderr);
        return 2;
    }
    if (const std::error_code error = zenkaru::WriteShippedSettings(argv[1])) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    return 0;
}
