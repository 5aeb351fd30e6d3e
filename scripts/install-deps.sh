#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config ninja-build clang-format
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-l10n-tools
  fonts-inter bootstrap-icons
  libgl-dev libxcb1-dev libxcb-shape0-dev libxcb-present-dev
  nlohmann-json3-dev qtkeychain-qt6-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev zlib1g-dev
  libcanberra-dev
  python3 python3-dbusmock python3-dbus python3-gi dbus dbus-x11
  iproute2 iperf3 iw
  xvfb xauth trayer xdotool x11-utils dunst
  fonts-noto-color-emoji
)
# One query for all of them: one per package took seconds at every start.
installed=" $(dpkg-query -W -f='${Package}:${db:Status-Abbrev} ' "${packages[@]}" 2>/dev/null || true) "
missing=()
for p in "${packages[@]}"; do
  [[ $installed == *" $p:ii "* ]] || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
