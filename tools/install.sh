#!/usr/bin/env bash
# Builds the Release VST3 module and installs Pyrelith.vst3 into the user's VST3 folder (~/.vst3).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PYRELITH_BUILD_DIR:-$root/build/release}"
destination="${VST3_DIR:-$HOME/.vst3}"

"$root/tools/setup-system.sh"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
      -DPYRELITH_BUILD_TESTS=OFF -DPYRELITH_BUILD_HOST_TESTS=OFF -DPYRELITH_BUILD_BENCH=OFF
cmake --build "$build" --target Pyrelith_VST3

bundle="$build/Pyrelith_artefacts/Release/VST3/Pyrelith.vst3"
mkdir -p "$destination"
rm -rf "$destination/Pyrelith.vst3"
cp -R "$bundle" "$destination/"
echo "Installed $destination/Pyrelith.vst3"
