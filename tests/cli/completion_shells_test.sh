#!/usr/bin/env bash
# The zsh and fish completions of zenkaru-cli against the built program: commands, options, the
# fields of --set and their values, the NAMEs of a folder whose name holds blanks. zsh completes
# in an interactive shell on a pseudo-terminal (zsh_complete.zsh).
# completion_shells_test.sh ZSH-COMPLETION FISH-COMPLETION ZENKARU-CLI
set -uo pipefail
zsh_completion=$(realpath "$1") fish_completion=$(realpath "$2")
PATH=$(dirname "$(realpath "$3")"):$PATH
export PATH
failed=0
for shell in zsh fish; do
    if ! command -v "$shell" >/dev/null; then
        echo "$shell is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done
zsh -n "$zsh_completion" || failed=1
zsh_helper=$(dirname "$(realpath "$0")")/zsh_complete.zsh
fish -n "$fish_completion" || failed=1

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/my photos" "$folder/pictures"
touch "$folder/my photos/IMG_1.jpg" "$folder/my photos/IMG_2.jpg" "$folder/my photos/notes.txt"
cd "$folder" || exit 1

# LINE, then the candidates expected, sorted, on one line.
expect()
{
    local got
    got=$(fish -N -c "source '$fish_completion'; complete -C '$1'" | cut -f1 | sort | tr '\n' ' ' | sed 's/ $//')
    # shellcheck disable=SC2053
    if [[ $got != $2 ]]; then
        echo "FAIL (fish): '$1' gave '$got', expected '$2'"
        failed=1
    fi
}

expect_zsh()
{
    local got
    got=$(zsh -f "$zsh_helper" "$(dirname "$zsh_completion")" "$(dirname "$(command -v zenkaru-cli)")" "$1" |
        sort | tr '\n' ' ' | sed 's/ $//')
    if [[ $got != "$2" ]]; then
        echo "FAIL (zsh): '$1' gave '$got', expected '$2'"
        failed=1
    fi
}

expect 'zenkaru-cli ' 'check history list preview run save-format undo'
expect 'zenkaru-cli run --s' '--set --strict-order'
expect 'zenkaru-cli list --' '--all --format --help --natural --set'
expect 'zenkaru-cli undo --' '--help --last --strict-order'
expect 'zenkaru-cli preview --set rdgpExt=' 'rdgpExt=0 rdgpExt=1 rdgpExt=2 rdgpExt=3'
expect 'zenkaru-cli preview --set ckboxU' 'ckboxUNowTime= ckboxUTime= ckboxUZero='
expect 'zenkaru-cli preview m' 'my photos/'
expect 'zenkaru-cli preview my\ photos IMG' 'IMG_1.jpg IMG_2.jpg'
expect "zenkaru-cli run --set editSNo=1 \"my photos\" n" 'notes.txt'
expect_zsh 'zenkaru-cli ' 'check history list preview run save-format undo'
expect_zsh 'zenkaru-cli list --' '--all --format --help --natural --set'
expect_zsh 'zenkaru-cli preview --set rdgpExt=' '0 1 2 3'
expect_zsh 'zenkaru-cli preview my\ photos IMG' 'IMG_1.jpg IMG_2.jpg'
expect_zsh "zenkaru-cli run --set editSNo=1 'my photos' " 'IMG_1.jpg IMG_2.jpg notes.txt'
exit $failed
