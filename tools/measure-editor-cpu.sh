#!/usr/bin/env bash
# Measures the CPU time the open editor costs while audio runs, through a real window on a private
# X server, at the opening size and the largest size. Prints a table; fails only when the editor
# cannot be opened. PYRELITH_MEASURE_SECONDS sets each phase's length (10 s by default).
#
# With bundle folders as arguments (other builds' Pyrelith.vst3), it measures each of them in turn
# instead of this build's, PYRELITH_MEASURE_ROUNDS times (1 by default), alternating, so that
# builds are compared in one run on the same machine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PYRELITH_BUILD_ROOT:-$root/build}/release"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${PYRELITH_JOBS:-$(nproc)}" --target pyrelith_host_tests

measure() {
    "$build/tests/host/pyrelith_host_tests_artefacts/Release/pyrelith_host_tests" \
        --gtest_also_run_disabled_tests --gtest_filter='EditorCpu.*'
}

if [ $# -eq 0 ]; then
    measure
    exit
fi

for round in $(seq "${PYRELITH_MEASURE_ROUNDS:-1}"); do
    for bundle in "$@"; do
        echo "== round $round: $bundle"
        PYRELITH_VST3_BUNDLE="$bundle" measure | sed -n '/^CPU in/,/^editor at 1920/p'
    done
done
