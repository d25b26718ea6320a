#!/usr/bin/env bash
# The built program as a person uses it, under Xvfb and driven by keys alone (xdotool): it starts
# in a fresh folder with a fresh HOME, the first-start messages are answered, a folder is typed
# into 変換元フォルダ with Enter, every row is chosen, "new_" is typed into 新ファイル名 / 前,
# 変換処理 runs and its log is closed; the files must then carry their new names on disk.
# 変換を元に戻す and the log's 元に戻す must give them their old names back.
# Exits 77 (skipped) where no X server can be started.
set -uo pipefail

program=${1:?usage: end_to_end_test.sh PATH_TO_ZENKARU}
for tool in Xvfb xdotool; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb=
app=
finish() {
    [ -n "$app" ] && kill "$app" 2> /dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$work"
}
trap finish EXIT
fail() {
    echo "FAIL: $*"
    echo "files: $(cd "$work/files" && ls | tr '\n' ' ')"
    exit 1
}

mkdir -p "$work/home" "$work/bin" "$work/files"
# A copy keeps its settings beside itself: a program folder with nothing in it yet.
cp "$program" "$work/bin/zenkaru"
for name in a b c; do
    printf '%s' "$name" > "$work/files/$name.txt"
done

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2> /dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "SKIP: no X server could be started (Xvfb: $(head -c 300 "$work/xvfb.log"))"
    exit 77
fi
export DISPLAY=:$(cat "$work/display")

(cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work" \
    QT_QPA_PLATFORM=xcb exec "$work/bin/zenkaru" > "$work/zenkaru.log" 2>&1) &
app=$!

# The first visible window whose title matches; empty when none comes within `seconds`.
window() {
    local pattern=$1 seconds=${2:-10} id
    for _ in $(seq $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2> /dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
# Keys to a window, which gets the keyboard focus first (there is no window manager to give it).
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id" && xdotool key --clearmodifiers --delay 80 "$@"
    sleep 0.3
}
typed() {
    xdotool windowfocus --sync "$1" && xdotool type --delay 30 "$2"
    sleep 0.3
}
# Answers every message box of the program ("Zenkaru") with Enter until none comes for a while.
answerMessages() {
    local box
    while box=$(window '^Zenkaru$' 2); do
        keys "$box" Return
    done
}
namesIn() {
    (cd "$work/files" && ls | tr '\n' ' ')
}

answerMessages
main=$(window '^Zenkaru - ' 10) || fail "the main window did not open"

# The source folder box has the focus at start; its text is replaced.
keys "$main" ctrl+a
typed "$main" "$work/files"
keys "$main" Return
keys "$main" alt+l x
keys "$main" Tab Tab
typed "$main" "new_"
keys "$main" alt+r r
log=$(window '^変換処理結果$' 20) || fail "the run showed no log window"
keys "$log" Escape
[ "$(namesIn)" = "new_000.txt new_001.txt new_002.txt " ] || fail "the files were not renamed"
contents=$(cat "$work/files"/* | fold -w1 | sort | tr -d '\n')
[ "$contents" = "abc" ] || fail "the renamed files lost their contents ($contents)"

keys "$main" alt+r u
log=$(window '^変換処理結果$' 10) || fail "変換を元に戻す showed no log window"
keys "$log" Tab Tab space
answerMessages
log=$(window '^変換処理結果$' 2) && keys "$log" Escape
for name in a b c; do
    [ "$(cat "$work/files/$name.txt" 2> /dev/null)" = "$name" ] || fail "undo did not restore $name.txt"
done
[ "$(namesIn)" = "a.txt b.txt c.txt " ] || fail "undo left other files"
echo "PASS: renamed through the window and undone"
