#!/usr/bin/env bash
# Installs the Debian packages the build needs; packages already present are skipped,
# so a second run costs only the dpkg queries.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libicu-dev libgtest-dev libgmock-dev libbenchmark-dev)
# The windows: Qt 6 with its platform plugins, the Japanese font they are laid out for, and Xvfb
# for screenshots of them without a desktop; xdotool types and clicks in the end-to-end test.
packages+=(qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-noto-cjk xvfb xauth xdotool)
# The Debian package and its checks: dpkg-shlibdeps (dpkg-dev, file), the desktop entry's and the
# metainfo's validators, man to read the manual pages, scdoc to write them, lintian to judge the package.
packages+=(dpkg-dev file desktop-file-utils appstream man-db scdoc lintian)
# The shells whose completions are shipped, to test them.
packages+=(zsh fish)
# An exFAT volume through FUSE, for the tests of file systems without no-replace renames.
packages+=(exfat-fuse exfatprogs)
# Shooting dates of photos: the exiv2 library, and the exiv2 and exiftool commands the benchmark
# measures it against.
packages+=(libexiv2-dev exiv2 libimage-exiftool-perl)
# The peers the command line's run is measured against (perl rename, mmv), and GNU time for the
# peak memory of each; all small.
packages+=(rename mmv time)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
