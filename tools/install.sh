#!/usr/bin/env bash
# Builds the Release VST3 module and installs Pyrelith.vst3 into the user's VST3 folder (~/.vst3).
# It builds in a folder of its own (build/install), so that it never changes what
# tools/run-tests.sh configures in build/release, whichever of the two runs first.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PYRELITH_BUILD_DIR:-$root/build/install}"
destination="${VST3_DIR:-$HOME/.vst3}"

"$root/tools/setup-system.sh"

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # Paths relative to the clone let the test builds reuse these objects from the cache.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi

# Every option is named: a folder configured earlier with other values must not keep them.
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" \
      -DCMAKE_BUILD_TYPE=Release -DPYRELITH_SANITIZERS= \
      -DPYRELITH_BUILD_PLUGIN=ON -DPYRELITH_BUILD_TESTS=OFF -DPYRELITH_BUILD_HOST_TESTS=OFF \
      -DPYRELITH_BUILD_BENCH=OFF -DPYRELITH_BUILD_FUZZERS=OFF -DPYRELITH_LOG_ASSERTIONS=OFF
cmake --build "$build" ${PYRELITH_JOBS:+-j "$PYRELITH_JOBS"} --target Pyrelith_VST3

bundle="$build/Pyrelith_artefacts/Release/VST3/Pyrelith.vst3"
if [ ! -f "$bundle/Contents/x86_64-linux/Pyrelith.so" ]; then
    echo "The build did not produce $bundle" >&2
    exit 1
fi

mkdir -p "$destination"
rm -rf "$destination/Pyrelith.vst3"
cp -R "$bundle" "$destination/"
echo "Installed $destination/Pyrelith.vst3"
