#!/usr/bin/env bash
# Installs the Debian packages the action needs that are missing, builds what
# it needs, then runs it.
#   scripts/build.sh run         start the desktop program (or, without a
#                                display, a headless demonstration match)
#   scripts/build.sh test        run every test
#   scripts/build.sh bench       run the benchmarks
#   scripts/build.sh screenshot  make docs/*.png under a virtual display
#   scripts/build.sh build       only build everything
set -euo pipefail
cd "$(dirname "$0")/.."
action=${1:-build}

# The build and the libraries the programs link; scripts/run.sh uses nothing more.
run_packages=(build-essential cmake pkg-config libssl-dev libseccomp-dev nlohmann-json3-dev libcli11-dev qt6-base-dev)
# The window tests run on Qt's offscreen platform and need no display.
test_packages=(libgtest-dev libgmock-dev)
bench_packages=(libbenchmark-dev)
# scripts/screenshot.sh: Xvfb, xdotool, and ImageMagick's import and convert.
screenshot_packages=(xvfb xdotool imagemagick)

# Installs those of the given packages that are not installed yet.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures build/ with the given options (tests and benchmarks off unless
# they say otherwise) and builds the given targets (all when none).
build() {
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDOLMARO_BUILD_TESTS=OFF -DDOLMARO_BUILD_BENCH=OFF \
        "${options[@]}" >/dev/null
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build build -j"$(nproc)" --target "${targets[@]}"
  else
    cmake --build build -j"$(nproc)"
  fi
}

case "$action" in
  run)
    install_missing "${run_packages[@]}"
    build -- dolmaro dolmaro-cli dolmaro-player-host dolmaro_sample_players
    exec scripts/run.sh ;;
  test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    build -DDOLMARO_BUILD_TESTS=ON
    cd build && exec ctest --output-on-failure -j"$(nproc)" ;;
  bench)
    install_missing "${run_packages[@]}" "${bench_packages[@]}"
    build -DDOLMARO_BUILD_BENCH=ON -- dolmaro_bench
    exec build/bin/dolmaro_bench ;;
  screenshot)
    install_missing "${run_packages[@]}" "${screenshot_packages[@]}"
    build -- screenshot ;;
  build)
    install_missing "${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}"
    build -DDOLMARO_BUILD_TESTS=ON -DDOLMARO_BUILD_BENCH=ON ;;
  *) echo "usage: scripts/build.sh run|test|bench|screenshot|build" >&2; exit 2 ;;
esac
