#!/usr/bin/env bash
# zembo as a user meets it: under Xvfb with trayer as the tray host, on a
# private session bus and in private XDG folders. The tray icon appears, a
# click opens the panel next to it, a second start opens the first one's
# panel and ends, and SIGTERM saves the history and ends with status 0.
# Exits 77 (skipped) when a tool is missing.
#   tray_system_test.sh PATH-TO-ZEMBO
set -uo pipefail
zembo=$1

source "$(dirname "$0")/system_test_common.sh"
require_tools Xvfb trayer xdotool dbus-daemon

fail() {
  echo "FAIL: $*"
  echo "--- zembo's output"
  cat "$work/zembo.log" 2>/dev/null
  exit 1
}

# Xvfb picks a free display and names it on file descriptor 3.
background Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log"
await test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

start_private_bus
use_private_home
export QT_QPA_PLATFORM=xcb

# A history from an earlier run: the save at SIGTERM must keep it and stamp it anew.
mkdir -p "$work/data/Zembo"
cat >"$work/data/Zembo/telemetry-v1.json" <<'JSON'
{"networkTotals":{"ethernet|seed":{"identityKey":"ethernet|seed","displayName":"Seed Office LAN","providerName":"","isPersonalHotspot":false,"receivedBytes":123456789,"sentBytes":4321}},"speedScalesByNetwork":{},"speedBuckets":[],"usageBuckets":[],"usageTrendValues":[],"savedAt":1.0}
JSON

# trayer now and then dies while it sets up on a loaded machine: a tray
# host that is not there is started again, up to three times.
tray_started=
for attempt in 1 2 3; do
  background trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --transparent false --tint 0x303030 >>"$work/trayer.log" 2>&1
  trayer_pid=$!
  tray_up() { xdotool search --classname trayer >/dev/null || ! kill -0 "$trayer_pid" 2>/dev/null; }
  await tray_up
  if xdotool search --classname trayer >/dev/null; then
    tray_started=1
    break
  fi
  kill -0 "$trayer_pid" 2>/dev/null && break  # running, yet never showed in 30 s
  echo "trayer ended before it showed (attempt $attempt)"
done
[ -n "$tray_started" ] || { cat "$work/trayer.log"; fail "trayer did not start"; }

background "$zembo" >"$work/zembo.log" 2>&1
zembo_pid=$!

# The tray icon: a small window of zembo's that trayer shows.
find_icon() {
  local window
  for window in $(xdotool search --onlyvisible --classname zembo 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if ((WIDTH > 0 && WIDTH <= 64 && HEIGHT > 0 && HEIGHT <= 64)); then
      icon_x=$X icon_y=$Y icon_w=$WIDTH icon_h=$HEIGHT
      return 0
    fi
  done
  return 1
}
await find_icon || fail "no tray icon appeared"
echo "tray icon: ${icon_w}x${icon_h} at ${icon_x},${icon_y}"

panel_window() { xdotool search --onlyvisible --name '^Zembo (usage|speed|breakdown)$' 2>/dev/null | head -n1; }
panel_shown() { [ -n "$(panel_window)" ]; }
panel_hidden() { [ -z "$(panel_window)" ]; }

xdotool mousemove --sync $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 1
await panel_shown || fail "a click on the icon opened no panel"
eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
echo "panel: ${WIDTH}x${HEIGHT} at ${X},${Y}"
icon_centre=$((icon_x + icon_w / 2))
((X <= icon_centre && icon_centre <= X + WIDTH)) || fail "the panel is not under the icon"
((Y >= icon_y + icon_h && Y <= icon_y + icon_h + 8)) || fail "the panel does not start just below the icon"

# A second click on the icon closes it.
xdotool mousemove --sync $((icon_x + icon_w / 2)) $((icon_y + icon_h / 2)) click 1
await panel_hidden || fail "a second click left the panel open"

# A second start opens the running program's panel and ends at once.
timeout 30 "$zembo" >"$work/second.log" 2>&1 || fail "the second start ended with an error: $(cat "$work/second.log")"
await panel_shown || fail "the second start did not open the panel"
kill -0 "$zembo_pid" 2>/dev/null || fail "the first program ended"

kill -TERM "$zembo_pid"
wait "$zembo_pid"
status=$?
[ "$status" -eq 0 ] || fail "zembo ended with status $status after SIGTERM"
history="$work/data/Zembo/telemetry-v1.json"
grep -q '"savedAt":1.0}' "$history" && fail "the history was not saved at SIGTERM"
grep -q '"displayName":"Seed Office LAN"' "$history" || fail "the saved history lost the earlier network"
[ -z "$(ls "$work/data/Zembo" | grep unreadable)" ] || fail "the earlier history was not readable"

# Launch at login points at the program that ran.
entry="$work/config/autostart/app.zembo.Zembo.desktop"
grep -qxF "Exec=\"$(readlink -f "$zembo")\"" "$entry" || fail "the autostart entry does not start $zembo: $(cat "$entry")"
echo "PASS"
