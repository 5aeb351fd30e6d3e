#!/usr/bin/env bash
# The headless program's CPU time on an idle wired link, measured from
# outside as a user would, beside vnstatd when it is installed.
#
#   sudo bench/core_idle/idle_probe.sh [--answered] [BUILD_DIR] [SECONDS] [DAYS]
#
# Builds a network namespace whose only way out is one veth link to a second
# namespace (IPv6 off, static neighbours: nothing crosses the link), puts a
# history of DAYS days (default 30) into a temporary home, and runs
# `zembo-probe --quiet` there for SECONDS seconds (default 300), then ends it
# with SIGTERM as a logout would. vnstatd (Debian's vnstat package, not
# installed by the project's scripts since it enables a system service) runs
# beside it in the same namespace with a database of its own. The CPU time
# of each (user + system, its reaped children included) comes from wait4.
# All are started from inside the namespace, so no figure includes the
# `ip netns exec` that enters it (its mounts cost several ms).
# The minor page faults are shown beside it: in a virtual machine each one
# can cost ten microseconds or more, so memory first touched adds up there.
# bench_wake_floor (a bare Qt Core program reading the same counters on the
# same two-second timer) runs beside them as the host's floor: what any Qt
# program with this wake pattern costs in the same minutes. The probe's cost
# above it is what the program itself adds.
#
# By default nothing answers on the link, as on a network without internet:
# the provider lookup waits for the resolver to give up, and is retried a
# minute after each failure. With --answered the second namespace stands in
# for the internet: a resolver that gives its own address for every name,
# and a web server that answers every request with one provider's details,
# so the lookup succeeds once and is not due again within the run.
set -euo pipefail

ANSWERED=0
if [ "${1:-}" = "--answered" ]; then
  ANSWERED=1
  shift
fi
BUILD_DIR=${1:-build}
SECONDS_TO_RUN=${2:-300}
DAYS=${3:-30}
PROBE="$BUILD_DIR/tools/zembo-probe/zembo-probe"
BENCH="$BUILD_DIR/bench/core_idle/bench_core_idle"
FLOOR="$BUILD_DIR/bench/core_idle/bench_wake_floor"
for bin in "$PROBE" "$BENCH" "$FLOOR"; do
  [ -x "$bin" ] || { echo "missing $bin: build the targets zembo-probe, bench_core_idle and bench_wake_floor" >&2; exit 2; }
done
if [ "$(id -u)" -ne 0 ]; then echo "skipped: needs root for network namespaces" >&2; exit 0; fi
for tool in ip python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing" >&2; exit 0; }
done
VNSTATD=$(command -v vnstatd || true)

NS="zbidle-$$"
GW="zbidlegw-$$"
NET=10.233.$(( $$ % 200 ))
WORK=$(mktemp -d)
cleanup() {
  if [ -n "${SERVER_PID:-}" ]; then kill "$SERVER_PID" 2>/dev/null || true; fi
  rm -rf "/etc/netns/$NS"
  rmdir /etc/netns 2>/dev/null || true
  ip netns del "$NS" 2>/dev/null || true
  ip netns del "$GW" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

ip netns add "$NS"
ip netns add "$GW"
for ns in "$NS" "$GW"; do
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.all.disable_ipv6=1
  ip netns exec "$ns" sysctl -qw net.ipv6.conf.default.disable_ipv6=1
  ip -n "$ns" link set lo up
done
ip link add "zi$$" netns "$NS" address 02:00:00:00:33:02 type veth peer name "zg$$" netns "$GW" address 02:00:00:00:33:01
ip -n "$NS" addr add "$NET.2/24" dev "zi$$"
ip -n "$GW" addr add "$NET.1/24" dev "zg$$"
ip -n "$NS" neigh add "$NET.1" lladdr 02:00:00:00:33:01 dev "zi$$" nud permanent
ip -n "$GW" neigh add "$NET.2" lladdr 02:00:00:00:33:02 dev "zg$$" nud permanent
ip -n "$NS" link set "zi$$" up
ip -n "$GW" link set "zg$$" up
ip -n "$NS" route add default via "$NET.1" dev "zi$$"

HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR"
"$BENCH" --prepare "$DAYS" "$HOME_DIR"
cat > "$WORK/vnstat.conf" <<CONF
DatabaseDir "$WORK/vnstat"
UseLogging 0
PidFile "$WORK/vnstat.pid"
CONF
mkdir -p "$WORK/vnstat"

if [ "$ANSWERED" = 1 ]; then
  # `ip netns exec` puts this file in place of /etc/resolv.conf.
  mkdir -p "/etc/netns/$NS"
  echo "nameserver $NET.1" > "/etc/netns/$NS/resolv.conf"
  cat > "$WORK/internet.py" <<'NET'
import http.server, socket, struct, sys, threading
address = sys.argv[1]
counts = {"dns": 0, "http": 0}
lock = threading.Lock()

# The first report says both servers listen; each later one adds an answer.
def report(kind=None):
    with lock:
        if kind:
            counts[kind] += 1
        with open(sys.argv[2], "w") as f:
            f.write(f"{counts['dns']} {counts['http']}\n")

def resolver(sock):
    while True:
        query, peer = sock.recvfrom(512)
        if len(query) < 12:
            continue
        end = 12
        while end < len(query) and query[end] != 0:
            end += query[end] + 1
        question = query[12:end + 5]
        qtype = struct.unpack(">H", query[end + 1:end + 3])[0] if end + 3 <= len(query) else 0
        answers = b""
        if qtype == 1:  # A: this address; any other type: no records
            answers = b"\xc0\x0c" + struct.pack(">HHIH", 1, 1, 60, 4) + socket.inet_aton(address)
        header = query[:2] + struct.pack(">HHHHH", 0x8180, 1, 1 if answers else 0, 0, 0)
        sock.sendto(header + question + answers, peer)
        report("dns")

BODY = (b'{"status":"success","query":"203.0.113.7","isp":"Acme Fibre","org":"Acme","as":"AS64500 Acme",'
        b'"country":"Germany","countryCode":"DE","regionName":"Berlin","city":"Berlin",'
        b'"mobile":false,"proxy":false,"hosting":false}')

class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(BODY)))
        self.end_headers()
        self.wfile.write(BODY)
        report("http")

    def log_message(self, *args):
        pass

dns = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
dns.bind((address, 53))
web = http.server.HTTPServer((address, 80), Handler)
report()
threading.Thread(target=resolver, args=(dns,), daemon=True).start()
web.serve_forever()
NET
  ip netns exec "$GW" python3 "$WORK/internet.py" "$NET.1" "$WORK/answered" &
  SERVER_PID=$!
  for _ in $(seq 100); do [ -s "$WORK/answered" ] && break; sleep 0.1; done
  [ -s "$WORK/answered" ] || { echo "the stand-in for the internet did not start" >&2; exit 2; }
fi

export HOME_DIR PROBE FLOOR SECONDS_TO_RUN VNSTATD WORK
ip netns exec "$NS" python3 - <<'PY'
import os, signal, subprocess, time

home = os.environ["HOME_DIR"]
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
           XDG_CACHE_HOME=home + "/.cache", QT_LOGGING_RULES="*.debug=false")
env.pop("DBUS_SESSION_BUS_ADDRESS", None)
runs = {"zembo-probe --quiet": [os.environ["PROBE"], "--quiet"], "bench_wake_floor": [os.environ["FLOOR"]]}
if os.environ["VNSTATD"]:
    runs["vnstatd"] = [os.environ["VNSTATD"], "--nodaemon", "--alwaysadd", "--config", os.environ["WORK"] + "/vnstat.conf"]
started = {name: subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL) for name, cmd in runs.items()}
time.sleep(float(os.environ["SECONDS_TO_RUN"]))
cpu = {}
for name, proc in started.items():
    proc.send_signal(signal.SIGTERM)
    _, status, usage = os.wait4(proc.pid, 0)
    cpu[name] = (usage.ru_utime + usage.ru_stime) * 1e3
    print(f"{name}: {cpu[name]:.0f} ms CPU in {os.environ['SECONDS_TO_RUN']} s "
          f"(user {usage.ru_utime * 1e3:.0f} ms, system {usage.ru_stime * 1e3:.0f} ms, "
          f"peak RSS {usage.ru_maxrss / 1024:.1f} MB, {usage.ru_minflt} page faults, exit status {os.waitstatus_to_exitcode(status)})")
print(f"zembo-probe above the floor: {cpu['zembo-probe --quiet'] - cpu['bench_wake_floor']:.0f} ms")
if "vnstatd" in cpu and cpu["vnstatd"] > 0:
    print(f"zembo-probe / vnstatd: {cpu['zembo-probe --quiet'] / cpu['vnstatd']:.1f}")
elif not os.environ["VNSTATD"]:
    print("vnstatd is not installed: measured alone")
PY
if [ "$ANSWERED" = 1 ]; then
  read -r dns http < "$WORK/answered"
  echo "answered on the link: $dns name queries, $http provider requests"
fi
