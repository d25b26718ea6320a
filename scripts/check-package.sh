#!/usr/bin/env bash
# Makes the Debian package from a finished build folder, installs it on this machine, checks what
# it put in place and removes it again.
# check-package.sh BUILD-FOLDER
set -euo pipefail
build=$(realpath "$1")

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

rm -f "$build"/zenkaru_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/zenkaru_*.deb)
dpkg-deb --info "$deb"
# dpkg-shlibdeps found the libraries the programs link.
depends=$(dpkg-deb --field "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libicu libstdc++6 libexiv2; do
    if [[ $depends != *"$library"* ]]; then
        echo "The package's Depends lacks $library: $depends" >&2
        exit 1
    fi
done

# Debian's own judgement of the package: no error and no warning. Informational tags are allowed:
# binary-has-unneeded-section (.comment, which CPack's strip keeps).
lintian_tags=$(lintian --info "$deb" 2>&1 || true)
echo "$lintian_tags"
if grep -E '^[EW]: ' <<<"$lintian_tags"; then
    echo "lintian found errors or warnings in $deb" >&2
    exit 1
fi

# One package check at a time on a machine where several builds run: each installs and removes
# the same package.
exec 9>"${TMPDIR:-/tmp}/zenkaru-package-check.lock"
flock 9
$sudo dpkg -i "$deb"
trap '$sudo dpkg -r zenkaru' EXIT

# The programs from their installed paths, without a display; a bad option is said without one too.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/zenkaru --version
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/zenkaru --bogus 2>/dev/null || status=$?
if [ "$status" -ne 2 ]; then
    echo "zenkaru --bogus without a display: exit status $status, not 2" >&2
    exit 1
fi
/usr/bin/zenkaru-cli --help >/dev/null
echo "zenkaru-cli --help: ok"
# The shooting dates' module, in the package's multiarch folder.
module=$(dpkg -L zenkaru | grep '^/usr/lib/.*/zenkaru/zenkaru-exiv2.so$')
if ldd /usr/bin/zenkaru /usr/bin/zenkaru-cli "$module" | grep 'not found'; then
    exit 1
fi

# exiv2 comes in through the installed module, only when a picture is read: a JPEG whose EXIF block
# holds a DateTimeOriginal alone, written byte by byte.
photos=$(mktemp -d)
trap '$sudo dpkg -r zenkaru; rm -rf "$photos"' EXIT
printf '\xff\xd8\xff\xe1\x00\x48Exif\x00\x00II*\x00\x08\x00\x00\x00\x01\x00\x69\x87\x04\x00\x01\x00\x00\x00\x1a\x00' >"$photos/IMG_1.jpg"
printf '\x00\x00\x00\x00\x00\x00\x01\x00\x03\x90\x02\x00\x14\x00\x00\x00\x2c\x00\x00\x00\x00\x00\x00\x00' >>"$photos/IMG_1.jpg"
printf '2024:05:03 10:11:12\x00\xff\xd9' >>"$photos/IMG_1.jpg"
if LD_DEBUG=files /usr/bin/zenkaru-cli list "$photos" 2>&1 >/dev/null | grep exiv2; then
    echo "zenkaru-cli list loaded exiv2" >&2
    exit 1
fi
taken=$(/usr/bin/zenkaru-cli preview --set 'cbboxFName=<撮影日時>_' --set editKeta=1 --set editSNo=1 "$photos")
if [[ $taken != 20240503_1.jpg$'\t'* ]]; then
    echo "The installed zenkaru-cli read no shooting date through its module: $taken" >&2
    exit 1
fi
echo "Shooting dates through $module: ok"
rm -rf "$photos"
trap '$sudo dpkg -r zenkaru' EXIT

desktop-file-validate /usr/share/applications/org.zenkaru.zenkaru.desktop
# Pedantic, and failing on a warning too; AppStream 0.16 reports the <developer> of 1.0 as an unknown
# tag, an info.
appstream=$(appstreamcli validate --pedantic --no-net /usr/share/metainfo/org.zenkaru.zenkaru.metainfo.xml 2>&1) || {
    echo "$appstream" >&2
    exit 1
}
echo "$appstream"
if grep -E '^[EW]: ' <<<"$appstream"; then
    echo "appstreamcli found errors or warnings in the metainfo" >&2
    exit 1
fi
for file in /usr/share/icons/hicolor/scalable/apps/zenkaru.svg /usr/share/icons/hicolor/48x48/apps/zenkaru.png \
    /usr/share/icons/hicolor/256x256/apps/zenkaru.png /usr/share/kio/servicemenus/zenkaru-dolphin.desktop \
    /usr/share/man/man1/zenkaru.1.gz /usr/share/man/man1/zenkaru-cli.1.gz \
    /usr/share/bash-completion/completions/zenkaru-cli /usr/share/zsh/vendor-completions/_zenkaru-cli \
    /usr/share/fish/vendor_completions.d/zenkaru-cli.fish /usr/share/zenkaru/Zenkaru.opt \
    /usr/share/doc/zenkaru/copyright /usr/share/doc/zenkaru/changelog.gz; do
    test -s "$file" || {
        echo "Not installed: $file" >&2
        exit 1
    }
done
# The manual pages render at 80 columns without a warning.
for page in zenkaru zenkaru-cli; do
    warnings=$(MANWIDTH=80 man --warnings -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)
    if [ -n "$warnings" ]; then
        echo "$page.1: $warnings" >&2
        exit 1
    fi
done
echo "Installed files: ok"

$sudo dpkg -r zenkaru
trap - EXIT
if [ -e /usr/bin/zenkaru ] || [ -e /usr/share/applications/org.zenkaru.zenkaru.desktop ]; then
    echo "dpkg -r left files behind" >&2
    exit 1
fi
echo "Package: built, installed, checked and removed."
