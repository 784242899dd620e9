#!/usr/bin/env bash
# Pictures of the configuration program's dialogs for the README: the configuration window
# (with its live preview of the built-in demo), Display Settings and Sound Settings, drawn
# on an Xvfb server of their own with fresh settings. Usage: dialog-screenshots.sh [DIR]
# (default docs/dialogs). Expects a build in build/ (scripts/play-demo.sh makes one).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/dialogs}")
config="$root/build/app/vellumo-config"
[[ -x "$config" ]] || { echo "no $config: build first (cmake --build build --target vellumo)" >&2; exit 1; }

settings=$(mktemp -d)
exec {displayfd}<> <(:)
Xvfb -screen 0 1280x720x24 -nolisten tcp -noreset -displayfd "$displayfd" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$settings"' EXIT
read -r -t 20 -u "$displayfd" number
mkdir -p "$out"
DISPLAY=":$number" GDK_BACKEND=x11 XDG_CONFIG_HOME="$settings" "$config" --screenshots "$out"
ls "$out"
