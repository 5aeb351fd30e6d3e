#!/usr/bin/env bash
# One writer of the history, with real processes: zembo (offscreen) and
# zembo-probe on a private session bus and in private XDG folders.
#  - a first start registers at login and says nothing of it;
#  - a second zembo asks the running one to show its panel and ends (0);
#  - beside a stopped zembo, a second one says so in one line and ends (1);
#  - zembo-probe does not run beside zembo, nor zembo beside zembo-probe;
#  - a process that holds zembo's bus name does not keep zembo from running.
# Exits 77 (skipped) when a tool is missing.
#   history_owner_test.sh PATH-TO-ZEMBO PATH-TO-ZEMBO-PROBE
set -uo pipefail
zembo=$1
probe=$2

source "$(dirname "$0")/system_test_common.sh"
require_tools dbus-daemon dbus-send /usr/bin/python3

start_private_bus
use_private_home
export QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1

name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:app.zembo.Zembo 2>/dev/null | grep -q 'boolean true'
}
lock_held_by() { [ "$(head -c 20 "$work/data/Zembo/telemetry-v1.json.lock" 2>/dev/null)" = "$1" ]; }

# Runs a start that must end by itself; its status is in $status.
run_briefly() {
  local log=$1
  shift
  timeout 60 "$@" >"$work/$log" 2>&1
  status=$?
  [ "$status" -ne 124 ] || fail "$* did not end within 60 s"
}

background "$zembo" >"$work/first.log" 2>&1
first=$!
await name_owned || fail "the first zembo took no bus name"
lock_held_by "$first" || fail "the first zembo does not hold the history's lock"

run_briefly second.log "$zembo"
[ "$status" -eq 0 ] || fail "a second start beside a running zembo ended with $status"

run_briefly probe.log "$probe" --ticks 1
[ "$status" -eq 1 ] || fail "zembo-probe beside zembo ended with $status"
grep -q "process $first holds the history" "$work/probe.log" || fail "zembo-probe did not name the holder"

# A stopped first program: the next start says so and ends, rather than run twice.
kill -STOP "$first"
run_briefly stopped.log "$zembo"
kill -CONT "$first"
[ "$status" -eq 1 ] || fail "a start beside a stopped zembo ended with $status"
[ "$(wc -l <"$work/stopped.log")" -eq 1 ] || fail "a start beside a stopped zembo said more than one line"
grep -q "process $first holds the history .* does not answer" "$work/stopped.log" ||
  fail "a start beside a stopped zembo did not say why it ends"
kill -0 "$first" 2>/dev/null || fail "the first zembo ended"

kill -TERM "$first"
wait "$first" || fail "the first zembo ended with an error after SIGTERM"
# Its first start registered it to start at login, without a word on the terminal.
[ -f "$work/config/autostart/app.zembo.Zembo.desktop" ] || fail "the first zembo did not register to start at login"
! grep -q "launch at login" "$work/first.log" || fail "the first zembo reported its login item on standard error"

# zembo-probe holds the history now: zembo does not start beside it.
background "$probe" --quiet >"$work/probe-running.log" 2>&1
probe_pid=$!
await lock_held_by "$probe_pid" || fail "zembo-probe does not hold the history's lock"
run_briefly beside-probe.log "$zembo"
[ "$status" -eq 1 ] || fail "zembo beside zembo-probe ended with $status"
kill -TERM "$probe_pid"
wait "$probe_pid"

# Another process holds zembo's bus name: zembo runs all the same and says so.
background /usr/bin/python3 -c "
import dbus, time
dbus.SessionBus().request_name('app.zembo.Zembo')
print('owned', flush=True)
time.sleep(600)" >"$work/squatter.out" 2>"$work/squatter.log"
await grep -q owned "$work/squatter.out" || fail "the process holding the name did not start"
background "$zembo" >"$work/beside-squatter.log" 2>&1
third=$!
await lock_held_by "$third" || fail "zembo did not run beside a process holding its bus name"
await grep -q "Another process holds Zembo's name on the session bus" "$work/beside-squatter.log" ||
  fail "zembo did not say that another process holds its bus name"
kill -TERM "$third"
wait "$third" || fail "zembo beside the name's holder ended with an error"
echo "PASS"
