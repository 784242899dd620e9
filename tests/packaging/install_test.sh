#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed programs from there:
# every file lands where the desktop and the daemons look for it, and the programs work
# away from the build folder.
# usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=$1 version=$2

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" ||
    { cat "$tmp/install.log"; fail "cmake --install failed"; }
export XDG_CONFIG_HOME=$tmp/config  # the user's settings stay out of it

for file in bin/vellumo bin/vellumo-doc bin/vellumo-config bin/vellumo-pack \
    share/man/man6/vellumo.6 share/man/man1/vellumo-doc.1 \
    share/applications/vellumo.desktop share/applications/screensavers/vellumo.desktop \
    share/icons/hicolor/scalable/apps/vellumo.svg \
    share/mime/packages/vellumo.xml share/thumbnailers/vellumo.thumbnailer \
    share/xscreensaver/config/vellumo.xml libexec/xsecurelock/saver_vellumo \
    share/bash-completion/completions/vellumo share/bash-completion/completions/vellumo-doc \
    share/bash-completion/completions/vellumo-config share/bash-completion/completions/vellumo-pack; do
    [[ -f $prefix/$file ]] || fail "not installed: $file"
done
# FFmpeg's module, which the programs open from ../lib*/vellumo when music plays or a clip is
# written; --version below shows that the installed player finds it.
compgen -G "$prefix/lib*/vellumo/vellumo-ffmpeg.so" >/dev/null || fail "not installed: the FFmpeg module"
for program in bin/vellumo bin/vellumo-doc bin/vellumo-config bin/vellumo-pack libexec/xsecurelock/saver_vellumo; do
    [[ -x $prefix/$program ]] || fail "not executable: $program"
done
grep -q "Vellumo $version" "$prefix/share/man/man6/vellumo.6" ||
    fail "the man page does not carry the version $version"

# --version: ours and the libraries', the OpenGL driver's from a headless context.
"$prefix/bin/vellumo" --version >"$tmp/version" 2>"$tmp/version.err" ||
    { cat "$tmp/version.err"; fail "vellumo --version failed"; }
[[ $(head -n1 "$tmp/version") == "vellumo $version" ]] || fail "first line: $(head -n1 "$tmp/version")"
grep -qE '^SDL [0-9]+\.[0-9]+\.[0-9]+$' "$tmp/version" || fail "no SDL version: $(cat "$tmp/version")"
grep -qE '^FFmpeg .*libavcodec [0-9]+\.' "$tmp/version" || fail "no FFmpeg version: $(cat "$tmp/version")"
grep -qE '^OpenGL: .+, .*[0-9]' "$tmp/version" || fail "no OpenGL driver: $(cat "$tmp/version")"
[[ $("$prefix/bin/vellumo-config" --version) == "vellumo-config $version" ]] ||
    fail "vellumo-config --version"

# A headless frame of the built-in demo, at the size asked for.
"$prefix/bin/vellumo" --render "$tmp/frame.png" --at 0.5 --size 64x36 ||
    fail "the installed vellumo cannot render headless"
[[ $(png_size "$tmp/frame.png") == 64x36 ]] || fail "frame size $(png_size "$tmp/frame.png")"

# The demo written out and read back.
"$prefix/bin/vellumo-doc" demo "$tmp/demo.vlx"
"$prefix/bin/vellumo-doc" inspect "$tmp/demo.vlx" >"$tmp/demo.json"
grep -q '"header": "VMK v 4.0.0"' "$tmp/demo.json" || fail "inspect: $(head -c 300 "$tmp/demo.json")"

# A single-file saver made by the installed vellumo-pack (which copies the vellumo beside it)
# plays the scene it carries.
"$prefix/bin/vellumo-pack" "$tmp/demo.vlx" -o "$tmp/demo-saver" || fail "vellumo-pack failed"
"$tmp/demo-saver" --render "$tmp/packed.png" --at 0.5 --size 64x36 ||
    fail "the packed saver cannot render headless"
[[ $(png_size "$tmp/packed.png") == 64x36 ]] || fail "packed frame size $(png_size "$tmp/packed.png")"

# The XSecureLock saver finds the vellumo installed beside it, not one on the PATH: with a
# window id that is none, that vellumo says so.
set +e
env -i PATH=/nonexistent XSCREENSAVER_WINDOW=bogus "$prefix/libexec/xsecurelock/saver_vellumo" \
    2>"$tmp/saver.err"
code=$?
set -e
[[ $code == 1 ]] || fail "saver_vellumo exited with $code: $(cat "$tmp/saver.err")"
grep -q "XSCREENSAVER_WINDOW: 'bogus' is not a window id" "$tmp/saver.err" ||
    fail "saver_vellumo: $(cat "$tmp/saver.err")"
echo "installed into a temporary prefix and ran from there"
