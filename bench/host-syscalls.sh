#!/usr/bin/env bash
# The host's system calls a request, for one build folder or several (one
# after the other in the same run): for each build a host (8 worker
# threads, as bench/side-by-side.sh starts it) on a fresh demo root of its
# own ips-data, and for each request (the fixed page, city-code-lookup,
# procedure-catalogue-list) --clients clients (1), each on a kept connection
# of its own, send --requests (2,000) of it together, each client its share
# one after the other, after 200 that warm the host up, while
# `strace -f -c` counts the calls of every thread of the host.  The same
# wall time without requests is counted again and taken off: what the
# host's own threads (its bounds' looks, its flushes) call meanwhile.
# Printed: the calls a request, with and without those taken off, the
# calls of each kind a request (the net figure), and how many times a
# client had to open its connection again (0: the connections were kept).
# One client shows the calls of a request that finds the host idle; with
# many, a thread's wait for the next event may bring several.
# strace slows the host several times over: the counts are the figure, not
# the time.
#
# usage: bench/host-syscalls.sh [--requests 2000] [--clients 1] [--host-cpus LIST] BUILD [BUILD ...]
# Each BUILD is a build folder with ips-host, ips-data, modules/ and
# test-modules/fixed-page.so.  Needs strace and python3, and the right to
# trace the host (root, or ptrace_scope 0).
set -euo pipefail

requests_n=2000
clients=1
host_cpus=
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --requests) requests_n=$2; shift 2 ;;
    --clients) clients=$2; shift 2 ;;
    --host-cpus) host_cpus=$2; shift 2 ;;
    *) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
[[ $# -gt 0 ]] || { sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
command -v strace >/dev/null || { echo "strace is not installed" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 2; }
session=000000000012345ABCDEFGHIJKLMN

source "$here/bench-lib.sh"
make_work host-syscalls
strace_pid=
trap 'if [[ -n $strace_pid ]]; then kill "$strace_pid" 2>/dev/null; fi
  if [[ -n $host_pid ]]; then kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT

requests=(
  "fixed page|fixed-page|"
  "city-code-lookup|city-code-lookup|$session|EMPRESA|01|11001|0000"
  "procedure-catalogue-list|procedure-catalogue-list|$session|EMPRESA|\\CONTROL\\|**|****"
)

# python3 client.py PORT PATH BODY N: N requests on one kept connection;
# prints the times it had to open the connection again.
cat >"$work/client.py" <<'EOF'
import http.client, sys
port, path, body, n = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
form = {"Content-Type": "application/x-www-form-urlencoded"}
c = http.client.HTTPConnection("127.0.0.1", port)
c.connect()
sock, opened = c.sock, 0
for _ in range(n):
    c.request("POST", path, body, form)
    r = c.getresponse()
    r.read()
    if r.status != 200:
        sys.exit("%s answered %d" % (path, r.status))
    if c.sock is not sock:
        sock, opened = c.sock, opened + 1
print(opened)
EOF

# count SECONDS|-  OUT [client args]: strace -f -c of the host while the
# client runs (or for SECONDS with none); the wall time in $work/secs.
count() {
  local secs=$1 out=$2
  shift 2
  strace -f -c -p "$host_pid" -o "$out" 2>"$work/strace.err" &
  strace_pid=$!
  # Every thread of the host attached before the count begins (strace says
  # "attached with N threads" once it has them all).
  for _ in $(seq 200); do
    grep -q 'attached' "$work/strace.err" && break
    sleep 0.05
  done
  local t0 t1
  t0=$(date +%s.%N)
  if [[ $secs == - ]]; then
    local k pids=()
    for ((k = 0; k < clients; k++)); do
      python3 "$work/client.py" "$@" "$(((requests_n + k) / clients))" >"$work/opened-$k" &
      pids+=($!)
    done
    for k in "${pids[@]}"; do wait "$k"; done
  else
    sleep "$secs"
  fi
  t1=$(date +%s.%N)
  kill -INT "$strace_pid"
  wait "$strace_pid" || true
  strace_pid=
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.2f", b - a}' >"$work/secs"
}
total() { awk '$NF == "total" {print $4}' "$1"; }
# per_kind RUN IDLE N: the calls of each kind a request, net of the idle count.
per_kind() {
  awk -v n="$3" 'FNR == 1 {f++} $1 ~ /^[0-9.]+$/ && $NF != "total" {if (f == 1) c[$NF] += $4; else c[$NF] -= $4}
    END {for (k in c) if (c[k] / n >= 0.005) printf "%s %.2f\n", k, c[k] / n}' "$1" "$2" | sort -k2,2gr | awk '{printf "%s%s %s", (NR > 1 ? ", " : ""), $1, $2}'
}

declare -A out
for i in "${!builds[@]}"; do
  b=${builds[$i]}
  echo "== build $((i + 1)): $b" >&2
  root=$work/root-$i
  "$b/ips-data" --root "$root" demo >/dev/null
  start_host "$b/ips-host" "$(build_modules "$b")" "$root"
  for entry in "${requests[@]}"; do
    IFS='|' read -r name module _ <<<"$entry"
    datosh=${entry#*|*|}
    body="datosh=$(urlencode "$datosh")"
    python3 "$work/client.py" "$port" "/$module" "$body" 200 >/dev/null
    count - "$work/run" "$port" "/$module" "$body"
    secs=$(cat "$work/secs")
    opened=$(cat "$work/opened-"* | awk '{n += $1} END {print n}')
    count "$secs" "$work/idle"
    run=$(total "$work/run") idle=$(total "$work/idle")
    out[$i,$name]=$(printf '%-26s %8.2f %8.2f %7s %6s  %s' "$name" \
      "$(awk -v r="$run" -v n="$requests_n" 'BEGIN {print r / n}')" \
      "$(awk -v r="$run" -v d="${idle:-0}" -v n="$requests_n" 'BEGIN {print (r - d) / n}')" "$secs" "$opened" \
      "$(per_kind "$work/run" "$work/idle" "$requests_n")")
  done
  stop_host
  rm -rf "$root"
done

echo
echo "The host's system calls a request, $requests_n requests from $clients client(s) on kept connections (strace -f -c); load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!builds[@]}"; do
  echo "build $((i + 1)): ${builds[$i]}"
  printf '%-26s %8s %8s %7s %6s  %s\n' "" "calls" "net" "secs" "opened" "net calls of each kind a request"
  for entry in "${requests[@]}"; do printf '%s\n' "${out[$i,${entry%%|*}]}"; done
done
