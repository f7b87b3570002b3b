#!/usr/bin/env bash
# scripts/slurm-tournament.sh on a one-machine Slurm started by tests/slurm/slurm_local.sh.
#
#   slurm_tournament_test.sh harness    DOLMARO_CLI PLAYERS_DIR
#   slurm_tournament_test.sh tournament DOLMARO_CLI PLAYERS_DIR
#
# harness: the script with a stand-in dolmaro-cli that records its arguments: every shard gets
#   the hashed copies of the bots and the openings, its --shard and --results, --jobs from
#   --cpus-per-task; the merge runs only after all shards succeeded; a failed shard cancels the
#   merge, and --rerun plays it again (with --resume, since it had begun its results file).
# tournament: a real 4-shard tournament of three sample bots, whose merged table must equal the
#   table of the same tournament played in one run. Skipped while dolmaro-cli has no
#   "tournament" command.
# Exits 77 (skipped) where this machine cannot run Slurm.
set -euo pipefail

mode=${1:?usage: slurm_tournament_test.sh harness|tournament DOLMARO_CLI PLAYERS_DIR}
cli=$(realpath "${2:?dolmaro-cli path}")
players=$(realpath "${3:?players folder}")
here=$(cd "$(dirname "$0")" && pwd)
submit_script="$here/../../scripts/slurm-tournament.sh"
SKIP=77

if [ "$mode" = tournament ] && ! "$cli" tournament --help >/dev/null 2>&1; then
  echo "SKIP: '$(basename "$cli") tournament --help' fails: dolmaro-cli has no tournament command yet"
  exit "$SKIP"
fi
[ "$mode" = harness ] || [ "$mode" = tournament ] || { echo "unknown mode $mode" >&2; exit 2; }
bots=("$players/greedy.so" "$players/random.so" "$players/alphabeta.so")
for b in "${bots[@]}"; do [ -f "$b" ] || { echo "missing sample player $b" >&2; exit 1; }; done

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

work=$(mktemp -d "${TMPDIR:-/tmp}/dolmaro-slurm.XXXXXX")
chmod 755 "$work"   # munged wants every folder above its socket open to all
slurm=$work/slurm
ok=
cleanup() {
  bash "$here/slurm_local.sh" stop "$slurm" || true
  if [ -z "$ok" ]; then
    echo "--- failed; logs kept in $work"
    tail -n 20 "$slurm"/log/*.log 2>/dev/null || true
    for f in "$work"/*/logs/*.out; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP   # so that cleanup runs when CTest stops the test

t0=$(now)
status=0
bash "$here/slurm_local.sh" start "$slurm" || status=$?
if [ "$status" -eq "$SKIP" ]; then ok=1; echo "SKIP: no local Slurm on this machine (see above)"; exit "$SKIP"; fi
[ "$status" -eq 0 ] || { echo "slurm_local.sh start failed ($status)" >&2; exit 1; }
echo "local Slurm ready after $(elapsed "$t0") s (package install included when it ran)"
# shellcheck source=/dev/null
. "$slurm/env"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# job_state ID: the state of a job (of the first task of an array).
job_state() { scontrol show job -o "$1" 2>/dev/null | grep -o 'JobState=[A-Z_]*' | head -n 1 | cut -d= -f2; }

# wait_done ID: waits (at most 5 minutes) until job ID has ended and prints its state.
wait_done() {
  local state i
  for ((i = 0; i < 3000; i++)); do
    state=$(job_state "$1")
    case $state in
      PENDING|CONFIGURING|RUNNING|COMPLETING|SUSPENDED|REQUEUED|RESIZING|"") sleep 0.1 ;;
      *) echo "$state"; return 0 ;;
    esac
  done
  echo "TIMEOUT_WAITING"
}

# task_states ID: "TASK STATE" per task of array ID, sorted by task.
task_states() {
  scontrol show job -o "$1" | sed -nE 's/.*ArrayTaskId=([0-9]+) .*JobState=([A-Z_]+).*/\1 \2/p' | sort -n
}

# run_submit ARGS...: runs the submit script and sets array and merge from its report.
run_submit() {
  bash "$submit_script" "$@" > submit.txt || { cat submit.txt >&2; fail "slurm-tournament.sh $*"; }
  cat submit.txt
  read -r array merge < <(sed -nE \
    's/^Submitted shards: job array ([0-9]+) .*merge: job ([0-9]+) .*/\1 \2/p' submit.txt)
  [ -n "$merge" ] || fail "no job ids in the report of slurm-tournament.sh"
}

# A first job, so that the times below do not include the controller's first scheduling pass,
# which comes a few seconds after it starts.
t=$(now)
warm=$(sbatch --parsable --output=/dev/null --wrap=true)
[ "$(wait_done "${warm%%;*}")" = COMPLETED ] || fail "a first trivial job did not complete"
echo "first trivial job done after $(elapsed "$t") s"

printf 'f5d6\nf5f6\nf5d6c3\n' > "$work/openings.txt"

if [ "$mode" = tournament ]; then
  t=$(now)
  run_submit --shards 4 --dir "$work/t" --cli "$cli" -- \
    "${bots[@]}" --openings "$work/openings.txt"
  [ "$(wait_done "$merge")" = COMPLETED ] || fail "merge job $merge: $(job_state "$merge")"
  echo "4 shards and the merge took $(elapsed "$t") s"
  t=$(now)
  "$cli" tournament "${bots[@]}" --openings "$work/openings.txt" --results single.jsonl \
    > single-run-table.txt
  "$cli" merge single.jsonl > single-merged-table.txt
  echo "the same tournament in one run took $(elapsed "$t") s"
  diff -u single-merged-table.txt "$work/t/table.txt" || fail "sharded table differs from one run's"
  diff -u single-run-table.txt "$work/t/table.txt" || fail "merged table differs from tournament's"
  ok=1
  echo "merged table of 4 shards equals the single run's"
  exit 0
fi

# --- harness: a stand-in dolmaro-cli ------------------------------------------------------
cat > "$work/fake-cli" <<'EOF'
#!/usr/bin/env bash
# Stand-in for dolmaro-cli. tournament: appends one line with its arguments to its results
# file, then fails if its shard is FAKE_FAIL_SHARD. merge: prints the results files' lines,
# sorted, under a line naming the format.
set -euo pipefail
command=$1; shift
case $command in
  tournament)
    all="$*" results= shard= resume=no
    while [ $# -gt 0 ]; do
      case $1 in --results) results=$2; shift ;; --shard) shard=$2; shift ;; --resume) resume=yes ;; esac
      shift
    done
    echo "resume=$resume $all" >> "$results"
    [ "${shard%/*}" != "${FAKE_FAIL_SHARD:-}" ] || exit 3 ;;
  merge)
    format=table files=()
    while [ $# -gt 0 ]; do
      case $1 in --format) format=$2; shift ;; --ggf) echo ggf > "$2"; shift ;; *) files+=("$1") ;; esac
      shift
    done
    echo "format $format"
    cat "${files[@]}" | sort ;;
  *) exit 2 ;;
esac
EOF
chmod 755 "$work/fake-cli"

# expected_line DIR I N RESUME: the line shard I of N records.
hashed() { local h; h=$(sha256sum < "$1"); echo "$2/${h:0:16}-$(basename "$1")"; }
expected_line() {
  local d=$1 i=$2 n=$3 resume=$4 line b
  line="resume=$resume"
  for b in "${bots[@]}"; do line+=" $(hashed "$b" "$d/bots")"; done
  line+=" --openings $(hashed "$work/openings.txt" "$d/openings") --gauntlet 1"
  line+=" --jobs 1 --shard $i/$n --results $d/results/shard-$i.jsonl"
  [ "$resume" = yes ] && line+=" --resume"
  echo "$line"
}

# 1. Four shards and the merge.
d=$work/four
t=$(now)
run_submit --shards 4 --dir "$d" --cli "$work/fake-cli" \
  --slurm-opt=--cpus-per-task=1 -- "${bots[@]}" --openings "$work/openings.txt" --gauntlet 1
state=$(wait_done "$merge")
t_four=$(elapsed "$t")
[ "$state" = COMPLETED ] || fail "merge job $merge ended $state"
[ "$(task_states "$array")" = "$(printf '%s COMPLETED\n' 1 2 3 4)" ] || fail "array $array: $(task_states "$array")"
(cd "$d/bots" && sha256sum --quiet --strict -c bots.sha256) || fail "bots manifest"
[ "$(wc -l < "$d/bots/bots.sha256")" -eq 3 ] || fail "bots manifest should list 3 bots"
{ echo "format table"; for i in 1 2 3 4; do expected_line "$d" "$i" 4 no; done | sort; } > expected.txt
diff -u expected.txt "$d/table.txt" || fail "shards were not run as expected"
[ "$(head -n 1 "$d/table.csv")" = "format csv" ] && [ "$(head -n 1 "$d/table.json")" = "format json" ] \
  || fail "csv/json tables"
[ -f "$d/games.ggf" ] || fail "no games.ggf"

# 2. One shard and the merge, for the overhead of a shard.
t=$(now)
run_submit --shards 1 --dir "$work/one" --cli "$work/fake-cli" \
  -- "${bots[@]}"
[ "$(wait_done "$merge")" = COMPLETED ] || fail "merge job $merge of one shard"
t_one=$(elapsed "$t")

# 3. Shard 3 fails: no merge; --rerun 3 continues its results file, then the merge runs.
d=$work/fail
FAKE_FAIL_SHARD=3 run_submit --shards 4 --dir "$d" \
  --cli "$work/fake-cli" --slurm-opt=--cpus-per-task=1 -- "${bots[@]}" \
  --openings "$work/openings.txt" --gauntlet 1
state=$(wait_done "$merge")
[ "$state" = CANCELLED ] || fail "the merge after a failed shard ended $state, not CANCELLED"
[ ! -e "$d/table.txt" ] || fail "a merge ran although shard 3 failed"
[ "$(task_states "$array" | grep -c COMPLETED)" -eq 3 ] || fail "array $array: $(task_states "$array")"
run_submit --dir "$d" --rerun 3 --slurm-opt=--cpus-per-task=1
[ "$(wait_done "$merge")" = COMPLETED ] || fail "merge after the rerun: $(job_state "$merge")"
{
  echo "format table"
  { for i in 1 2 3 4; do expected_line "$d" "$i" 4 no; done; expected_line "$d" 3 4 yes; } | sort
} > expected.txt
diff -u expected.txt "$d/table.txt" || fail "rerun of shard 3"

ok=1
echo "4 shards + merge: ${t_four} s; 1 shard + merge: ${t_one} s;" \
  "per extra shard: $(awk -v a="$t_four" -v b="$t_one" 'BEGIN { printf "%.2f", (a - b) / 3 }') s"
echo "harness passed"
