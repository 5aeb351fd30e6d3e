#!/usr/bin/env bash
# Every C++ file of the tree stays in the layout .clang-format describes, so a
# change that is not formatted fails here. Tables laid out by hand are fenced
# with "// clang-format off" and "// clang-format on".
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 50 clang-format --dry-run --Werror
echo "clang-format: every C++ file is formatted"
