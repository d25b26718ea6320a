#!/usr/bin/env bash
# Builds the zenkaru-cli of an older commit, for bench_cli_peers --cli-before: a detached worktree
# of this repository at COMMIT in FOLDER (made when missing), built in Release without the windows.
# Prints the path of the program.
#   bench/scripts/build-cli-at.sh 291dd79 /tmp/zenkaru-291dd79
set -euo pipefail
commit=${1:?commit}
folder=${2:?folder}
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
if [ ! -e "$folder/.git" ]; then
    git -C "$root" worktree add --detach "$folder" "$commit" >&2
fi
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$folder" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENKARU_BUILD_GUI=OFF \
    -DZENKARU_BUILD_TESTS=OFF -DZENKARU_BUILD_BENCH=OFF "${launcher[@]}" >&2
cmake --build "$folder/build" -j2 --target zenkaru-cli >&2
find "$folder/build" -name zenkaru-cli -type f -perm -u+x | head -1
