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
# a script test's own CTest time-out when it has one) is ended and fails.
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
import json, os, signal, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor

build_dir, jobs = sys.argv[1], max(1, int(sys.argv[2]))
with open(os.path.join(build_dir, "sanitize-check.json")) as f:
    tests = json.load(f)["tests"]

def prop(test, name, default=None):
    for p in test.get("properties", []):
        if p["name"] == name:
            return p["value"]
    return default

# One run per program: the cases of a GoogleTest program fold into one
# process; any other test (a script) runs as CTest would run it.
programs = {}
for test in tests:
    command = test.get("command")
    if not command:
        continue
    env = tuple(prop(test, "ENVIRONMENT", []))
    cwd = prop(test, "WORKING_DIRECTORY", build_dir)
    skip = prop(test, "SKIP_RETURN_CODE")
    limit = float(os.environ.get("SANITIZE_CHECK_TIMEOUT", "1800"))
    if any(arg.startswith("--gtest_filter=") for arg in command[1:]):
        key = (command[0], env, cwd)
        run = [command[0]]
        name = os.path.basename(command[0])
    else:
        key = (tuple(command), env, cwd)
        run = command
        name = test["name"]
        limit = float(prop(test, "TIMEOUT", limit))
    programs.setdefault(key, (name, run, env, cwd, skip, limit))

log_dir = os.path.join(build_dir, "sanitize-check")
os.makedirs(log_dir, exist_ok=True)

def run(entry):
    name, command, env, cwd, skip, limit = entry
    environment = dict(os.environ)
    for item in env:
        k, _, v = item.partition("=")
        environment[k] = v
    log = os.path.join(log_dir, name + ".log")
    start = time.monotonic()
    with open(log, "w") as out:
        process = subprocess.Popen(command, cwd=cwd, env=environment, stdout=out, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            status = process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            out.write(f"\n--- ended after {limit:.0f} s\n")
            status = "time-out"
    seconds = time.monotonic() - start
    if skip is not None and status == int(skip):
        verdict = "SKIP"
    else:
        verdict = "PASS" if status == 0 else "FAIL"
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
