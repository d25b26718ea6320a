#!/usr/bin/env bash
# Fails, naming the file and the line, when a source includes a header from a folder its library
# may not use, or a library's CMakeLists.txt links one. The table below is the one statement of
# the layering; each folder's CMakeLists.txt names the same libraries.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder of src/ may include, its own folder first. "icu" stands for <unicode/...>,
# "qt" for Qt's headers.
declare -A may_use=(
    [types]="types"
    [locale]="locale icu"
    [engine]="engine types locale"
    [platform]="platform types"
    [exif]="exif types platform"
    [run]="run types engine platform"
    [storage]="storage types platform icu"
    [cli]="cli types locale engine platform exif run storage"
    [ui]="ui types locale engine platform exif run storage qt"
    [app]="app ui types locale engine platform run storage qt"
)
# tests/<folder> may use what its folder may use, and the shared test support; bench/ and fuzz/
# may use the core, and bench/ui/ the windows too.
core="types locale engine platform run storage"
support="support types platform icu"
bench="$core exif support"
fuzz="$core"

allowed_for() {
    case "$1" in
    src/*/*) echo "${may_use[$(cut -d/ -f2 <<<"$1")]:-}" ;;
    tests/support/*) echo "$support" ;;
    tests/*/*) echo "${may_use[$(cut -d/ -f2 <<<"$1")]:-} support" ;;
    bench/ui/*) echo "$bench ui qt" ;;
    bench/*) echo "$bench" ;;
    fuzz/*) echo "$fuzz" ;;
    esac
}

project_folders=" ${!may_use[*]} support "
failed=0
fail() {
    echo "$1" >&2
    failed=1
}

while IFS= read -r file; do
    allowed=" $(allowed_for "$file") "
    if [ "$allowed" = "  " ]; then
        fail "$file: no layer is known for this folder; add it to scripts/check-layers.sh"
        continue
    fi
    while IFS= read -r hit; do
        line=${hit%%:*}
        header=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$hit")
        case "$header" in
        ../* | */../*) fail "$file:$line: includes \"$header\": write includes from src/ or tests/, not relative"; continue ;;
        unicode/*) layer=icu ;;
        Q[A-Za-z]* | Qt[A-Za-z]*/*) layer=qt ;;
        */*) layer=${header%%/*} ;;
        *) continue ;;
        esac
        if [ "$layer" != icu ] && [ "$layer" != qt ] && [[ "$project_folders" != *" $layer "* ]]; then
            continue
        fi
        if [[ "$allowed" != *" $layer "* ]]; then
            fail "$file:$line: includes \"$header\", but $(dirname "$file")/ may use only:$allowed"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(find src tests bench fuzz -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# The libraries each src/ folder's CMakeLists.txt names must be among those it may use.
for cmake in src/*/CMakeLists.txt; do
    folder=$(basename "$(dirname "$cmake")")
    allowed=" ${may_use[$folder]:-} "
    while IFS= read -r hit; do
        line=${hit%%:*}
        library=${hit#*:}
        case "$library" in
        ICU::*) layer=icu ;;
        Qt*) layer=qt ;;
        *) layer=${library#zenkaru_} ;;
        esac
        if [ "$layer" != icu ] && [ "$layer" != qt ] && [[ "$project_folders" != *" $layer "* ]]; then
            continue
        fi
        if [[ "$allowed" != *" $layer "* ]]; then
            fail "$cmake:$line: links $library, but $folder/ may use only:$allowed"
        fi
    done < <(grep -noE 'zenkaru_[a-z_]+|ICU::[a-z0-9]+|Qt6?::[A-Za-z]+' "$cmake" || true)
done

if [ "$failed" -ne 0 ]; then
    echo "Layer check failed: see the table in scripts/check-layers.sh." >&2
    exit 1
fi
echo "Layer check passed."
