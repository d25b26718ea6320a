#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No desktop to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
    echo "Without one: xvfb-run build/src/app/zenkaru, or the command line: build/src/cli/zenkaru-cli --help" >&2
    exit 1
fi
exec build/src/app/zenkaru "$@"
