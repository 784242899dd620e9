#!/usr/bin/env bash
# The long run: plays the built-in demo, then a document that uses every family, headless for
# a simulated hour each (160x90, a step of 1/30 s), printing the highest resident memory and
# GL objects alive of every simulated minute, and fails when a minute after the first half
# rose more than 2 % above the second quarter. Usage: bench/soak.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-3600}
exe="$build/app/vellumo"
maker="$build/bench/make_every_family"
for tool in "$exe" "$maker"; do
    [ -x "$tool" ] || { echo "no $tool: build the vellumo and make_every_family targets" >&2; exit 1; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config"  # the user's settings change nothing here
"$maker" "$scratch/every-family.vlx"
status=0
for scene in "" "$scratch/every-family.vlx"; do
    echo "== ${scene:-the built-in demo}: $seconds s of scene time =="
    # shellcheck disable=SC2086  # an empty SCENE means the demo
    "$exe" --soak "$seconds" $scene || status=$?
done
exit "$status"
