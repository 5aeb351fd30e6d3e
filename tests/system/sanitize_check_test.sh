#!/usr/bin/env bash
# scripts/sanitize-check.sh leaves nothing running: a test program that
# leaves a program behind fails and its program is ended, and the check,
# interrupted (SIGTERM, Ctrl-C) while a program runs, ends that program and
# what it started.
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
