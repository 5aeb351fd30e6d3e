#!/usr/bin/env bash
# scripts/sanitize-check.sh runs each test program's cases as CTest runs
# them, and leaves nothing running: a program's cases run with the
# environments CTest gives them, a test program that leaves a program
# behind fails and its program is ended, and the check, interrupted
# (SIGTERM, Ctrl-C) while a program runs, ends that program and what it
# started.
#   sanitize_check_test.sh PATH-TO-SANITIZE-CHECK
set -uo pipefail
check=$1

source "$(dirname "$0")/system_test_common.sh"
require_tools ctest /usr/bin/python3

# A build folder of one test, as CTest lists it.
build_with_test() {
  mkdir -p "$work/$1"
  printf 'add_test(%s "/bin/bash" "-c" "%s")\n' "$2" "$3" >"$work/$1/CTestTestfile.cmake"
}

# A GoogleTest program whose two cases CTest runs as they are and whose
# first it also runs at a second scale: one run each, with the same cases.
mkdir -p "$work/scaled"
cat >"$work/scaled/cases" <<EOF
#!/bin/bash
echo "scale \${SCALE:-1}: \$*" >>"$work/scaled/runs"
EOF
chmod +x "$work/scaled/cases"
cat >"$work/scaled/CTestTestfile.cmake" <<EOF
add_test(Suite.First "$work/scaled/cases" "--gtest_filter=Suite.First")
add_test(Suite.Second "$work/scaled/cases" "--gtest_filter=Suite.Second")
add_test(Suite.First.AtScale2 "$work/scaled/cases" "--gtest_filter=Suite.First")
set_tests_properties(Suite.First.AtScale2 PROPERTIES ENVIRONMENT "SCALE=2")
EOF
bash "$check" "$work/scaled" >"$work/scaled.log" 2>&1 || fail "the check of a program run at two scales failed"
[ "$(sort "$work/scaled/runs")" = "$(printf 'scale 1: \nscale 2: --gtest_filter=Suite.First')" ] ||
  fail "the program did not run the cases CTest runs at each scale: $(cat "$work/scaled/runs")"

# A test that passes and leaves a program running.
build_with_test leaving leaves "sleep 600 & exit 0"
bash "$check" "$work/leaving" >"$work/leaving.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a test that left a program running passed the check (status $status)"
grep -q "^FAIL leaves" "$work/leaving.log" || fail "the check did not name the test that left a program running"
grep -q "left 1 program(s) running" "$work/leaving.log" || fail "the check did not say what was left running"
[ -z "$(marked_processes)" ] || fail "the check did not end what the test left running"

# A test that runs until it is ended, and has started a program of its own.
build_with_test hanging hangs "sleep 600 & echo started >'$work/started'; wait"
for signal in TERM INT; do
  rm -f "$work/started"
  background bash "$check" "$work/hanging" >"$work/interrupted-$signal.log" 2>&1
  pid=$!
  await test -s "$work/started" || fail "the hanging test did not start"
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  [ "$status" -ne 0 ] || fail "the check ended with status 0 when interrupted by SIG$signal"
  [ -z "$(marked_processes)" ] ||
    fail "the check left programs running when interrupted by SIG$signal: $(ps -o pid=,args= -p "$(marked_processes | paste -sd,)")"
done
echo "PASS"
