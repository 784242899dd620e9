#!/usr/bin/env bash
# Builds Vellumo and plays the built-in demo scene: in the test window when a display exists,
# otherwise (a server without $DISPLAY) as a short headless sequence of PNG frames.
# Installs what it needs. Extra arguments go to vellumo.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vellumo
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Playing the demo in the test window; close the window to end."
    exec build/app/vellumo /t "$@"
fi
out="$root/build/demo-frames"
rm -rf "$out"
mkdir -p "$out"
echo "No display: rendering the demo's first 4 seconds headless."
build/app/vellumo --frames "$out" --from 0 --to 4 --size 1280x720 --fps 10 "$@"
echo "Wrote $(ls "$out" | wc -l) frames to $out"
