#!/usr/bin/env bash
# The shared-mime-info file gives scene documents their type by name and by their header,
# and Windows screensavers theirs, in a MIME database of its own beside the system's types.
# usage: mime_test.sh MIME_XML VELLUMO_DOC
set -euo pipefail
source "$(dirname "$0")/common.sh"
mime_xml=$1 vellumo_doc=$2
need_tools update-mime-database gio
system_types=/usr/share/mime/packages/freedesktop.org.xml
[[ -f $system_types ]] || skip "$system_types is missing (package shared-mime-info)"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/data/mime/packages" "$tmp/home" "$tmp/files"
cp "$system_types" "$mime_xml" "$tmp/data/mime/packages/"
update-mime-database "$tmp/data/mime" 2>"$tmp/update.log" ||
    { cat "$tmp/update.log"; fail "update-mime-database refused the file"; }

"$vellumo_doc" demo "$tmp/files/scene.vlx"
cp "$tmp/files/scene.vlx" "$tmp/files/scene-without-extension"
# A document whose header another writer chose: recognised by its name only.
printf '\xff\xfe\xff\x03O\0t\0h\0' >"$tmp/files/other-header.vlx"
printf 'MZ\x90\0\x03\0\0\0' >"$tmp/files/lake.scr"
printf 'VMK v 4.0.0 is the header of a scene document\n' >"$tmp/files/notes"

failures=()
while read -r file expected; do
    type=$(XDG_DATA_HOME=$tmp/home XDG_DATA_DIRS=$tmp/data \
        gio info -a standard::content-type "$tmp/files/$file" |
        sed -n 's/^ *standard::content-type: //p')
    [[ $type == "$expected" ]] || failures+=("$file: $type, not $expected")
done <<'CASES'
scene.vlx application/x-vellumo-scene
scene-without-extension application/x-vellumo-scene
other-header.vlx application/x-vellumo-scene
lake.scr application/x-vellumo-screensaver
notes text/plain
CASES
((${#failures[@]} == 0)) || fail "$(printf '\n  %s' "${failures[@]}")"
echo "scene documents and screensavers have their types"
