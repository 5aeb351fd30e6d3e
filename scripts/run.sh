#!/usr/bin/env bash
# Installs what is missing, builds, and starts Zembo in the system tray.
# Extra arguments go to the program. Without a display, build/tools/zembo-probe/zembo-probe
# runs the measuring core headless (see the README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${ZEMBO_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --parallel "$(nproc)" --target zembo zembo-probe
exec "$build_dir/src/app/zembo" "$@"
