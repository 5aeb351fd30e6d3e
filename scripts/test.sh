#!/usr/bin/env bash
# Installs what is missing, configures, builds (warnings are errors) and runs
# every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${ZEMBO_BUILD_DIR:-build-ci}
# The optimisation of a RelWithDebInfo build without its debug information: a
# failing test reports its file and line from the test itself, and nothing
# here reads a backtrace (build with RelWithDebInfo to debug one). The
# benchmarks are not tests and are run by hand: a normal build makes them.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DZEMBO_WERROR=ON -DZEMBO_BUILD_BENCH=OFF ${ZEMBO_CMAKE_ARGS:-}
cmake --build "$build_dir" --parallel "$(nproc)"
cd "$build_dir"
# Half the cores: each case is a process of its own, and starting many at once
# costs more CPU in contention than it saves in time (measured: the same wall
# time as one per core, with about a third less CPU).
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
ctest --output-on-failure --parallel "$jobs" --timeout 300
