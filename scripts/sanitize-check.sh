#!/usr/bin/env bash
# Runs every test program of a sanitizer build (-DZEMBO_SANITIZE=ON) as one
# process each, with the environment CTest gives its cases, and fails when
# any program fails. CTest starts every case in a process of its own, which
# hides faults that need two cases in one process: work one case leaves
# queued that runs in the next, after what it used was destroyed.
#   scripts/sanitize-check.sh BUILD_DIR [JOBS]
# JOBS programs run at once (default 1). Each program's output goes to
# BUILD_DIR/sanitize-check/NAME.log; a failing program's end is printed. A
# program that runs longer than SANITIZE_CHECK_TIMEOUT seconds (default 1800;
# a script test's own CTest time-out when it has one) is ended and fails, and
# so does one that leaves a program it started running. Interrupted (Ctrl-C,
# SIGTERM, SIGHUP), it ends every program it started, with what they
# started, and starts no more.
set -euo pipefail
if [ $# -lt 1 ] || [ ! -f "$1/CTestTestfile.cmake" ]; then
  echo "usage: $0 BUILD_DIR [JOBS]   (a configured and built build directory)" >&2
  exit 2
fi
build_dir=$(cd "$1" && pwd)
jobs=${2:-1}

# Leaks count; every finding ends its program with a failure.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cd "$build_dir"
ctest --show-only=json-v1 >"$build_dir/sanitize-check.json"
exec python3 - "$build_dir" "$jobs" <<'PY'
import json, os, signal, subprocess, sys, threading, time
from concurrent.futures import ThreadPoolExecutor

build_dir, jobs = sys.argv[1], max(1, int(sys.argv[2]))
with open(os.path.join(build_dir, "sanitize-check.json")) as f:
    tests = json.load(f)["tests"]

def prop(test, name, default=None):
    for p in test.get("properties", []):
        if p["name"] == name:
            return p["value"]
    return default

# One run per program and environment: the cases of a GoogleTest program
# that CTest runs with one environment fold into one process, which runs
# those cases only (a program may run some of its cases in a second
# environment, at another scale, say); any other test (a script) runs as
# CTest would run it.
programs = {}
cases = {}
every_case = {}
for test in tests:
    command = test.get("command")
    if not command:
        continue
    env = tuple(prop(test, "ENVIRONMENT", []))
    cwd = prop(test, "WORKING_DIRECTORY", build_dir)
    skip = prop(test, "SKIP_RETURN_CODE")
    limit = float(os.environ.get("SANITIZE_CHECK_TIMEOUT", "1800"))
    filters = [arg[len("--gtest_filter="):] for arg in command[1:] if arg.startswith("--gtest_filter=")]
    if filters:
        key = (command[0], env, cwd)
        run = [command[0]]
        name = os.path.basename(command[0])
        cases.setdefault(key, []).append(filters[0])
        every_case.setdefault(command[0], set()).add(filters[0])
    else:
        key = (tuple(command), env, cwd)
        run = command
        name = test["name"]
        limit = float(prop(test, "TIMEOUT", limit))
    programs.setdefault(key, (name, run, env, cwd, skip, limit))
environments = {}
for program, env, cwd in cases:
    environments[program] = environments.get(program, 0) + 1
for key, selected in cases.items():
    name, run, env, cwd, skip, limit = programs[key]
    if set(selected) != every_case[key[0]]:
        run = run + ["--gtest_filter=" + ":".join(selected)]
    if environments[key[0]] > 1:
        name += "".join(f" [{item}]" for item in env)
    programs[key] = (name, run, env, cwd, skip, limit)

log_dir = os.path.join(build_dir, "sanitize-check")
os.makedirs(log_dir, exist_ok=True)

# Each program runs in a session of its own, out of reach of the terminal's
# Ctrl-C: what it started is found by that session and ended here, when the
# program has ended without ending it, runs too long or the check is
# interrupted.
running = set()
running_lock = threading.Lock()
stopping = False

def session_members(session):
    """The live processes of a session (a zombie is dead, awaiting its parent)."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        state, _, _, sid = stat[stat.rindex(")") + 2:].split()[:4]
        if state != "Z" and int(sid) == session:
            members.append(int(entry))
    return members

def signal_all(pids, signum):
    for pid in pids:
        try:
            os.kill(pid, signum)
        except ProcessLookupError:
            pass

def await_end(session, seconds):
    """The members of the session still there after up to `seconds`."""
    deadline = time.monotonic() + seconds
    while (members := session_members(session)) and time.monotonic() < deadline:
        time.sleep(0.05)
    return members

def end_sessions(sessions, grace):
    """SIGTERM to every member, SIGKILL to those still there after `grace` seconds."""
    for session in sessions:
        signal_all(session_members(session), signal.SIGTERM)
    deadline = time.monotonic() + grace
    for session in sessions:
        signal_all(await_end(session, deadline - time.monotonic()), signal.SIGKILL)

def interrupted(signum, frame):
    global stopping
    with running_lock:
        stopping = True
        sessions = list(running)
    end_sessions(sessions, 5)
    print(f"interrupted: ended {len(sessions)} running program(s) and what they started", flush=True)
    raise SystemExit(128 + signum)

for signum in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
    signal.signal(signum, interrupted)

def run(entry):
    name, command, env, cwd, skip, limit = entry
    environment = dict(os.environ)
    for item in env:
        k, _, v = item.partition("=")
        environment[k] = v
    log = os.path.join(log_dir, name.replace(" ", "").replace("/", "_") + ".log")
    start = time.monotonic()
    with open(log, "w") as out:
        with running_lock:
            if stopping:
                return name, "NOT RUN", None, 0.0, log
            process = subprocess.Popen(command, cwd=cwd, env=environment, stdout=out, stderr=subprocess.STDOUT,
                                       stdin=subprocess.DEVNULL, start_new_session=True)
            running.add(process.pid)
        left = []
        try:
            status = process.wait(timeout=limit)
            # What it started has a moment to end with it.
            left = await_end(process.pid, 5)
            if left:
                out.write(f"\n--- left {len(left)} program(s) running:\n")
                for pid in left:
                    try:
                        with open(f"/proc/{pid}/cmdline", "rb") as f:
                            words = f.read().split(b"\0")
                    except OSError:
                        continue
                    out.write(f"{pid} {b' '.join(words).decode(errors='replace')}\n")
                out.flush()
                end_sessions([process.pid], 5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            signal_all(session_members(process.pid), signal.SIGKILL)
            process.wait()
            out.write(f"\n--- ended after {limit:.0f} s\n")
            status = "time-out"
        finally:
            with running_lock:
                running.discard(process.pid)
    seconds = time.monotonic() - start
    if skip is not None and status == int(skip) and not left:
        verdict = "SKIP"
    else:
        verdict = "PASS" if status == 0 and not left else "FAIL"
    return name, verdict, status, seconds, log

failed = []
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for name, verdict, status, seconds, log in pool.map(run, sorted(programs.values(), key=lambda p: p[0])):
        print(f"{verdict} {name} ({seconds:.1f} s)" + (f", status {status}" if verdict == "FAIL" else ""),
              flush=True)
        if verdict == "FAIL":
            failed.append(name)
            with open(log, errors="replace") as f:
                lines = f.readlines()
            sys.stdout.write("".join(lines[-60:]))
            print(f"--- full output: {log}", flush=True)

print(f"{len(programs) - len(failed)} of {len(programs)} programs passed")
sys.exit(1 if failed else 0)
PY
