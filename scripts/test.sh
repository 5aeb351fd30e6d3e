#!/usr/bin/env bash
# Installs what is missing, configures, builds (warnings are errors) and runs
# every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${ZEMBO_BUILD_DIR:-build-ci}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEMBO_WERROR=ON ${ZEMBO_CMAKE_ARGS:-}
cmake --build "$build_dir" --parallel "$(nproc)"
cd "$build_dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
