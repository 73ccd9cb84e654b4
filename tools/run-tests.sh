#!/usr/bin/env bash
# Builds and runs every test: the Release build (unit, concurrency and host tests, plus a short
# benchmark smoke run), the unit and concurrency tests and the fuzzers under AddressSanitizer +
# UndefinedBehaviorSanitizer, and the concurrency tests under ThreadSanitizer. The sanitizer build
# keeps JUCE's assertions, and a failed one fails the test that reached it.
#
# Each stage has its own build folder and names every option at every configure, so a folder that
# an earlier run (or tools/install.sh) configured differently cannot switch a stage's tests off;
# and every ctest run fails when it finds no test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
builds="${PYRELITH_BUILD_ROOT:-$root/build}"
fuzz_seconds="${PYRELITH_FUZZ_SECONDS:-60}"
jobs="${PYRELITH_JOBS:-$(nproc)}"

"$root/tools/setup-system.sh"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi

configure() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" -DPYRELITH_BUILD_PLUGIN=ON "$@" >/dev/null
}

# Tests that open windows need an X server; without one of our own, a virtual one serves.
with_display() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-screen 0 2560x1440x24" "$@"
    else
        "$@"
    fi
}

# Whether a folder, or any folder below it, holds C++ sources.
has_sources() {
    [ -d "$root/$1" ] && [ -n "$(find "$root/$1" -name '*.cpp' -print -quit)" ]
}

# Each test folder with sources must have given ctest tests under its label.
require_labels() {
    local dir="$1"; shift
    local label count
    for label in "$@"; do
        has_sources "tests/$label" || continue
        count="$(ctest --test-dir "$dir" -N -L "^$label\$" | sed -n 's/^Total Tests: *//p')"
        if [ "${count:-0}" -eq 0 ]; then
            echo "No $label tests were registered in $dir" >&2
            exit 1
        fi
    done
}

run_ctest() {
    with_display ctest --test-dir "$@" --output-on-failure --no-tests=error
}

echo "== Release build and tests"
configure "$builds/release" -DCMAKE_BUILD_TYPE=Release -DPYRELITH_SANITIZERS= \
    -DPYRELITH_BUILD_TESTS=ON -DPYRELITH_BUILD_HOST_TESTS=ON -DPYRELITH_BUILD_BENCH=ON \
    -DPYRELITH_BUILD_FUZZERS=OFF -DPYRELITH_LOG_ASSERTIONS=OFF
cmake --build "$builds/release" -j "$jobs"
require_labels "$builds/release" unit concurrency host
run_ctest "$builds/release" -j "$jobs"

if has_sources bench; then
    bench="$builds/release/bench/pyrelith_bench"
    if [ ! -x "$bench" ]; then
        echo "The benchmarks were not built: $bench is missing (is libbenchmark-dev installed?)" >&2
        exit 1
    fi
    echo "== Benchmark smoke run"
    "$bench" --benchmark_min_time=0.01 >/dev/null
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure "$builds/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPYRELITH_SANITIZERS=address,undefined -DPYRELITH_BUILD_FUZZERS=ON -DPYRELITH_BUILD_TESTS=ON \
    -DPYRELITH_BUILD_HOST_TESTS=OFF -DPYRELITH_BUILD_BENCH=OFF -DPYRELITH_LOG_ASSERTIONS=ON
asan_targets=(pyrelith_unit_tests)
has_sources tests/concurrency && asan_targets+=(pyrelith_concurrency_tests)
has_sources tests/display && asan_targets+=(pyrelith_display_tests)
fuzzers=()
for source in "$root"/tests/fuzz/*Fuzzer.cpp; do
    [ -e "$source" ] || continue
    fuzzers+=("pyrelith_$(basename "$source" .cpp)")
done
cmake --build "$builds/asan" -j "$jobs" --target "${asan_targets[@]}" "${fuzzers[@]}"
require_labels "$builds/asan" unit concurrency
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_ctest "$builds/asan" -j "$jobs" -L '^(unit|concurrency|display)$'

for fuzzer in "${fuzzers[@]}"; do
    echo "== $fuzzer for ${fuzz_seconds}s"
    corpus="$builds/asan/corpus/$fuzzer"
    mkdir -p "$corpus"
    seeds="$root/tests/fuzz/seeds/${fuzzer#pyrelith_}"
    seed_args=()
    [ -d "$seeds" ] && seed_args=("$seeds")
    "$builds/asan/tests/$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        "$corpus" "${seed_args[@]}" 2>&1 | tail -n 15
done

if has_sources tests/concurrency; then
    echo "== ThreadSanitizer"
    # GCC: its shared ThreadSanitizer runtime lets the tests' allocation counter replace
    # operator new, which clang's static runtime does not.
    configure "$builds/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPYRELITH_SANITIZERS=thread -DPYRELITH_BUILD_TESTS=ON -DPYRELITH_BUILD_HOST_TESTS=OFF \
        -DPYRELITH_BUILD_BENCH=OFF -DPYRELITH_BUILD_FUZZERS=OFF -DPYRELITH_LOG_ASSERTIONS=OFF
    cmake --build "$builds/tsan" -j "$jobs" --target pyrelith_concurrency_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        run_ctest "$builds/tsan" -L '^concurrency$'
fi

echo "All test stages passed."
