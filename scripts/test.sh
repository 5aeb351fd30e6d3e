#!/usr/bin/env bash
# Installs what is missing, configures, builds (warnings are errors) and runs
# every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${ZEMBO_BUILD_DIR:-build-ci}
# Line tables only (-g1): a crash's backtrace still names functions, files
# and lines, and the build is a fraction of a full debug build's size and time.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DZEMBO_WERROR=ON ${ZEMBO_CMAKE_ARGS:-}
cmake --build "$build_dir" --parallel "$(nproc)"
cd "$build_dir"
# Half the cores: each case is a process of its own, and starting many at once
# costs more CPU in contention than it saves in time (measured: the same wall
# time as one per core, with about a third less CPU).
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
ctest --output-on-failure --parallel "$jobs" --timeout 300
