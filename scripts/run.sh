#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zembo in the system tray.
# Extra arguments go to the program. Without a display, build/tools/zembo-probe/zembo-probe
# runs the measuring core headless (see the README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${ZEMBO_BUILD_DIR:-build}
if [ ! -x "$build_dir/src/app/zembo" ]; then
  echo "Building Zembo for the first time: this takes a while (several minutes on a laptop)." >&2
fi
# Configured once (a build file exists only after a complete configure): a
# later build runs cmake again by itself when a CMakeLists.txt changed.
if [ ! -f "$build_dir/build.ninja" ] && [ ! -f "$build_dir/Makefile" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build_dir" --parallel "$(nproc)" --target zembo zembo-probe
exec "$build_dir/src/app/zembo" "$@"
