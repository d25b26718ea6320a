#!/usr/bin/env bash
# Installs what is missing, checks the layering, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
scripts/check-layers.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# In CI, the Debian package of that build: made, installed on the machine, checked and removed.
if [ "${CI:-}" = "true" ]; then
    scripts/check-package.sh build
fi

# In CI, the core and the command line once without Qt, as a machine without it builds them.
if [ "${CI:-}" = "true" ]; then
    cmake -S . -B build-nogui -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENKARU_BUILD_GUI=OFF -DZENKARU_BUILD_TESTS=OFF \
        -DZENKARU_BUILD_BENCH=OFF
    cmake --build build-nogui -j "$jobs" --target zenkaru-cli
fi

# In CI, once more under AddressSanitizer and UndefinedBehaviorSanitizer: this code handles raw file-name bytes.
if [ "${CI:-}" = "true" ] || [ "${ZENKARU_SANITIZE:-}" = "1" ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENKARU_SANITIZE=ON -DZENKARU_BUILD_BENCH=OFF
    cmake --build build-asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi
