#!/usr/bin/env bash
# The bash completion of zenkaru-cli against the built program: it reads the commands, options
# and fields from --help, so a change of that text's layout shows here.
# completion_test.sh COMPLETION-SCRIPT ZENKARU-CLI
set -uo pipefail
source "$1"
cli=$(realpath "$2")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/photos" "$folder/pictures" "$folder/my photos"
touch "$folder/my photos/IMG_3.jpg" "$folder/my photos/IMG_4.jpg"
touch "$folder/photos/IMG_1.jpg" "$folder/photos/IMG_2.jpg" "$folder/photos/notes.txt" "$folder/plain.fmt"
cd "$folder" || exit 1
failed=0

# Completes LINE (the cursor at its end) as bash would and prints the candidates, sorted, on one line.
complete_line()
{
    COMP_LINE="$cli $1"
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _zenkaru_cli "$cli" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

# LINE, then a pattern the candidates must match (bash extended glob on the sorted list).
expect()
{
    local got
    got=$(complete_line "$1")
    # shellcheck disable=SC2053
    if [[ $got != $2 ]]; then
        echo "FAIL: '$1' gave '$got', expected '$2'"
        failed=1
    fi
}

expect '' '*check*history*list*preview*run*save-format*undo*'
expect 'pre' 'preview'
expect '-' '--help'
expect 'run --' '*--dest*--format*--help*--log*--natural*--set*'
expect 'list --' '*--format*--natural*--set*'
expect 'list --l' ''
expect 'undo -' '--help --last --strict-order --wait'
expect 'run --s' '--set --strict-order'
expect 'preview --order t' 'taken'
expect 'history -' '--help -z'
expect 'run --log x.log --f' '--force --format'
expect 'preview --set cbboxF' 'cbboxFName='
expect 'preview --set ckboxU' 'ckboxUNowTime= ckboxUTime= ckboxUZero='
expect 'preview --set rdgpMode=' '0 1 2 3 4 5'
expect 'preview --set ckboxDelete=1 --set editSNo=' ''
expect 'run --dest ' 'my photos photos pictures'
expect 'run --format p' 'photos pictures plain.fmt'
expect 'preview p' 'photos pictures'
expect 'preview --natural photos IMG' 'IMG_1.jpg IMG_2.jpg'
expect 'preview photos -- n' 'notes.txt'
expect 'save-format --set rdgpExt=2 pl' 'plain.fmt'
# A folder whose name holds blanks, typed with a backslash or in quotes, is one word.
expect 'preview my\ ' 'my photos'
expect 'preview my\ photos IMG' 'IMG_3.jpg IMG_4.jpg'
expect "preview 'my photos' IMG" 'IMG_3.jpg IMG_4.jpg'
expect 'run --set editSNo=1 "my photos" -- I' 'IMG_3.jpg IMG_4.jpg'
expect 'run --dest my\ photos --log x.log --f' '--force --format'
# Every field of the help is offered after --set.
fields=$(complete_line 'run --set ' | wc -w)
if ((fields < 40)); then
    echo "FAIL: only $fields fields after --set"
    failed=1
fi
exit $failed
