#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program: for now the
# headless store, which prints each telemetry value as one JSON line.
# Extra arguments go to the program (for example --ticks 5).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${ZEMBO_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" --parallel "$(nproc)" --target zembo-probe
exec "$build_dir/tools/zembo-probe/zembo-probe" "$@"
