#!/usr/bin/env bash
# Installs what is missing, builds, then runs the program or the tests.
#   scripts/build.sh run    start the desktop program (or, without a display,
#                           a headless demonstration match)
#   scripts/build.sh test   run every test
#   scripts/build.sh build  only build
set -euo pipefail
cd "$(dirname "$0")/.."
action=${1:-build}

packages=(build-essential cmake pkg-config libssl-dev libseccomp-dev libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libcli11-dev qt6-base-dev
          xvfb xauth xdotool x11-apps imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"

case "$action" in
  run)  exec scripts/run.sh ;;
  test) cd build && exec ctest --output-on-failure -j"$(nproc)" ;;
  build) ;;
  *) echo "usage: scripts/build.sh run|test|build" >&2; exit 2 ;;
esac
