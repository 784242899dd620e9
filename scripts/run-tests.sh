#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer that halts on the first error; then the two document fuzzers for
# a minute each and the four file fuzzers for 20 seconds each. Installs what it needs.
#
# Each stage has a time budget, sized so that the whole stays under 52 minutes on two cores;
# its time is printed when it ends, and a stage over its budget is reported loudly (the run
# goes on: a slow machine is no failed test). Long runs belong in bench/, not here.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

jobs=$(nproc)
total_budget=3100
over_budget=()
run_start=$SECONDS

# stage NAME BUDGET_SECONDS COMMAND...: runs COMMAND, then prints its time against BUDGET.
stage() {
    local name=$1 budget=$2
    shift 2
    echo "== stage: $name (budget $budget s) =="
    local start=$SECONDS
    "$@"
    local took=$((SECONDS - start))
    echo "== stage: $name: $took s (budget $budget s) =="
    if ((took > budget)); then
        echo "!! WARNING: stage '$name' took $took s, over its budget of $budget s !!" >&2
        over_budget+=("$name")
    fi
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@"
    cmake --build "$dir" -j "$jobs"
}

# A test that runs past TIMEOUT seconds has hung: it fails, and the run goes on. A test that
# fails is run once more and fails the run only if it fails again: two failures outside our
# code come and go on a busy machine (the window tests run Vellumo at idle priority and wait
# for CPU the machine may not have; LeakSanitizer's tracer sometimes crashes at exit while
# llvmpipe's threads end). The first failure's output stays in the log.
run_ctest() {
    local dir=$1 timeout=$2
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout "$timeout" \
        --repeat until-pass:2
}

stage "dependencies" 60 bash scripts/install-deps.sh

stage "normal build" 660 configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLUMO_BENCH=ON
stage "normal tests" 330 run_ctest build 300

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
stage "AddressSanitizer + UndefinedBehaviorSanitizer build" 840 configure_and_build build-asan \
    -DCMAKE_BUILD_TYPE=Debug -DVELLUMO_SANITIZE=ON
stage "AddressSanitizer + UndefinedBehaviorSanitizer tests" 480 run_ctest build-asan 900

# The fuzzers: libFuzzer, seeded by our own writer with a document for every class. Any
# crash, leak, exception, timeout (5 s per input) or memory above 2 GB fails the run; the
# input that caused it is kept in build-fuzz/ as crash-*, leak-*, timeout-* or oom-*.
build_fuzzers() {
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELLUMO_FUZZ=ON -DVELLUMO_TESTS=OFF
    cmake --build build-fuzz -j "$jobs" --target fuzz_document fuzz_play fuzz_seeds \
        fuzz_image fuzz_wav fuzz_module fuzz_xfile fuzz_file_seeds
}

# fuzz TARGET SECONDS: runs a fuzzer for SECONDS over its own corpus and the seeds.
fuzz() {
    local target=$1 seconds=$2
    mkdir -p "build-fuzz/corpus-$target"
    "build-fuzz/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/$target-" \
        "build-fuzz/corpus-$target" build-fuzz/fuzz/seeds
}

# file_fuzz KIND SECONDS: a file fuzzer over its own corpus and the files our code makes
# for it. An input it fails on belongs in tests/fuzz/findings/KIND/ once fixed.
file_fuzz() {
    local kind=$1 seconds=$2
    mkdir -p "build-fuzz/corpus-fuzz_$kind"
    "build-fuzz/fuzz/fuzz_$kind" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=5 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/fuzz_$kind-" \
        "build-fuzz/corpus-fuzz_$kind" "build-fuzz/fuzz/file-seeds/$kind"
}

stage "fuzzer build" 360 build_fuzzers
stage "reading fuzzer" 75 fuzz fuzz_document 60
stage "playing fuzzer" 75 fuzz fuzz_play 60
for kind in image wav module xfile; do
    stage "$kind file fuzzer" 45 file_fuzz "$kind" 20
done

took=$((SECONDS - run_start))
echo "== all stages: $took s (budget $total_budget s) =="
if ((${#over_budget[@]} > 0)) || ((took > total_budget)); then
    echo "!! WARNING: over budget: ${over_budget[*]:-the whole run} !!" >&2
fi
