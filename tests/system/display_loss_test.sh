#!/usr/bin/env bash
# The X server ends under a running zembo (a logout that ends the server
# before it signals its clients, or a server that crashes): Qt ends the
# program at once, and the traffic recorded since the last save reaches the
# history first. zembo runs in a network namespace of its own, whose one
# wired link carries traffic to a second namespace; the X server is ended
# as soon as zembo says it counted some, long before its own next save.
# Runs as root (network namespaces). Exits 77 (skipped) when that cannot be
# set up.
#   display_loss_test.sh PATH-TO-ZEMBO
set -uo pipefail
zembo=$1

source "$(dirname "$0")/system_test_common.sh"
require_tools Xvfb dbus-daemon unshare nsenter ip /usr/bin/python3
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root for network namespaces"
  exit 77
fi

# Two network namespaces, each held by a process that waits in it, joined
# by a veth pair: "eth0" (10.233.0.1, the default route) for zembo's side.
background unshare --net sleep 3600
user_ns=$!
background unshare --net sleep 3600
peer_ns=$!
user_net=/proc/$user_ns/ns/net
peer_net=/proc/$peer_ns/ns/net
in_user() { nsenter --net="$user_net" "$@"; }
in_peer() { nsenter --net="$peer_net" "$@"; }
in_own_namespace() { [ "$(readlink "/proc/$1/ns/net")" != "$(readlink /proc/self/ns/net)" ]; }
await in_own_namespace "$user_ns" && await in_own_namespace "$peer_ns" || {
  echo "SKIP: no network namespace here"
  exit 77
}
link="zdl$$"
if ! ip link add "${link}a" type veth peer name "${link}b" 2>"$work/ip.log"; then
  echo "SKIP: no veth pair here: $(cat "$work/ip.log")"
  exit 77
fi
ip link set "${link}a" netns "$user_ns" && ip link set "${link}b" netns "$peer_ns" &&
  in_user ip link set "${link}a" name eth0 && in_peer ip link set "${link}b" name eth1 &&
  in_user ip link set lo up && in_peer ip link set lo up &&
  in_user ip addr add 10.233.0.1/24 dev eth0 && in_peer ip addr add 10.233.0.2/24 dev eth1 &&
  in_user ip link set eth0 up && in_peer ip link set eth1 up &&
  in_user ip route add default via 10.233.0.2 || fail "the link between the namespaces did not come up"

# Traffic over the link all along: about a megabyte a second, which zembo's
# side takes in. Started as programs of their own (not through a function,
# which would run them in a subshell whose pid is all the test would hold).
background nsenter --net="$user_net" /usr/bin/python3 -c "
import socket
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(('10.233.0.1', 9))
while True:
    s.recv(2048)" >"$work/sink.log" 2>&1
background nsenter --net="$peer_net" /usr/bin/python3 -c "
import socket, time
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
while True:
    for _ in range(100):
        try:
            s.sendto(b'z' * 1200, ('10.233.0.1', 9))
        except OSError:
            pass
    time.sleep(0.1)" >"$work/traffic.log" 2>&1

# Xvfb picks a free display and names it on file descriptor 3; zembo
# reaches it through its socket file from the other namespace.
background Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log"
xvfb=$!
await test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb

start_private_bus
use_private_home

# A history from an earlier run, and the setting that prints each tick's
# rates, so the test sees when zembo has counted traffic.
history="$work/data/Zembo/telemetry-v1.json"
mkdir -p "$work/data/Zembo" "$work/config/Zembo"
cat >"$history" <<'JSON'
{"networkTotals":{"ethernet|seed":{"identityKey":"ethernet|seed","displayName":"Seed Office LAN","providerName":"","isPersonalHotspot":false,"receivedBytes":123456789,"sentBytes":4321}},"speedScalesByNetwork":{},"speedBuckets":[],"usageBuckets":[],"usageTrendValues":[],"savedAt":1.0}
JSON
echo '{"Zembo.debug.interfaceDiagnostics": true}' >"$work/config/Zembo/defaults.json"

background nsenter --net="$user_net" "$zembo" >"$work/zembo.log" 2>&1
zembo_pid=$!
counted() { grep -q '^\[Zembo interfaces\] .* usage [0-9.]*[1-9][0-9.]* Mbps' "$work/zembo.log"; }
await counted || fail "zembo counted no traffic"
cp "$history" "$work/before-the-end.json"

kill "$xvfb"
for _ in $(seq 150); do
  kill -0 "$zembo_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$zembo_pid" 2>/dev/null && fail "zembo kept running without its display"
wait "$zembo_pid"
echo "zembo ended with status $? when its display ended"

cmp -s "$history" "$work/before-the-end.json" && fail "the history was not saved when the display ended"
/usr/bin/python3 - "$history" "$work/config/Zembo/defaults.json" <<'PY' || fail "the saved history or settings are not whole"
import json, sys
history = json.load(open(sys.argv[1]))
totals = history["networkTotals"]
assert totals["ethernet|seed"]["receivedBytes"] == 123456789, "the earlier network is lost"
wired = [t for key, t in totals.items() if key != "ethernet|seed"]
assert wired and wired[0]["receivedBytes"] > 0, "the traffic is missing: %s" % totals
settings = json.load(open(sys.argv[2]))
assert settings.get("Zembo.debug.interfaceDiagnostics") is True, "the settings lost a value"
print("saved: %s received %d bytes" % (wired[0]["displayName"], wired[0]["receivedBytes"]))
PY
echo "PASS"
