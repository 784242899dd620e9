#!/usr/bin/env bash
# Vellumo beside a peer: xscreensaver's glslideshow (pictures with pan, zoom and fades) and
# Vellumo playing a picture-only slide show of the same pictures with the moving camera and
# fades, one after the other for SECONDS each in the same 1280x720 screen of a private Xvfb.
# Prints frames per second and CPU seconds per second (the whole process, the software
# rasteriser's threads included) of both, the ratio of CPU per frame, and Vellumo's CPU per
# second when held to the frame rate the peer reached.
# Installs xscreensaver-gl when it is missing (apt-get; run as root).
# Usage: bench/peer_compare.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
exe="$build/app/vellumo"
maker="$build/bench/make_picture_show"
for f in "$exe" "$maker"; do
    [ -x "$f" ] || { echo "no $f: build the vellumo and make_picture_show targets" >&2; exit 1; }
done
hack=/usr/libexec/xscreensaver/glslideshow
if [ ! -x "$hack" ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q xscreensaver-gl >/dev/null
fi

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
"$maker" "$work/pictures"
cc -shared -fPIC -O2 -o "$work/swap_counter.so" "$here/swap_counter.c" -ldl

exec {fd}<> <(:)
Xvfb -screen 0 1280x720x24 -nolisten tcp -displayfd "$fd" >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 -u "$fd" display
export DISPLAY=":$display"
hz=$(getconf CLK_TCK)

# Runs a program for $seconds and prints its CPU seconds (user and system, every thread).
cpu_of() {
    "$@" &
    local pid=$!
    sleep "$seconds"
    local ticks
    ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v t="$ticks" -v hz="$hz" 'BEGIN { printf "%.3f", t / hz }'
}

# glslideshow reads its pictures from the folder ~/.xscreensaver names; 30 frames a second
# (-delay in microseconds), a picture every 8 s with 1 s fades, as the Vellumo show does.
# It runs in the idle scheduling class that Vellumo puts itself in, so that on a busy machine
# both get the same share of what is left.
mkdir -p "$work/home"
printf 'imageDirectory:\t%s\ngrabDesktopImages:\tFalse\nchooseRandomImages:\tTrue\n' \
    "$work/pictures" >"$work/home/.xscreensaver"
peer_cpu=$(HOME="$work/home" SWAP_COUNTER_FILE="$work/peer.frames" \
    LD_PRELOAD="$work/swap_counter.so" cpu_of chrt --idle 0 "$hack" -root -delay 33333 -duration 8 -pan 8 \
    -fade 1 -zoom 75)
peer_frames=$(od -An -t u8 "$work/peer.frames" 2>/dev/null | tr -d ' ' || echo 0)

own_cpu=$(XDG_CONFIG_HOME="$work/home" VELLUMO_FRAME_STATS="$work/own.frames" \
    cpu_of "$exe" /s --fps 30 --mute "$work/pictures/picture-show.vlx")
own_frames=$(cat "$work/own.frames" 2>/dev/null || echo 0)
# glslideshow does not reach 30 frames a second here: Vellumo again, held to the rate the
# peer reached, compares the CPU per second at the same frame rate.
same_fps=$(awk -v s="$seconds" -v pf="${peer_frames:-0}" \
    'BEGIN { r = int(pf / s + 0.5); print (r < 1 ? 1 : (r > 30 ? 30 : r)) }')
same_cpu=$(XDG_CONFIG_HOME="$work/home" VELLUMO_FRAME_STATS="$work/same.frames" \
    cpu_of "$exe" /s --fps "$same_fps" --mute "$work/pictures/picture-show.vlx")
same_frames=$(cat "$work/same.frames" 2>/dev/null || echo 0)

awk -v s="$seconds" -v pf="${peer_frames:-0}" -v pc="$peer_cpu" -v of="$own_frames" \
    -v oc="$own_cpu" -v sr="$same_fps" -v sf="$same_frames" -v sc="$same_cpu" 'BEGIN {
    printf "glslideshow: %.1f frames per second, %.3f CPU seconds per second\n", pf / s, pc / s
    printf "vellumo:     %.1f frames per second, %.3f CPU seconds per second\n", of / s, oc / s
    printf "vellumo --fps %d: %.1f frames per second, %.3f CPU seconds per second\n", sr,
           sf / s, sc / s
    if (pf > 0 && of > 0 && pc > 0)
        printf "ratio (vellumo / glslideshow): %.2f of the CPU per second, %.2f per frame\n",
               oc / pc, (oc / of) / (pc / pf)
    if (pc > 0 && sf > 0)
        printf "ratio at the same frame rate: %.2f of the CPU per second\n", sc / pc
}'
