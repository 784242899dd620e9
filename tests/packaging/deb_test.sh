#!/usr/bin/env bash
# Builds the Debian package from the build folder, as the README says, and checks its control
# file and its contents with dpkg-deb.
# usage: deb_test.sh BUILD_DIR VERSION SANITIZE(ON|OFF)
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=$1 version=$2 sanitize=$3

# The package is made from the normal build; a sanitizer build is not for shipping.
[[ $sanitize == ON ]] && skip "the Debian package is built from the normal build only"
need_tools cpack dpkg-deb dpkg-shlibdeps file

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log"; fail "cpack -G DEB failed"; }
arch=$(dpkg --print-architecture)
deb=$tmp/vellumo_${version}_${arch}.deb
[[ -f $deb ]] || fail "no $deb; made: $(ls "$tmp")"

# The control file: our name and version, and the libraries dpkg-shlibdeps found next to the
# drivers that EGL loads at run time.
dpkg-deb --field "$deb" >"$tmp/control"
field() { sed -n "s/^$1: //p" "$tmp/control"; }
[[ $(field Package) == vellumo ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for dependency in libc6 'libsdl2-2.0-0' 'libavcodec[0-9]+' 'libavformat[0-9]+' 'libegl1' \
    'libpng16-16' 'libgtk-4-1' 'libegl-mesa0' 'libgl1-mesa-dri' 'libfreetype6' \
    'libharfbuzz0b' 'libfontconfig1' 'fonts-dejavu-core'; do
    [[ $depends =~ (^|, )$dependency( |,|$) ]] || fail "Depends lacks $dependency: $depends"
done

# The contents: everything under /usr, each file where the desktop looks for it.
dpkg-deb --contents "$deb" >"$tmp/contents"
awk '{ print $6 }' "$tmp/contents" | grep -v '^\./usr/' | grep -v '^\./$' &&
    fail "files outside /usr"
for file in bin/vellumo bin/vellumo-doc bin/vellumo-config bin/vellumo-pack share/man/man6/vellumo.6 \
    share/man/man1/vellumo-doc.1 share/applications/vellumo.desktop \
    share/applications/screensavers/vellumo.desktop share/mime/packages/vellumo.xml \
    share/thumbnailers/vellumo.thumbnailer share/xscreensaver/config/vellumo.xml \
    libexec/xsecurelock/saver_vellumo share/bash-completion/completions/vellumo-doc \
    share/icons/hicolor/scalable/apps/vellumo.svg; do
    grep -q " \./usr/$file\$" "$tmp/contents" || fail "the package lacks /usr/$file"
done
# FFmpeg's module, whose libraries the Depends above come from.
grep -qE ' \./usr/lib(/[^/]+)?/vellumo/vellumo-ffmpeg\.so$' "$tmp/contents" ||
    fail "the package lacks FFmpeg's module"
grep -qE '^-rwxr-xr-x .* \./usr/libexec/xsecurelock/saver_vellumo$' "$tmp/contents" ||
    fail "saver_vellumo is not executable in the package"
echo "built $(basename "$deb"): $(du -h "$deb" | cut -f1)"
