#!/usr/bin/env bash
# A manual page against its program: every option and command of --help (and every field of
# zenkaru-cli's --set) is described in the page and the page describes none that --help lacks;
# the page renders at 80 columns with no warning from man and no line wider than that.
# manpage_test.sh PROGRAM PAGE-SOURCE.scd BUILT-PAGE
set -uo pipefail
program=$1 source=$2 page=$3
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

help=$("$program" --help) || fail "$program --help failed"
# The text of one section of the page source, "# NAME" to the next "# ".
section() {
    sed -n "/^# $1\$/,/^# /p" "$source"
}

# Options: "  -h, --help", "  --set FIELD=VALUE", "  -z" at the start of the options' lines.
mapfile -t options < <(sed -n '/Options:$/,/^$/p' <<<"$help" | grep -oE '^  (-[a-z], )?--?[a-z][a-z-]*|^  --( |$)' |
    tr ',' '\n' | tr -d ' ' | sort -u)
[[ ${#options[@]} -ge 2 ]] || fail "no options read from --help"
page_options=$(section OPTIONS)
for option in "${options[@]}"; do
    grep -qF -- "*$option*" <<<"$page_options" || fail "$option of --help is not in the page's OPTIONS"
done
while read -r option; do
    grep -qE -- "(^|[ [])$option([] ,]|$)" <<<"$help" || fail "the page's $option is not in --help"
done < <(grep -oE '^\*--?[a-z][a-z-]*\*|^\*--\*' <<<"$page_options" | tr -d '*')

# Commands: the second word of each usage line of zenkaru-cli.
mapfile -t commands < <(sed -n '/Usage:$/,/^$/p' <<<"$help" | awk '$1 == "zenkaru-cli" && $2 !~ /^-/ {print $2}')
for command in "${commands[@]}"; do
    section COMMANDS | grep -qxF -- "*$command*" || fail "command $command is not in the page's COMMANDS"
    section SYNOPSIS | grep -qF -- "*zenkaru-cli $command*" || fail "command $command is not in the SYNOPSIS"
done

# Fields of --set, each with its English meaning in the page.
mapfile -t fields < <(sed -n '/Fields.*:$/,$s/^  \([A-Za-z][A-Za-z0-9]*\)  .*/\1/p' <<<"$help")
for field in "${fields[@]}"; do
    section FIELDS | grep -qE -- "(^|, )\*$field\*" || fail "field $field is not in the page's FIELDS"
done
while read -r field; do
    printf '%s\n' "${fields[@]}" | grep -qxF -- "$field" || fail "the page's field $field is not in --help"
done < <(section FIELDS | grep -oE '(^|, )\*[A-Za-z][A-Za-z0-9]*\*' | sed 's/^, //' | tr -d '*')

for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
    grep -qx "# $heading" "$source" || fail "no section $heading"
done

# Rendered as a reader sees it: man's own warnings, and the width.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man --warnings: $warnings"
width=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | wc -L)
((width <= 80)) || fail "the page is $width columns wide at MANWIDTH=80"

((failed == 0)) && echo "ok: $(basename "$page")"
exit $failed
