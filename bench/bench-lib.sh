# What the wrk benchmark scripts share (sourced, not run): a form value's
# encoding, a median, a process's CPU, and a host started on a root.  The
# host's part wants `work` (the script's temp folder) and `source_dir` (the
# source tree) set by the script.

# urlencode TEXT: the percent-encoding of a form value.
urlencode() {
  local s=$1 out= c i
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    case $c in
      [a-zA-Z0-9.~_-]) out+=$c ;;
      ' ') out+=+ ;;
      *) out+=$(printf '%%%02X' "'$c") ;;
    esac
  done
  printf '%s' "$out"
}

# median N...: the middle value (the mean of the two middle ones).
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# cpu_ticks PID: the CPU the process has used so far, in clock ticks (tick a second).
tick=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# make_work NAME: the script's temp folder `work` (in TMPDIR, else /tmp),
# removed at the script's end with the host it may have left running.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1-XXXXXX")
  host_pid=
  trap 'if [[ -n $host_pid ]]; then kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
}

# build_modules BUILD: a new folder of the build's modules and the fixed
# page (the anchor of every ratio), for start_host.
build_modules() {
  local mods=$work/modules-$RANDOM
  mkdir -p "$mods"
  ln -sf "$1"/modules/*.so "$1"/test-modules/fixed-page.so "$mods"/
  printf '%s' "$mods"
}

# start_host HOST MODULES ROOT [NAME=VALUE ...]: the ips-host program HOST,
# 8 worker threads, on ROOT with the modules of the folder MODULES and the
# settings NAME=VALUE in its environment, on a free port of 127.0.0.1; sets
# host_pid and port (its log in $work/host.log).  With host_cpus set (a
# list as taskset takes it), the host runs on those CPUs only.
start_host() {
  local host=$1 mods=$2 root=$3
  shift 3
  ${host_cpus:+taskset -c "$host_cpus"} env IPS_THREADS=8 "$@" "$host" --root "$root" --listen 127.0.0.1:0 --modules "$mods" \
    --pages "$source_dir/pages" >"$work/host.log" 2>&1 &
  host_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^ips-host listening on .*:\([0-9]*\)$/\1/p' "$work/host.log")
    [[ -n $port ]] && break
    sleep 0.1
  done
  [[ -n $port ]] || { cat "$work/host.log" >&2; exit 1; }
}

stop_host() {
  kill "$host_pid"
  wait "$host_pid" || true
  host_pid=
}
