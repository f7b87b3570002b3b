#!/usr/bin/env bash
# Plays a dolmaro-cli tournament on a Slurm cluster as a job array of N shards, then merges
# the shards' results in a job that waits for them all. See docs/cluster.md.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: slurm-tournament.sh --shards N --dir DIR [--slurm-opt OPT]... [--cli PATH]
                           -- LIBRARY... [tournament options]
       slurm-tournament.sh --dir DIR --rerun I[,J...] [--slurm-opt OPT]...

Prepares DIR on the shared file system (the bots under DIR/bots named by their SHA-256, the
openings file, dolmaro-cli, one batch script for the shards and one for the merge), submits
the shards as an array (sbatch --array=1-N) and the merge after it (afterok), and prints the
job ids. Shard I writes DIR/results/shard-I.jsonl; the merge writes DIR/table.txt,
DIR/table.csv, DIR/table.json and DIR/games.ggf.

  --shards N        number of shards (array tasks)
  --dir DIR         the tournament folder; it must be new (or empty) unless --rerun is given
  --slurm-opt OPT   passed to both sbatch calls, e.g. --slurm-opt=--partition=short
                    --slurm-opt=--time=2:00:00 --slurm-opt=--cpus-per-task=8 (repeatable)
  --cli PATH        the dolmaro-cli copied to DIR/bin (default: build/bin/dolmaro-cli beside
                    this script, else dolmaro-cli on PATH)
  --rerun I[,J...]  submit shards I, J... of DIR's tournament again (they continue their
                    results files) and a new merge after them

Tournament options after the libraries go to every shard unchanged, except that --openings
FILE is copied into DIR; --shard, --results and --resume are set here. Without --jobs, each
shard plays with --jobs $SLURM_CPUS_PER_TASK when that is set.
EOF
}

die() { echo "slurm-tournament.sh: $*" >&2; exit 2; }

shards= dir= cli= rerun=
slurm_opts=()
need() { [ $# -ge 2 ] || die "$1 needs a value"; }
while [ $# -gt 0 ]; do
  case $1 in
    --shards) need "$@"; shards=$2; shift 2 ;;
    --shards=*) shards=${1#*=}; shift ;;
    --dir) need "$@"; dir=$2; shift 2 ;;
    --dir=*) dir=${1#*=}; shift ;;
    --slurm-opt) need "$@"; slurm_opts+=("$2"); shift 2 ;;
    --slurm-opt=*) slurm_opts+=("${1#*=}"); shift ;;
    --cli) need "$@"; cli=$2; shift 2 ;;
    --cli=*) cli=${1#*=}; shift ;;
    --rerun) need "$@"; rerun=$2; shift 2 ;;
    --rerun=*) rerun=${1#*=}; shift ;;
    -h|--help) usage; exit 0 ;;
    --) shift; break ;;
    *) die "unknown option $1 (the libraries and tournament options follow --)" ;;
  esac
done

[ -n "$dir" ] || die "--dir is required"
case $dir in *[[:space:]%]*) die "the folder's path may hold no white space or %: $dir" ;; esac
command -v sbatch >/dev/null || die "sbatch not found: run this on a Slurm login node"

# sbatch --parsable prints "JOBID" or "JOBID;CLUSTER".
submit() {
  local out
  out=$(sbatch --parsable "$@") || die "sbatch failed: sbatch $*"
  echo "${out%%;*}"
}

# submit_merge AFTER: the merge job, started once job AFTER (the array) has fully succeeded.
submit_merge() {
  submit --dependency="afterok:$1" --kill-on-invalid-dep=yes ${slurm_opts[@]+"${slurm_opts[@]}"} \
    "$dir/merge.sbatch"
}

report() {
  local array=$1 merge=$2 tasks=$3
  {
    echo "$(date -Is) array $array (tasks $tasks) merge $merge"
  } >> "$dir/jobs.txt"
  cat <<EOF
Submitted shards: job array $array (tasks $tasks); merge: job $merge (after the array succeeds).
  results: $dir/results/shard-I.jsonl
  logs:    $dir/logs/
  table:   $dir/table.txt (also table.csv, table.json, games.ggf)
Watch: squeue -j $array,$merge    Re-run shard I: $0 --dir $dir --rerun I
EOF
}

# --- re-running shards of a prepared tournament --------------------------------------------
if [ -n "$rerun" ]; then
  [ $# -eq 0 ] || die "--rerun takes no libraries or tournament options"
  [ -f "$dir/tournament.conf" ] || die "$dir holds no tournament prepared by this script"
  dir=$(cd "$dir" && pwd)
  n=$(sed -n 's/^shards=//p' "$dir/tournament.conf")
  [[ $rerun =~ ^[0-9]+(,[0-9]+)*$ ]] || die "--rerun wants shard numbers like 3 or 2,5: $rerun"
  IFS=, read -ra list <<< "$rerun"
  for i in "${list[@]}"; do
    [ "$i" -ge 1 ] && [ "$i" -le "$n" ] || die "shard $i is not in 1..$n"
  done
  array=$(submit --array="$rerun" ${slurm_opts[@]+"${slurm_opts[@]}"} "$dir/shard.sbatch")
  merge=$(submit_merge "$array")
  report "$array" "$merge" "$rerun"
  exit 0
fi

# --- preparing a new tournament ------------------------------------------------------------
[[ $shards =~ ^[1-9][0-9]*$ ]] || die "--shards wants a positive number"
libs=()
while [ $# -gt 0 ] && [[ $1 != -* ]]; do libs+=("$1"); shift; done
[ ${#libs[@]} -gt 0 ] || die "no player libraries given after --"
for lib in "${libs[@]}"; do [ -f "$lib" ] && [ -r "$lib" ] || die "cannot read $lib"; done

options=()
user_jobs= openings= openings_at=
while [ $# -gt 0 ]; do
  case $1 in
    --openings|--openings=*)
      [ -z "$openings_at" ] || die "--openings given twice"
      if [ "$1" = --openings ]; then need "$@"; openings=$2; shift 2; else openings=${1#*=}; shift; fi
      [ -f "$openings" ] && [ -r "$openings" ] || die "cannot read the openings file $openings"
      options+=(--openings "")
      openings_at=$((${#options[@]} - 1)) ;;
    --results|--results=*|--shard|--shard=*|--resume)
      die "$1 is set by this script for each shard" ;;
    --jobs|--jobs=*) user_jobs=1; options+=("$1"); shift ;;
    *) options+=("$1"); shift ;;
  esac
done

if [ -z "$cli" ]; then
  cli="$(cd "$(dirname "$0")/.." && pwd)/build/bin/dolmaro-cli"
  [ -x "$cli" ] || cli=$(command -v dolmaro-cli) || die "no dolmaro-cli: build it or give --cli"
fi
[ -x "$cli" ] || die "$cli is not an executable"

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
case $dir in *[[:space:]%]*) die "the folder's path may hold no white space or %: $dir" ;; esac
[ -z "$(ls -A "$dir")" ] || die "$dir is not empty: use a new folder, or --rerun I for a shard"
mkdir -p "$dir/bots" "$dir/bin" "$dir/results" "$dir/logs"

# copy_by_hash FILE SUBDIR: copies FILE to DIR/SUBDIR/<16 hex of its SHA-256>-<name>, adds it
# to SUBDIR's manifest, and prints the copy's path.
copy_by_hash() {
  local file=$1 sub=$2 hash name
  hash=$(sha256sum < "$file") && hash=${hash%% *}
  name="${hash:0:16}-$(basename "$file")"
  if [ ! -e "$dir/$sub/$name" ]; then
    cp "$file" "$dir/$sub/$name"
    chmod a+r "$dir/$sub/$name"
    printf '%s  %s\n' "$hash" "$name" >> "$dir/$sub/$sub.sha256"
  fi
  echo "$dir/$sub/$name"
}

bots=()
for lib in "${libs[@]}"; do bots+=("$(copy_by_hash "$lib" bots)"); done
if [ -n "$openings_at" ]; then
  mkdir -p "$dir/openings"
  options[openings_at]=$(copy_by_hash "$openings" openings)
fi

cp "$cli" "$dir/bin/dolmaro-cli"
chmod 755 "$dir/bin/dolmaro-cli"
# dolmaro-cli runs every bot in dolmaro-player-host, which it finds beside itself.
host_program="$(dirname "$cli")/dolmaro-player-host"
if [ -x "$host_program" ]; then
  cp "$host_program" "$dir/bin/dolmaro-player-host"
  chmod 755 "$dir/bin/dolmaro-player-host"
fi
printf 'shards=%s\n' "$shards" > "$dir/tournament.conf"

{
  cat <<EOF
#!/usr/bin/env bash
#SBATCH --job-name=dolmaro-shard
#SBATCH --output=$dir/logs/shard-%a-%j.out
# One shard of the tournament in $dir, written by slurm-tournament.sh.
# Run by: sbatch --array=1-$shards $dir/shard.sbatch (or --array=I for shard I alone).
set -euo pipefail
dir=$(printf %q "$dir")
shards=$shards
i=\${SLURM_ARRAY_TASK_ID:?submit this script with sbatch --array=...}
# Every node must play with the very bots that were prepared.
(cd "\$dir/bots" && sha256sum --quiet --strict -c bots.sha256) || {
  echo "the bots in \$dir/bots differ from bots.sha256" >&2; exit 1; }
EOF
  printf 'args=(tournament'
  printf ' %q' "${bots[@]}" ${options[@]+"${options[@]}"}
  printf ')\n'
  if [ -z "$user_jobs" ]; then
    echo 'if [ -n "${SLURM_CPUS_PER_TASK:-}" ]; then args+=(--jobs "$SLURM_CPUS_PER_TASK"); fi'
  fi
  cat <<'EOF'
results="$dir/results/shard-$i.jsonl"
args+=(--shard "$i/$shards" --results "$results")
# A shard that ran before (killed, timed out, re-run) goes on from its results file.
if [ -s "$results" ]; then args+=(--resume); fi
echo "$(date -Is) $(hostname) shard $i/$shards: dolmaro-cli ${args[*]}"
exec "$dir/bin/dolmaro-cli" "${args[@]}"
EOF
} > "$dir/shard.sbatch"

cat > "$dir/merge.sbatch" <<EOF
#!/usr/bin/env bash
#SBATCH --job-name=dolmaro-merge
#SBATCH --output=$dir/logs/merge-%j.out
# Merges the shards of the tournament in $dir, written by slurm-tournament.sh.
set -uo pipefail
dir=$(printf %q "$dir")
EOF
cat >> "$dir/merge.sbatch" <<'EOF'
cd "$dir"
shopt -s nullglob
files=(results/shard-*.jsonl)
[ ${#files[@]} -gt 0 ] || { echo "no results in $dir/results" >&2; exit 1; }
status=0
bin/dolmaro-cli merge "${files[@]}" --ggf games.ggf > table.txt || status=$?
for format in csv json; do
  bin/dolmaro-cli merge "${files[@]}" --format "$format" > "table.$format" || {
    rc=$?; [ "$status" -ne 0 ] || status=$rc; }
done
[ "$status" -eq 0 ] && echo "$(date -Is) merged ${#files[@]} result files into $dir/table.txt"
exit "$status"
EOF
chmod 755 "$dir/shard.sbatch" "$dir/merge.sbatch"

array=$(submit --array="1-$shards" ${slurm_opts[@]+"${slurm_opts[@]}"} "$dir/shard.sbatch")
merge=$(submit_merge "$array")
report "$array" "$merge" "1-$shards"
