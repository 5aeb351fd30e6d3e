#!/usr/bin/env bash
# Measures what CI's build costs: runs scripts/test.sh (configure, build, every
# test) in a fresh clone of a commit, with a fresh build folder and the
# compiler cache bypassed, and prints the CPU time (user + system, children
# included), the wall time and the build folder's size.
#   bash scripts/measure-build.sh [COMMIT]      (default: HEAD)
# Measure two commits one after the other on the same machine to compare them.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q --no-checkout . "$work/src"
git -C "$work/src" checkout -q "$(git rev-parse "$commit")"
log="$work/test.log"
status=0
(cd "$work/src" && CCACHE_DISABLE=1 ZEMBO_BUILD_DIR=build-measure \
  /usr/bin/time -f "%U %S %e" -o "$work/time" bash scripts/test.sh >"$log" 2>&1) || status=$?
read -r user sys wall <"$work/time"
echo "commit $(git rev-parse --short "$commit"): configure + build + test"
awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN {
  printf "CPU %.1f min (user %.0f s, system %.0f s), wall %.1f min\n", (u + s) / 60, u, s, w / 60 }'
echo "build folder: $(du -sh "$work/src/build-measure" | cut -f1)"
grep -E "tests passed|tests failed" "$log" | tail -1 || true
[ "$status" -eq 0 ] || { echo "scripts/test.sh failed (exit $status); its output ends with:"; tail -20 "$log"; }
exit "$status"
