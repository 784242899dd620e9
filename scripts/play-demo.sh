#!/usr/bin/env bash
# Builds Vellumo and plays the built-in demo scene. Installs what it needs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target vellumo
# Until the windowed player is in place: the demo's first 20 seconds (all three slides and
# their fades), headless, as numbered PNG frames.
out=build/demo-frames
rm -rf "$out"
build/app/vellumo --frames "$out" --from 0 --to 20 --fps 10 --size 960x540 "$@"
echo "The demo's frames are in $root/$out (frame-000000.png ... one every 0.1 s)"
