#!/usr/bin/env bash
# A logout (SIGTERM) ends zembo and zembo-probe once they have saved, with
# requests still open: the provider lookup's host name is with a resolver
# that never answers (a host-name lookup cannot be cancelled), and an
# analytics batch is with a server that never answers. Each writes its
# settings on the way out and leaves the history's lock to the next one.
# Runs as root, in a mount namespace of its own whose /etc/resolv.conf
# names that resolver.
# Exits 77 (skipped) when that cannot be set up.
#   logout_test.sh PATH-TO-ZEMBO PATH-TO-ZEMBO-PROBE
set -uo pipefail
zembo=$1
probe=$2

source "$(dirname "$0")/system_test_common.sh"
require_tools dbus-daemon unshare mount /usr/bin/python3
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root for a resolver of its own (port 53, a mount namespace)"
  exit 77
fi

# A loopback address of its own for the resolver, and a lookup that hangs
# far longer than a logout may take.
resolver=127.$((RANDOM % 200 + 20)).$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))
printf 'nameserver %s\noptions timeout:60 attempts:1\n' "$resolver" >"$work/resolv.conf"
unshare --mount --propagation private true 2>/dev/null || {
  echo "SKIP: no mount namespace here"
  exit 77
}

# Counts the queries it is sent and answers none.
background /usr/bin/python3 -c "
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind((sys.argv[1], 53))
print('ready', flush=True)
while True:
    s.recvfrom(4096)
    print('query', flush=True)" "$resolver" >"$work/resolver.out" 2>"$work/resolver.log"
# Takes connections and never answers.
background /usr/bin/python3 -c "
import socket
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(16)
print(s.getsockname()[1], flush=True)
held = []
while True:
    held.append(s.accept())" >"$work/silent.out" 2>"$work/silent.log"
await grep -q ready "$work/resolver.out" || fail "the resolver did not start"
await test -s "$work/silent.out" || fail "the silent server did not start"

start_private_bus
use_private_home
export QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1
export ZEMBO_IPAPI_BASE_URL=http://provider.zembo-logout.test
export ZEMBO_POSTHOG_PROJECT_TOKEN=phc_logout ZEMBO_POSTHOG_HOST=http://127.0.0.1:$(head -n1 "$work/silent.out")

for program in "$zembo" "$probe"; do
  name=$(basename "$program")
  rm -f "$work/config/Zembo/defaults.json"
  : >"$work/resolver.out"
  background unshare --mount --propagation private \
    bash -c 'mount --bind "$1" /etc/resolv.conf && exec "${@:2}"' _ "$work/resolv.conf" "$program" \
    >"$work/$name.log" 2>&1
  pid=$!
  await grep -q query "$work/resolver.out" || fail "$name looked up no host name"

  kill -TERM "$pid"
  # The lookup hangs for a minute: a program that waited for it is still here.
  for _ in $(seq 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$name waited for the host-name lookup after SIGTERM"
  wait "$pid" || fail "$name ended with an error after SIGTERM"
  [ -s "$work/config/Zembo/defaults.json" ] || fail "$name did not write its settings"
done
echo "PASS"
