#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if [ -x build/src/app/zenkaru ]; then
    exec build/src/app/zenkaru "$@"
fi
echo "The main window is not built yet; the command-line front end is:"
if [ -x build/src/cli/zenkaru-cli ]; then
    exec build/src/cli/zenkaru-cli "${@:---help}"
fi
echo "(not built yet either: only the libraries and tests exist so far)"
