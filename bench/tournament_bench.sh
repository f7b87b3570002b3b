#!/usr/bin/env bash
# Tournament throughput and memory of dolmaro-cli tournament, measured from outside
# with farm-bench (median of several runs) and /usr/bin/time -v.
#
#   bench/tournament_bench.sh [BUILD_DIR]      (default: build)
#
# 1. games per second with instant bots (greedy, random, alphabeta), --jobs 1 and 2;
# 2. the same with bots that think 5 ms a move (players/sleeper, DOLMARO_SLEEPER_MS=5);
# 3. the peak memory of a 100-player round robin over the default 100 openings (990,000
#    games; copies of three sample bots, --move-time 1000, --jobs 2), after a few hundred,
#    a few thousand and about 10,000 games (--shard 1/K): flat when it does not grow with
#    the games played.  SHARDS="3300 330 99" chooses the shares (about 300, 3000, 10000 games).
set -euo pipefail
build=$(realpath "${1:-build}")
cli=$build/bin/dolmaro-cli
players=$build/players
command -v farm-bench >/dev/null || { echo "farm-bench not found" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (apt-get install time)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/dolmaro-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# median_wall: the median wall time of farm-bench's report on standard input.
median_wall() { awk '/^A wall s/ { print $5; exit }'; }

# rate LABEL GAMES ARGS...: games per second for --jobs 1 and --jobs 2.
rate() {
  local label=$1 games=$2 jobs wall
  shift 2
  for jobs in 1 2; do
    wall=$(farm-bench -n 5 --timeout 600 -- "$cli" tournament "$@" --jobs "$jobs" | tee "$work/report" | median_wall)
    [ -n "$wall" ] || { cat "$work/report" >&2; exit 1; }
    awk -v l="$label" -v j="$jobs" -v g="$games" -v w="$wall" \
      'BEGIN { printf "%-28s --jobs %d: %4d games in %6.2f s = %7.1f games/s\n", l, j, g, w, g / w }'
  done
}

instant=("$players/greedy.so" "$players/random.so" "$players/alphabeta.so")
rate "instant bots (3, 20 open.)" 120 "${instant[@]}" --openings-count 20
export DOLMARO_SLEEPER_MS=5
rate "5 ms a move (2, 4 open.)" 8 "$players/sleeper.so" "$players/sleeper.so" --openings-count 4
unset DOLMARO_SLEEPER_MS

mkdir -p "$work/bots"
for i in $(seq 1 100); do
  source=${instant[$((i % 3))]}
  cp "$source" "$work/bots/bot$i-$(basename "$source")"
done
total=990000
for k in ${SHARDS:-3300 330 99}; do
  rm -f "$work/results.jsonl"
  /usr/bin/time -v "$cli" tournament "$work"/bots/*.so --shard "1/$k" --jobs 2 --move-time 1000 \
    --results "$work/results.jsonl" > /dev/null 2> "$work/time.txt"
  games=$(( (total + k - 1) / k ))
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$work/time.txt")
  printf '100 players, 100 openings, --shard 1/%-5s (%5d games): max RSS %6d KiB, wall %s\n' "$k" "$games" "$rss" "$wall"
done
