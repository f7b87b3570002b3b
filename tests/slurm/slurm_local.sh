#!/usr/bin/env bash
# A one-machine Slurm cluster for tests: munged, slurmctld and slurmd, with every file
# (configuration, key, socket, state, spool, logs, pid files) under one folder.
#
#   slurm_local.sh start DIR   install the packages if missing, start the daemons, wait until
#                              the node is idle; writes DIR/env (source it to use the clients)
#   slurm_local.sh stop DIR    stop the daemons started in DIR by their process ids
#
# start exits 77 with a one-line reason where this machine cannot run them (not root, the
# packages cannot be installed, the daemons do not come up in time), so a caller can skip.
# Needs root and no systemd: the daemons run as root from the folder.
set -uo pipefail

SKIP=77
action=${1:-}
dir=${2:-}
if [ -z "$action" ] || [ -z "$dir" ]; then
  echo "usage: slurm_local.sh start|stop DIR" >&2
  exit 2
fi

log() { echo "slurm_local: $*" >&2; }
skip() { log "cannot run a local Slurm here: $*"; exit "$SKIP"; }

# --- process helpers -----------------------------------------------------------------------

# True while PID names a live process (a zombie waiting to be reaped counts as gone).
alive() {
  local pid=$1 state
  [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || return 1
  state=$(sed -E 's/^[0-9]+ \(.*\) (.).*/\1/' "/proc/$pid/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# stop_pid NAME PIDFILE: SIGTERM, wait up to 20 s, then SIGKILL and wait again.
stop_pid() {
  local name=$1 file=$2 pid i
  [ -s "$file" ] || return 0
  pid=$(tr -dc 0-9 < "$file")
  [ -n "$pid" ] || return 0
  if alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null
    for ((i = 0; i < 200; i++)); do alive "$pid" || break; sleep 0.1; done
    if alive "$pid"; then
      log "$name ($pid) did not stop on SIGTERM; sending SIGKILL"
      kill -KILL "$pid" 2>/dev/null
      for ((i = 0; i < 50; i++)); do alive "$pid" || break; sleep 0.1; done
    fi
  fi
  rm -f "$file"
}

# Cancels the jobs still queued or running (a test that failed half-way), so that no job
# outlives the cluster, and waits up to 10 s for them to end.
cancel_jobs() {
  local pid i
  pid=$(cat "$dir/run/slurmctld.pid" 2>/dev/null) && alive "$pid" || return 0
  export SLURM_CONF=$dir/slurm.conf
  [ -n "$(squeue -h -o %i 2>/dev/null)" ] || return 0
  scancel --user=root 2>/dev/null
  for ((i = 0; i < 100; i++)); do
    [ -n "$(squeue -h -o %i 2>/dev/null)" ] || return 0
    sleep 0.1
  done
  log "jobs still present after scancel: $(squeue -h -o '%i %T' | tr '\n' ' ')"
}

stop_all() {
  cancel_jobs
  # slurmd first: a controller stopped first leaves slurmd retrying to reach it.
  stop_pid slurmd "$dir/run/slurmd.pid"
  stop_pid slurmctld "$dir/run/slurmctld.pid"
  stop_pid munged "$dir/run/munged.pid"
}

if [ "$action" = stop ]; then
  [ -d "$dir" ] || exit 0
  dir=$(cd "$dir" && pwd)
  stop_all
  exit 0
fi
[ "$action" = start ] || { echo "usage: slurm_local.sh start|stop DIR" >&2; exit 2; }

# --- packages ------------------------------------------------------------------------------

[ "$(id -u)" = 0 ] || skip "not root (the daemons and the package install need root)"
command -v dpkg-query >/dev/null || skip "not a Debian system (no dpkg-query)"

packages=(slurm-wlm slurm-client munge)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  t0=$(date +%s.%N)
  (
    # One install at a time, also across concurrent test runs.
    flock -w 600 9 || exit 1
    export DEBIAN_FRONTEND=noninteractive
    # No service may start from a package's install script: the daemons run only from DIR.
    own_policy=
    if [ ! -e /usr/sbin/policy-rc.d ]; then
      printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d && chmod 755 /usr/sbin/policy-rc.d
      own_policy=1
    fi
    do_install() { apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null; }
    if ! apt-cache policy slurm-wlm 2>/dev/null | grep -q 'Candidate: [0-9]'; then
      apt-get update -qq </dev/null
    fi
    do_install || { apt-get update -qq </dev/null && do_install; }
    rc=$?
    [ -n "$own_policy" ] && rm -f /usr/sbin/policy-rc.d
    exit $rc
  ) 9>/tmp/dolmaro-slurm-install.lock >"${TMPDIR:-/tmp}/dolmaro-slurm-install.log" 2>&1 \
    || skip "installing ${missing[*]} failed (see ${TMPDIR:-/tmp}/dolmaro-slurm-install.log)"
  log "installed in $(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN{printf "%.1f", b-a}') s"
fi
for b in munged munge slurmctld slurmd sbatch scontrol sinfo; do
  command -v "$b" >/dev/null || skip "$b is missing after the install"
done

# --- folder and configuration --------------------------------------------------------------

mkdir -p "$dir" || skip "cannot create $dir"
dir=$(cd "$dir" && pwd)
case "$dir" in *[[:space:]]*) skip "the folder's path holds white space: $dir" ;; esac
if [ -s "$dir/run/slurmctld.pid" ] && alive "$(cat "$dir/run/slurmctld.pid")"; then
  log "a Slurm is already running from $dir"; exit 1
fi
mkdir -p "$dir"/{munge,run,log,state,spool}
# munged refuses a socket folder that not everybody may enter and a key anybody else may read.
chmod 755 "$dir" "$dir/munge"
chmod 700 "$dir/state" "$dir/spool"

free_port() {
  local p hex i
  for ((i = 0; i < 200; i++)); do
    p=$((20000 + RANDOM % 30000))
    hex=$(printf ':%04X ' "$p")
    if ! cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | awk '{print $2" "}' | grep -q "$hex"; then
      [ "$p" != "${used_port:-}" ] && { echo "$p"; return 0; }
    fi
  done
  return 1
}
used_port=
ctld_port=$(free_port) || skip "no free port"
used_port=$ctld_port
slurmd_port=$(free_port) || skip "no free port"

host=$(hostname -s 2>/dev/null || hostname)
cpus=$(nproc)
munge_socket=$dir/munge/munge.socket

cat > "$dir/slurm.conf" <<EOF
# A one-machine cluster for tests, written by tests/slurm/slurm_local.sh.
ClusterName=dolmarotest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$munge_socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
SchedulerParameters=batch_sched_delay=0
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
MinJobAge=600
NodeName=$host NodeAddr=127.0.0.1 NodeHostname=$host CPUs=$cpus RealMemory=1000 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF

cat > "$dir/env" <<EOF
export SLURM_CONF=$dir/slurm.conf
EOF
export SLURM_CONF=$dir/slurm.conf

# --- daemons -------------------------------------------------------------------------------

# wait_for SECONDS COMMAND...: poll every 0.1 s until COMMAND succeeds.
wait_for() {
  local limit=$1 i; shift
  for ((i = 0; i < limit * 10; i++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
fail_start() {
  log "$1; the last lines of the logs:"
  tail -n 5 "$dir"/log/*.log >&2 2>/dev/null
  stop_all
  exit "$SKIP"
}

t0=$(date +%s.%N)
umask 077
dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none
chmod 400 "$dir/munge/munge.key"
# Daemons start with their standard streams away from the caller's (CTest waits on its pipes).
munged --force --key-file="$dir/munge/munge.key" --socket="$munge_socket" \
  --pid-file="$dir/run/munged.pid" --log-file="$dir/log/munged.log" \
  --seed-file="$dir/munge/munged.seed" </dev/null >>"$dir/log/munged.log" 2>&1 \
  || fail_start "munged did not start"
munge_ok() { munge -n --socket="$munge_socket" | unmunge --socket="$munge_socket"; }
wait_for 20 munge_ok || fail_start "munged does not answer on $munge_socket"

slurmctld -f "$dir/slurm.conf" </dev/null >>"$dir/log/slurmctld.log" 2>&1 \
  || fail_start "slurmctld did not start"
wait_for 30 scontrol ping || fail_start "slurmctld does not answer"
wait_for 30 test -s "$dir/run/slurmctld.pid" || fail_start "slurmctld wrote no pid file"

slurmd -f "$dir/slurm.conf" -N "$host" </dev/null >>"$dir/log/slurmd.log" 2>&1 \
  || fail_start "slurmd did not start"
node_idle() { sinfo -h -n "$host" -o %t | grep -qx idle; }
wait_for 60 node_idle || fail_start "the node did not become idle"
wait_for 10 test -s "$dir/run/slurmd.pid" || fail_start "slurmd wrote no pid file"

log "munged, slurmctld and slurmd up in" \
  "$(awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN{printf "%.1f", b-a}') s" \
  "(ports $ctld_port/$slurmd_port, SLURM_CONF=$dir/slurm.conf)"
exit 0
