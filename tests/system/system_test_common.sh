# Sourced by the system tests: a work folder whose processes (started with
# `background`, listed in `pids`) end and which goes when the test ends, a
# failure that shows the logs, a poll with a generous limit, a private
# session bus and private XDG folders.

work=$(mktemp -d)
pids=()
# Every program the test starts carries this mark in its environment, so a
# program left running when the test ends is found, however it was started.
export ZEMBO_SYSTEM_TEST_RUN=$work

# Starts a program in the background. Its own pid (never that of a subshell
# around it) joins `pids`, and it gets SIGTERM when this script ends, even by
# SIGKILL (a CTest time-out), which no trap sees. Redirections given to the
# call are the program's.
background() {
  setpriv --pdeathsig TERM "$@" &
  pids+=($!)
}

# The programs still running with this test's mark.
marked_processes() {
  # Only the search itself runs without the mark; the script's own shells
  # show the environment they started with, which has none.
  local file
  for file in $(env -u ZEMBO_SYSTEM_TEST_RUN grep -lzxF "ZEMBO_SYSTEM_TEST_RUN=$work" /proc/[0-9]*/environ 2>/dev/null); do
    file=${file#/proc/}
    echo "${file%/environ}"
  done
}

# Ends every program the test started, on any exit (a failure, a signal);
# a program of the test's left running after that ends it as failed.
cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -CONT "${pids[i]}" 2>/dev/null
    kill "${pids[i]}" 2>/dev/null
  done
  wait 2>/dev/null
  local left=
  for _ in $(seq 50); do
    left=$(marked_processes)
    [ -z "$left" ] && break
    sleep 0.1
  done
  if [ -n "$left" ]; then
    echo "FAIL: the test left programs running:"
    ps -o pid,ppid,args -p "$(echo $left | tr ' ' ,)"
    kill -KILL $left 2>/dev/null
    status=1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Ends the test as failed, with what each program of the test wrote to its
# log ("$work/NAME.log"). A test may define its own after sourcing this.
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do
    echo "--- $(basename "$log")"
    cat "$log"
  done
  exit 1
}

# Ends the test as skipped (77) when one of the tools is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing (scripts/install-deps.sh installs it)"
      exit 77
    fi
  done
}

# Polls a command until it succeeds, for up to 60 seconds.
await() {
  for _ in $(seq 600); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

# A session bus of the test's own, standing in for the system bus too.
start_private_bus() {
  background dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/bus" 2>/dev/null
  await test -s "$work/bus" || fail "the private bus did not start"
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  export DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
}

# XDG folders in the work folder; no web service is ever reached (the
# provider lookup goes to a closed port) and no analytics key is set.
use_private_home() {
  mkdir -p "$work/config" "$work/data" "$work/cache" "$work/runtime"
  chmod 700 "$work/runtime"
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
  export XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
  export ZEMBO_IPAPI_BASE_URL=http://127.0.0.1:9
  unset ZEMBO_POSTHOG_PROJECT_TOKEN ZEMBO_POSTHOG_HOST ZEMBO_GA_MEASUREMENT_ID ZEMBO_GA_API_SECRET TESSIVO_API_KEY
}
