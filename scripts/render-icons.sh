#!/usr/bin/env bash
# Renders the PNG icons from their SVG sources. The PNGs are committed, so the build never needs
# the renderer: run this after changing an SVG under data/icons/ and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh librsvg2-bin

icons=data/icons

# The program icon in the hicolor sizes the desktop looks for.
for size in 16 32 48 64 128 256; do
    dir="$icons/hicolor/${size}x${size}/apps"
    mkdir -p "$dir"
    rsvg-convert -w "$size" -h "$size" "$icons/zenkaru.svg" -o "$dir/zenkaru.png"
done

# The command icons, by their index in the window's image list.
for size in 16 32; do
    mkdir -p "$icons/actions/$size"
    for svg in "$icons"/actions/[0-9][0-9]-*.svg; do
        name=$(basename "$svg" .svg)
        rsvg-convert -w "$size" -h "$size" "$svg" -o "$icons/actions/$size/$name.png"
    done
done

echo "Rendered the icons under $icons/"
