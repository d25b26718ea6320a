#!/usr/bin/env bash
# Writes a manual page from a program's own --help, so that the page says what the program does:
# the text keeps its layout (it is laid out in columns, in two languages), its headings become
# the page's sub-headings.
# man-from-help.sh PROGRAM NAME VERSION SUMMARY SEE-ALSO OUTPUT
set -euo pipefail
program=$1 name=$2 version=$3 summary=$4 see_also=$5 output=$6

help=$("$program" --help)
# The build's date unless SOURCE_DATE_EPOCH fixes it, as a reproducible build asks.
date=$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%Y-%m-%d)

# Backslashes and hyphens as roff wants them; a line starting with "." or "'" would be a request.
escape() {
    sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\([.']\)/\\\\\&\1/" -e 's/"/\\(dq/g'
}

{
    printf '.\\" Made from %s --help by scripts/man-from-help.sh.\n' "$name"
    printf '.TH "%s" 1 "%s" "%s %s" "User Commands"\n' "${name^^}" "$date" "$name" "$version"
    printf '.SH NAME\n%s \\- %s\n' "$(escape <<<"$name")" "$(escape <<<"$summary")"
    printf '.SH DESCRIPTION\n.nf\n'
    # A line at the left margin that ends with ":" is a heading.
    escape <<<"$help" | sed -e 's/^\([^ ].*:\)$/.fi\n.SS "\1"\n.nf/'
    printf '.fi\n.SH "SEE ALSO"\n'
    for page in $see_also; do
        printf '.BR %s (1)\n' "$page"
    done
} >"$output.tmp"
mv "$output.tmp" "$output"
