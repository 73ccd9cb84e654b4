#!/usr/bin/env bash
# Builds and runs every test: the Release build (unit, concurrency and host tests, plus a short
# benchmark smoke run), the unit tests and fuzzers under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the concurrency tests under ThreadSanitizer.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
builds="${PYRELITH_BUILD_ROOT:-$root/build}"
fuzz_seconds="${PYRELITH_FUZZ_SECONDS:-60}"
jobs="${PYRELITH_JOBS:-$(nproc)}"

"$root/tools/setup-system.sh"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

configure() {
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
}

echo "== Release build and tests"
configure "$builds/release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$builds/release" -j "$jobs"
ctest --test-dir "$builds/release" --output-on-failure -j "$jobs"
if [ -x "$builds/release/bench/pyrelith_bench" ]; then
    "$builds/release/bench/pyrelith_bench" --benchmark_min_time=0.01 >/dev/null
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure "$builds/asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPYRELITH_SANITIZERS=address,undefined -DPYRELITH_BUILD_FUZZERS=ON \
    -DPYRELITH_BUILD_HOST_TESTS=OFF -DPYRELITH_BUILD_BENCH=OFF
asan_targets=(pyrelith_unit_tests)
[ -d "$root/tests/concurrency" ] && ls "$root"/tests/concurrency/*.cpp >/dev/null 2>&1 && asan_targets+=(pyrelith_concurrency_tests)
fuzzers=()
for source in "$root"/tests/fuzz/*Fuzzer.cpp; do
    [ -e "$source" ] || continue
    fuzzers+=("pyrelith_$(basename "$source" .cpp)")
done
cmake --build "$builds/asan" -j "$jobs" --target "${asan_targets[@]}" "${fuzzers[@]}"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$builds/asan" --output-on-failure -j "$jobs"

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

if [ -d "$root/tests/concurrency" ] && ls "$root"/tests/concurrency/*.cpp >/dev/null 2>&1; then
    echo "== ThreadSanitizer"
    # GCC: its shared ThreadSanitizer runtime lets the tests' allocation counter replace
    # operator new, which clang's static runtime does not.
    configure "$builds/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPYRELITH_SANITIZERS=thread -DPYRELITH_BUILD_HOST_TESTS=OFF -DPYRELITH_BUILD_BENCH=OFF
    cmake --build "$builds/tsan" -j "$jobs" --target pyrelith_concurrency_tests
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --test-dir "$builds/tsan" --output-on-failure -L concurrency
fi

echo "All test stages passed."
