#!/usr/bin/env bash
# Runs the built-in demo in the test window for 20 s under a private Xvfb and reports frames
# per second and CPU seconds per second. Usage: bench/host_test_window_bench.sh [BUILD_DIR]
# [SECONDS] [extra vellumo options, e.g. --fps 60]
set -euo pipefail
build=${1:-build}
seconds=${2:-20}
shift $(( $# > 2 ? 2 : $# )) || true
exe="$build/app/vellumo"
[ -x "$exe" ] || { echo "no $exe: build the vellumo target first" >&2; exit 1; }
exec {fd}<> <(:)
Xvfb -screen 0 1280x720x24 -nolisten tcp -displayfd "$fd" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r -t 20 -u "$fd" display
export DISPLAY=":$display"
stats=$(mktemp)
VELLUMO_FRAME_STATS="$stats" "$exe" /t "$@" &
pid=$!
sleep "$seconds"
ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
kill -TERM "$pid"
wait "$pid" || true
hz=$(getconf CLK_TCK)
frames=$(cat "$stats" 2>/dev/null || echo 0)
rm -f "$stats"
awk -v f="$frames" -v s="$seconds" -v t="$ticks" -v hz="$hz" 'BEGIN {
    printf "test window, %d s: %.1f frames per second, %.3f CPU seconds per second\n",
           s, f / s, t / hz / s }'
