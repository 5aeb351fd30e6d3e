#!/usr/bin/env bash
# The speed test beside iperf3 on a rate-limited link.
#
#   sudo bench/speedtest_link/run.sh [BUILD_DIR] [RATES_MBIT...]
#
# Builds two network namespaces joined by a veth pair, limits both
# directions with a token bucket (tbf), and at each rate (default 50, 200,
# 800 Mbit/s) runs iperf3 -P 4 and our download (4 streams, 5.5 s) and upload
# (2 streams, 3.5 s) stages against the local speed-test server, printing
# ours / iperf3. The kernel here has no netem, so latency is added by the
# server, which holds every answer for DELAY_MS; our ping is compared with
# that delay. The namespaces are removed on exit.
set -euo pipefail

BUILD_DIR=${1:-build}
shift || true
RATES=("$@")
[ ${#RATES[@]} -gt 0 ] || RATES=(50 200 800)
DELAY_MS=${DELAY_MS:-20}
IPERF_SECONDS=${IPERF_SECONDS:-6}
REPEATS=${REPEATS:-3}

SERVER_BIN="$BUILD_DIR/tools/speedtest_server/zembo-speedtest-server"
CLIENT_BIN="$BUILD_DIR/bench/speedtest_link/zembo-speedtest-client"
for bin in "$SERVER_BIN" "$CLIENT_BIN"; do
  [ -x "$bin" ] || { echo "missing $bin: build the targets zembo-speedtest-server and zembo-speedtest-client" >&2; exit 2; }
done
if [ "$(id -u)" -ne 0 ]; then echo "skipped: needs root for network namespaces" >&2; exit 0; fi
for tool in ip tc iperf3 python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing" >&2; exit 0; }
done

SRV="zbst-srv-$$"
CLI="zbst-cli-$$"
SRV_ADDR=10.231.$(( $$ % 200 )).1
CLI_ADDR=10.231.$(( $$ % 200 )).2
PIDS=()

cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  ip netns del "$SRV" 2>/dev/null || true
  ip netns del "$CLI" 2>/dev/null || true
}
trap cleanup EXIT

ip netns add "$SRV"
ip netns add "$CLI"
ip link add "zs$$" type veth peer name "zc$$"
ip link set "zs$$" netns "$SRV"
ip link set "zc$$" netns "$CLI"
ip -n "$SRV" addr add "$SRV_ADDR/24" dev "zs$$"
ip -n "$CLI" addr add "$CLI_ADDR/24" dev "zc$$"
for ns in "$SRV" "$CLI"; do ip -n "$ns" link set lo up; done
ip -n "$SRV" link set "zs$$" up
ip -n "$CLI" link set "zc$$" up

shape() {
  local rate=$1
  # A bucket of 4 ms at the rate (at least 32 KB) and a queue of 50 ms.
  local burst=$(( rate * 500 ))
  [ "$burst" -ge 32768 ] || burst=32768
  ip netns exec "$SRV" tc qdisc replace dev "zs$$" root tbf rate "${rate}mbit" burst "$burst" latency 50ms
  ip netns exec "$CLI" tc qdisc replace dev "zc$$" root tbf rate "${rate}mbit" burst "$burst" latency 50ms
}

start_server() {
  local delay=$1
  ip netns exec "$SRV" "$SERVER_BIN" --host "$SRV_ADDR" --port 8080 --delay-ms "$delay" >/dev/null &
  SERVER_PID=$!
  PIDS+=("$SERVER_PID")
  sleep 0.3
}
stop_server() { kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; }

iperf_mbps() {  # direction: down | up
  local args=(-c "$SRV_ADDR" -P 4 -t "$IPERF_SECONDS" -J)
  [ "$1" = down ] && args+=(-R)
  ip netns exec "$CLI" iperf3 "${args[@]}" | python3 -c 'import json,sys; print(json.load(sys.stdin)["end"]["sum_received"]["bits_per_second"]/1e6)'
}

client() { ip netns exec "$CLI" "$CLIENT_BIN" --base-url "http://$SRV_ADDR:8080" "$@"; }
field() { python3 -c "import json,sys; d=json.load(sys.stdin); print(d.get('$1', 'nan'))"; }
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { python3 -c "print('%.3f' % ($1 / $2))"; }

ip netns exec "$SRV" iperf3 -s -B "$SRV_ADDR" >/dev/null 2>&1 &
PIDS+=($!)
sleep 0.3

printf '%-6s %12s %12s %7s | %12s %12s %7s | %12s %12s\n' rate iperf3_down ours_down ratio iperf3_up ours_up ratio down_held up_held
for rate in "${RATES[@]}"; do
  shape "$rate"
  ipd=(); ipu=(); od=(); ou=(); hd=(); hu=()
  start_server 0
  for _ in $(seq "$REPEATS"); do
    ipd+=("$(iperf_mbps down)")
    ipu+=("$(iperf_mbps up)")
    out=$(client --skip-latency)
    od+=("$(field downloadMbps <<<"$out")")
    ou+=("$(field uploadMbps <<<"$out")")
  done
  stop_server
  # The same stages when every answer is held DELAY_MS: each request pays
  # one round trip during which its stream moves nothing.
  start_server "$DELAY_MS"
  out=$(client --skip-latency)
  hd+=("$(field downloadMbps <<<"$out")")
  hu+=("$(field uploadMbps <<<"$out")")
  stop_server
  d_ip=$(median "${ipd[@]}"); d_us=$(median "${od[@]}")
  u_ip=$(median "${ipu[@]}"); u_us=$(median "${ou[@]}")
  printf '%-6s %12.1f %12.1f %7s | %12.1f %12.1f %7s | %12.1f %12.1f\n' "$rate" "$d_ip" "$d_us" "$(ratio "$d_us" "$d_ip")" \
    "$u_ip" "$u_us" "$(ratio "$u_us" "$u_ip")" "${hd[0]}" "${hu[0]}"
done

echo
echo "ping against the server's added delay of ${DELAY_MS} ms (link at ${RATES[0]} Mbit/s):"
shape "${RATES[0]}"
start_server "$DELAY_MS"
for _ in $(seq "$REPEATS"); do
  out=$(client --skip-download --skip-upload)
  ping=$(field pingMS <<<"$out")
  echo "  ping ${ping} ms (off by $(( ping - DELAY_MS )) ms), jitter $(field jitterMS <<<"$out") ms, samples $(field latencySamplesMS <<<"$out")"
done
stop_server
