#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer that halts on the first error. Installs what it needs.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh

jobs=$(nproc)

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== normal build =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMO_BENCH=ON

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVELLUMO_SANITIZE=ON

echo "== document fuzzer: libFuzzer for about a minute, seeded by our own writer =="
# Any crash, leak, timeout (5 s per input) or memory above 2 GB fails the run; the input that
# caused it is kept in build-fuzz/ as crash-*, leak-*, timeout-* or oom-*.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLUMO_FUZZ=ON -DVELLUMO_TESTS=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_document fuzz_seeds
mkdir -p build-fuzz/corpus
build-fuzz/fuzz/fuzz_document -max_total_time=60 -rss_limit_mb=2048 -timeout=5 \
    -print_final_stats=1 -artifact_prefix=build-fuzz/ build-fuzz/corpus build-fuzz/fuzz/seeds
